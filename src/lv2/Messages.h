// The plug-in's LV2 address and the messages between the instance and its window. The window is
// a binary of its own that may run in another process, so it reaches the instance only through
// the control ports and these messages; it includes this header and nothing else of the binding.
//
// Every message is an atom:Object whose type is one of the classes below, sent on the "control"
// input (beside MIDI) or received on the "notify" output:
//
//   To the instance
//     Select   program: Int                                  makes a program the current one
//     Rename   program: Int, name: String                    names a program
//     Store    program: Int, name: String, values: Vector of 13 Float
//                                                            replaces one program; a bank is
//                                                            99 of them followed by a Select
//     Request                                                asks for Current and every Name
//   From the instance
//     Current  program: Int, name: String, values: Vector of 13 Float
//              after any change of the current program that the ports cannot show: a MIDI
//              program change, Select, Store or Rename of it, a restored state, and on Request
//     Name     program: Int, name: String, values: Vector of 13 Float
//              one program of the bank, after Rename and Store, a restored state, and on
//              Request: the window keeps its own copy of the whole bank from these, which it
//              saves to bank and preset files without asking the instance
//     Voices   count: Int                                    when the sounding voices change
//
// Values are the engine's normalized 0 to 1 numbers in parameter order; names are UTF-8 of at
// most 24 bytes, longer ones are cut at a character boundary. Program numbers outside 0 to 98
// make a message do nothing.
//
// Preset and bank files are read and written by the window, which already owns the file dialogs
// and the readers: the instance never touches the file system, so its audio thread never waits
// on a disk, the sound binary carries no file code, and a file that cannot be read changes
// nothing because nothing is sent.
#pragma once

#define TOLVAREN_LV2_URI "http://quillon-software.example/lv2/tolvaren"
#define TOLVAREN_LV2_PREFIX TOLVAREN_LV2_URI "#"
// The plug-in's window, a binary of its own in the bundle.
#define TOLVAREN_LV2_UI_URI TOLVAREN_LV2_PREFIX "ui"

#define TOLVAREN_LV2__Select TOLVAREN_LV2_PREFIX "Select"
#define TOLVAREN_LV2__Rename TOLVAREN_LV2_PREFIX "Rename"
#define TOLVAREN_LV2__Store TOLVAREN_LV2_PREFIX "Store"
#define TOLVAREN_LV2__Request TOLVAREN_LV2_PREFIX "Request"
#define TOLVAREN_LV2__Current TOLVAREN_LV2_PREFIX "Current"
#define TOLVAREN_LV2__Name TOLVAREN_LV2_PREFIX "Name"
#define TOLVAREN_LV2__Voices TOLVAREN_LV2_PREFIX "Voices"

#define TOLVAREN_LV2__program TOLVAREN_LV2_PREFIX "program"
#define TOLVAREN_LV2__name TOLVAREN_LV2_PREFIX "name"
#define TOLVAREN_LV2__values TOLVAREN_LV2_PREFIX "values"
#define TOLVAREN_LV2__count TOLVAREN_LV2_PREFIX "count"

// The keys of the saved state: the format's version, the current program, the bank's values
// (99 x 13 Float, program by program) and names (a Tuple of 99 String), and the control ports'
// values as last applied, so that a host restoring its ports does not overwrite the bank.
#define TOLVAREN_LV2__stateVersion TOLVAREN_LV2_PREFIX "stateVersion"
#define TOLVAREN_LV2__currentProgram TOLVAREN_LV2_PREFIX "currentProgram"
#define TOLVAREN_LV2__bankValues TOLVAREN_LV2_PREFIX "bankValues"
#define TOLVAREN_LV2__bankNames TOLVAREN_LV2_PREFIX "bankNames"
#define TOLVAREN_LV2__controls TOLVAREN_LV2_PREFIX "controls"
