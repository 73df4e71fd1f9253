// The instrument tells the entry what to build; the host layer knows no instrument.
#pragma once

#include "host/AudioEffect.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
