// The field driver's fast way from one field block to the next: the body walked from the
// file's position over mapped bytes (a long stretch in chunks by the machine's threads), with
// the latest time and summary values kept as the line by line reads keep them.
#pragma once

#include <cstdint>

struct FieldVisit;

enum class FieldScanEnd {
  Block,      // the file stands after a block line's two characters
  TextEnd,    // the body is read to its end
  Failed,     // a number did not parse (reported)
  NotMapped,  // the file cannot be had in memory: read it line by line
};

// Walks on to the next field block; its second character into blockCode.
FieldScanEnd scanToNextBlock(FieldVisit& v, std::uint8_t& blockCode);
