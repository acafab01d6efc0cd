// Writes result files of the flow solver's layout with any number of time records, for
// benchmarks and demonstrations: the seven-line header, then per record a "T=" line, the
// line after it, summary lines of the quantities 1 to 7 and a closing line " ----", as the
// solver writes them: the files read the same with CR LF or LF line ends.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace result_file_generator {

// Appends one record's lines (about 650 bytes).
inline void appendRecord(std::string& out, std::uint64_t index, double time) {
  char line[160];
  int n = std::snprintf(line, sizeof line, "T= %.9f   step %llu\r\n", time,
                        static_cast<unsigned long long>(index));
  out.append(line, static_cast<std::size_t>(n));
  out += " iterations 12 residual 1.0E-06\r\n";
  static const char* const labels[7] = {
      "1 stream function  ", "2 vorticity        ", "3 temperature      ", "4 concentration    ",
      "5 vorticity (wall) ", "6 velocity         ", "7 stream (wall)    "};
  for (int q = 0; q < 7; ++q) {
    const double a = std::sin(0.37 * time + q) * (q + 1);
    n = std::snprintf(line, sizeof line, "%s % .6E  %3d  %3d % .6E  %3d  %3d % .6E\r\n", labels[q],
                      a + 0.5, 3 + q, 17, a - 0.5, 29, 5 + q, std::cos(0.11 * time + q) * 0.25);
    out.append(line, static_cast<std::size_t>(n));
  }
  // Not an empty line: the reading passes over the line after an empty closing line (its
  // line end read as the record's next character), so the next record start would be lost.
  out += " ----\r\n";
}

inline std::string header() {
  return "GENERATED RUN       1\r\n"
         "  31  31\r\n"
         " 1000.0 10.0 0.71 1.0\r\n"
         " 1.0 0.5 0.00125\r\n"
         " 0.0001 0.001 1.5\r\n"
         " 0.0 0.0\r\n"
         " 1.0 0.0 0.0 1.0 0.5 0.5 0.5 0.5\r\n";
}

// The most records a file may have: about 6.5 GB.
inline constexpr std::uint64_t kMaxRecords = 10'000'000;
// Bytes of one record (an upper bound) and of the header.
inline constexpr std::uint64_t kRecordBytes = 700, kHeaderBytes = 128;

// Reads the count of records: decimal digits only, from 0 to kMaxRecords. Returns what is
// wrong with the text, or an empty text.
inline std::string parseRecordCount(std::string_view text, std::uint64_t& records) {
  records = 0;
  if (text.empty()) return "RECORDS is empty: give a whole number from 0 to 10000000";
  for (const char c : text) {
    if (c < '0' || c > '9') return "RECORDS must be a whole number from 0 to 10000000";
    records = records * 10 + static_cast<std::uint64_t>(c - '0');
    if (records > kMaxRecords) return "RECORDS must be at most 10000000";
  }
  return {};
}

// Writes a file of this many records, times 0.001 apart; false when it cannot be written.
inline bool writeResultFile(const std::string& path, std::uint64_t records) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string buffer = header();
  bool ok = true;
  for (std::uint64_t i = 0; i < records && ok; ++i) {
    appendRecord(buffer, i, 0.001 * static_cast<double>(i));
    if (buffer.size() > (1u << 20)) {
      ok = std::fwrite(buffer.data(), 1, buffer.size(), f) == buffer.size();
      buffer.clear();
    }
  }
  ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), f) == buffer.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace result_file_generator
