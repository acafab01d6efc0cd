// The table of records: one record per time record of a result file, holding its time and
// the values of the ten curves, in file order. Records are stored in fixed blocks, so the
// table costs about 100 bytes a record and can be looked up by position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dos {
class Console;
}

constexpr int curveCount = 10;

// Slot r (1 to 10) is curve r's value; slot 0 takes the values of columns nobody owns.
using CurveValues = std::array<double, curveCount + 1>;

struct TableRecord {
  double time;
  CurveValues values;
};

class RecordTable {
 public:
  static constexpr std::size_t kBlockRecords = 4096;

  RecordTable() = default;
  RecordTable(RecordTable&&) noexcept = default;
  RecordTable& operator=(RecordTable&&) noexcept = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TableRecord& operator[](std::size_t i) const {
    return blocks_[i / kBlockRecords][i % kBlockRecords];
  }
  TableRecord& operator[](std::size_t i) { return blocks_[i / kBlockRecords][i % kBlockRecords]; }

  // Appends a record at this time with every value 0; null when no memory can be had.
  TableRecord* append(double time);
  // Appends copies of these n records; the number appended (fewer when no memory can be had).
  std::size_t appendRecords(const TableRecord* records, std::size_t n);
  // Call once after the last append: prepares the lookup. False when no memory can be had.
  bool finish();
  // Releases every record.
  void clear();

  // The record that a walk from the second record on stops at: the first one whose time is
  // above x, or the last one when there is none. Needs at least two records.
  std::size_t upperRecord(double x) const;

  // Empty, with the other table's blocks and room for n records: the other is left empty.
  // False, and both as they were, when the blocks beyond the other's cannot be had.
  bool takeBlocksOf(RecordTable& other, std::size_t n);
  // Takes the last record away (a record found incomplete).
  void removeLast();

 private:
  double runningMax(std::size_t i) const;

  std::vector<std::unique_ptr<TableRecord[]>> blocks_;
  std::size_t size_ = 0;
  // True while the times from the second record on never decrease: the times themselves are
  // then their running maximum and need no copy.
  bool ordered_ = true;
  std::unique_ptr<double[]> runningMax_;
};

// Interpolation statuses; 4 marks an empty table in the graph engine.
enum InterpolationStatus : std::int16_t {
  kInterpolated = 0,
  kTableEmpty = 1,
  kOneRecord = 2,
  kBeyondTable = 3,
  kNoRecords = 4
};

// The values of curves 1 to n at time x, interpolated linearly between the two records that
// bracket x. On failure the status is set, its message line is written on the text console
// and result is left as it was; on success status is left as it was.
void interpolateRecords(dos::Console& console, const RecordTable& table, double x, int n,
                        CurveValues& result, std::int16_t& status);
