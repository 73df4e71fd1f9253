// Counts what operator new hands out while counting is on, for tests of paths that must not
// allocate. Linking the counter replaces the program's operator new.
#pragma once

namespace allocation_counter {

void start();
// Stops counting and answers how many allocations were made since start.
int stop();

}  // namespace allocation_counter
