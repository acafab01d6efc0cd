// Standard input, output and error as the program found them at start.
#pragma once

namespace frontends {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so no pipe or file the
// program opens later takes its place (a closed standard input then reads as ended input,
// and no message meant for standard error lands in a snapshot file).
void occupyClosedStandardDescriptors();

}  // namespace frontends
