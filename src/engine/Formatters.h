// The display texts of parameter values, shared by the host's parameter display and the editor.
// Every text fits in 9 characters plus the terminator, whatever the value.
#pragma once

namespace tolvaren {

constexpr int kDisplayTextSize = 10;

void formatBipolar(float value, char* text);
void formatPercent(float value, char* text);
void formatCentsOffset(float value, char* text);
void formatRandomCents(float value, char* text);
void formatVoices(float value, char* text);
void formatStereo(float value, char* text);

using Formatter = void (*)(float value, char* text);

}  // namespace tolvaren
