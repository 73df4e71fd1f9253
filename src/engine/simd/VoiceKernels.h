// The kernels, each built for its own instruction set; only the choice in VoiceKernel.cpp calls
// the wider ones, after asking the processor.
#pragma once

#include "engine/VoiceKernel.h"

namespace tolvaren {

const VoiceKernel& sse2VoiceKernel();
const VoiceKernel& avx2VoiceKernel();
const VoiceKernel& avx512VoiceKernel();

}  // namespace tolvaren
