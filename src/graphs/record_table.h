// The table of records: one record per time record of a result file, holding its time and
// the values of the ten curves, in file order. Records are stored in segments (the buffers of
// the chunks read, adopted whole, or blocks the table fills), so the table costs about 96
// bytes a record and can be looked up by position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/memory_region.h"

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

// The least and the greatest time and values of records, as a walk over them in order from
// the first finds them with strict comparisons (the first of equal ones stands, -0 before 0
// too). Values are numbers, never NaN, so ranges of consecutive runs merge in order exactly.
struct RecordRanges {
  TableRecord least, greatest;

  explicit RecordRanges(const TableRecord& first) : least(first), greatest(first) {}
  void take(const TableRecord& r) {
    if (r.time < least.time) least.time = r.time;
    if (r.time > greatest.time) greatest.time = r.time;
    for (int q = 0; q <= curveCount; ++q) {
      if (r.values[q] < least.values[q]) least.values[q] = r.values[q];
      if (r.values[q] > greatest.values[q]) greatest.values[q] = r.values[q];
    }
  }
  // The ranges of the records that follow these.
  void merge(const RecordRanges& later) {
    take(later.least);
    take(later.greatest);
  }
};

// Where the record buffers of one worker's walks take their memory: regions handed out front
// to back, so that a buffer that grows at the end of its region grows in place, and the records
// of many chunks need no allocation each (nor a release each when the table goes).
class RecordArena {
 public:
  // New regions are at least this large.
  explicit RecordArena(std::size_t regionBytes) : regionBytes_(regionBytes) {}

  // Room for n records after the others; null (and nothing taken) when no memory can be had.
  TableRecord* take(std::size_t n);
  // The region the last records were taken from.
  const std::shared_ptr<dos::MemoryRegion>& region() const { return region_; }

 private:
  std::size_t regionBytes_;
  std::shared_ptr<dos::MemoryRegion> region_;
};

// Records in one piece of memory that grows as they come, which a table adopts whole: from
// the heap, or from an arena while it draws from one.
class RecordBuffer {
 public:
  RecordBuffer() = default;
  RecordBuffer(RecordBuffer&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)),
        size_(std::exchange(o.size_, 0)),
        capacity_(std::exchange(o.capacity_, 0)),
        region_(std::move(o.region_)),
        arena_(std::exchange(o.arena_, nullptr)) {}
  RecordBuffer& operator=(RecordBuffer&& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
    std::swap(region_, o.region_);
    std::swap(arena_, o.arena_);
    return *this;
  }
  ~RecordBuffer();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TableRecord* data() { return data_; }
  const TableRecord* data() const { return data_; }
  TableRecord& operator[](std::size_t i) { return data_[i]; }
  const TableRecord& operator[](std::size_t i) const { return data_[i]; }
  TableRecord& back() { return data_[size_ - 1]; }
  void clear() { size_ = 0; }
  // Memory it takes from now on comes from the arena (none: from the heap).
  void drawFrom(RecordArena* arena) { arena_ = arena; }
  // Room for n records; throws std::bad_alloc.
  void reserve(std::size_t n);
  void push_back(const TableRecord& r) {
    if (size_ == capacity_) reserve(capacity_ < 16 ? 16 : 2 * capacity_);
    data_[size_++] = r;
  }
  // The room beyond the records given back (no copy).
  void shrinkToFit();

  // The memory handed to its new owner, and what keeps it: the region it lies in, or the
  // heap block itself (freed with std::free). Throws std::bad_alloc, the buffer as it was.
  struct Released {
    TableRecord* records = nullptr;
    std::shared_ptr<dos::MemoryRegion> region;
    std::unique_ptr<TableRecord, void (*)(TableRecord*)> block{nullptr, nullptr};
  };
  Released release();

 private:
  // The records lie at the arena's region, which this buffer may change.
  bool inArenaRegion() const;

  TableRecord* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
  std::shared_ptr<dos::MemoryRegion> region_;  // holds data_ when set; else data_ is the heap's
  RecordArena* arena_ = nullptr;
};

class RecordTable {
 public:
  static constexpr std::size_t kBlockRecords = 4096;

  RecordTable() = default;
  RecordTable(RecordTable&&) noexcept = default;
  RecordTable& operator=(RecordTable&&) noexcept = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TableRecord& operator[](std::size_t i) const { return at(i); }
  TableRecord& operator[](std::size_t i) { return const_cast<TableRecord&>(at(i)); }

  // Appends a record at this time with every value 0; null when no memory can be had.
  TableRecord* append(double time);
  // Appends copies of these n records; the number appended (fewer when no memory can be had).
  std::size_t appendRecords(const TableRecord* records, std::size_t n);
  // Takes the buffer's records from `from` on as they stand, without a copy. lastDescent: the
  // last index whose time is below the one before (0: none); ranges (or none), of its records
  // from rangesFrom on. False, and the table as it was, when no memory can be had.
  bool adopt(RecordBuffer&& buffer, std::size_t from, std::size_t lastDescent,
             const RecordRanges* ranges, std::size_t rangesFrom);
  // Call once after the last append: prepares the lookup. False when no memory can be had.
  bool finish();
  // Releases every record.
  void clear();
  // The process ends with the table: the regions its records lie in are left to the system,
  // which takes them back faster than their release would.
  void leaveToProcessEnd();

  // The ranges of records 0 to size() - 1; needs a record.
  RecordRanges ranges() const;

  // The record that a walk from the second record on stops at: the first one whose time is
  // above x, or the last one when there is none. Needs at least two records.
  std::size_t upperRecord(double x) const;

  // Empty, with the other table's memory and room for n records: the other is left empty.
  // False, and both as they were, when the blocks beyond the other's cannot be had.
  bool takeBlocksOf(RecordTable& other, std::size_t n);
  // Takes the last record away (a record found incomplete).
  void removeLast();
  // Records from `from` on were changed through operator[] (their ranges are found again).
  void valuesChanged(std::size_t from);
  // The bytes its records' memory takes.
  std::size_t bytes() const;

 private:
  // Records in one piece: a block the table filled, or a buffer it adopted.
  struct Segment {
    TableRecord* records = nullptr;  // the first record of the segment
    std::size_t size = 0, capacity = 0;
    std::unique_ptr<TableRecord[]> block;  // owned when the table made it
    std::unique_ptr<TableRecord, void (*)(TableRecord*)> adopted{nullptr, nullptr};
    std::shared_ptr<dos::MemoryRegion> region;  // of adopted records that lie in one
    std::optional<RecordRanges> ranges;         // known while the records are as they came
  };

  const TableRecord& at(std::size_t i) const {
    std::size_t s = lookup_[i / kBlockRecords];
    while (i >= starts_[s] + segments_[s].size) ++s;
    return segments_[s].records[i - starts_[s]];
  }
  // Room in the segment appends go to (the next one, or a new block); false without memory.
  bool room();
  // Room in the lookup for `more` records; false without memory. Then indexNew() after the
  // records are in.
  bool lookupRoom(std::size_t more);
  void indexNew();
  double runningMax(std::size_t i) const;

  std::vector<Segment> segments_;      // in order; the empty ones after the filled
  std::vector<std::size_t> starts_;    // of each segment: its first record's index
  std::vector<std::uint32_t> lookup_;  // by kBlockRecords records: the segment of the first
  std::size_t filling_ = 0;            // the segment appends go to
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
