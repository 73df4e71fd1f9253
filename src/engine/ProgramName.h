// Program names as the bank keeps them: at most kProgramNameLength bytes of valid UTF-8 without
// control characters, whichever way a name arrives (typed, from a host, from a file).
#pragma once

#include "engine/Program.h"

namespace tolvaren {

// Writes the clean form of text into name (kProgramNameLength + 1 bytes, always terminated).
// Control characters (C0, DEL, C1) and surrogates are dropped, as are bytes that are no part of
// a UTF-8 character, except that a stray byte from 0xA0 up is taken as the Latin-1 character it
// would be in the single-byte code pages some hosts still send. The name ends before the first
// character that would not fit whole.
void cleanProgramName(const char* text, char* name);

}  // namespace tolvaren
