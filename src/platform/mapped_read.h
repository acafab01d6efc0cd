// Reads of a file mapped into memory that survive the file shrinking under them (another
// program truncating it while it is read): such a read ends the guarded call instead of the
// process.
#pragma once

#include <functional>

namespace dos {

// Runs read(); false when it was cut short because the mapped file no longer holds the bytes
// it read. read() must hold nothing that needs cleaning up when it is cut short (plain
// scanning of the bytes into objects that live outside it).
bool readMapped(const std::function<void()>& read);

}  // namespace dos
