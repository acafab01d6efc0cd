/*
 * Stores records in a list of segments and finds the pair of records around a given time.
 * RecordBuffer gathers records in memory from a RecordArena or the heap, and RecordTable either
 * copies records into blocks of its own or adopts a whole buffer as a segment. Along the way the
 * table tracks whether the times ascend, which records start where, and the value ranges of its
 * segments. Once filling is over, finish() prepares the search that upperRecord and
 * interpolateRecords rely on.
 */
#include "graphs/record_table.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/code_page_866.h"
#include "platform/console.h"
#include "platform/memory_pages.h"

namespace {

// A block of records; from the second on (a large table) its pages are made ready for
// writing at once.
std::unique_ptr<TableRecord[]> newBlock(bool large) {
  // Without memory the result is null, not an exception; callers test for it.
  std::unique_ptr<TableRecord[]> block(new (std::nothrow) TableRecord[RecordTable::kBlockRecords]);
  if (block && large)
    dos::preparePagesForWriting(block.get(), RecordTable::kBlockRecords * sizeof(TableRecord));
  return block;
}

}  // namespace

TableRecord* RecordArena::take(std::size_t n) {
  // Keeps the multiplication below from wrapping round to a small size.
  if (n > std::size_t(-1) / sizeof(TableRecord)) return nullptr;
  const std::size_t bytes = n * sizeof(TableRecord);
  if (region_)
    if (void* p = region_->take(bytes)) return static_cast<TableRecord*>(p);
  // A request larger than the usual region size gets a region of its own size. Buffers in the old
  // region hold their own share of it, so it lives on after the arena moves to the new one.
  std::shared_ptr<dos::MemoryRegion> fresh = dos::MemoryRegion::make(std::max(bytes, regionBytes_));
  if (!fresh) return nullptr;
  region_ = std::move(fresh);
  return static_cast<TableRecord*>(region_->take(bytes));
}

RecordBuffer::~RecordBuffer() {
  // Memory in a region is not freed piece by piece; dropping region_ gives up this buffer's share.
  if (!region_) std::free(data_);
}

bool RecordBuffer::inArenaRegion() const {
  return region_ && arena_ && region_ == arena_->region();
}

// Tries the cheapest way first: growing in place, then a new piece from the arena, then the heap.
// If the heap fails too, bad_alloc is thrown and the buffer still holds its records.
void RecordBuffer::reserve(std::size_t n) {
  if (n <= capacity_) return;
  const std::size_t record = sizeof(TableRecord);
  if (arena_) {
    // At the end of the arena's region it grows in place.
    if (inArenaRegion() && region_->resizeLast(data_, capacity_ * record, n * record)) {
      capacity_ = n;
      return;
    }
    if (TableRecord* p = arena_->take(n)) {
      std::copy(data_, data_ + size_, p);
      // The old piece is on the heap if an earlier call found the arena without memory.
      if (!region_) std::free(data_);
      data_ = p;
      // Read after take(), which may have changed the arena's region.
      region_ = arena_->region();
      capacity_ = n;
      return;
    }
  }
  if (region_) {
    auto* p = static_cast<TableRecord*>(std::malloc(n * record));
    if (!p) throw std::bad_alloc();
    std::copy(data_, data_ + size_, p);
    // Only after the copy: this may be the last hold on the memory just read.
    region_.reset();
    data_ = p;
    capacity_ = n;
    return;
  }
  // Records are plain numbers: realloc moves them as a copy would.
  void* p = std::realloc(static_cast<void*>(data_), n * record);
  if (!p) throw std::bad_alloc();
  data_ = static_cast<TableRecord*>(p);
  capacity_ = n;
}

void RecordBuffer::shrinkToFit() {
  if (size_ == capacity_) return;
  if (region_) {
    // The room goes back to the arena's region when nothing was taken after it; a region is
    // changed only by the walk whose arena takes from it.
    if (inArenaRegion() &&
        region_->resizeLast(data_, capacity_ * sizeof(TableRecord), size_ * sizeof(TableRecord)))
      capacity_ = size_;
    return;
  }
  // Handled apart, since what realloc does with a size of zero depends on the library.
  if (size_ == 0) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  // A smaller piece stays where it is: its tail goes back, nothing is copied.
  if (void* p = std::realloc(static_cast<void*>(data_), size_ * sizeof(TableRecord))) {
    data_ = static_cast<TableRecord*>(p);
    capacity_ = size_;
  }
}

// Hands over the records with whatever keeps them alive, either a share of the region or a block
// that frees itself. The buffer is left empty, so its destructor has nothing to free.
RecordBuffer::Released RecordBuffer::release() {
  Released r;
  r.records = data_;
  if (region_) {
    r.region = std::move(region_);
  } else {
    r.block = {data_, [](TableRecord* p) { std::free(p); }};
  }
  data_ = nullptr;
  size_ = capacity_ = 0;
  return r;
}

// Makes sure that segments_[filling_] has a free place, moving on to the next waiting block or
// adding a new one. False means no memory, with the records unchanged.
bool RecordTable::room() {
  if (!segments_.empty() && segments_[filling_].size < segments_[filling_].capacity) return true;
  if (!segments_.empty() && filling_ + 1 < segments_.size()) {
    ++filling_;  // a block taken from another table
    starts_[filling_] = size_;
    return true;
  }
  // Both lists get their room before the block is made, so the two push_backs below cannot throw
  // and leave the lists at different lengths.
  try {
    segments_.reserve(segments_.size() + 1);
    starts_.reserve(segments_.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::unique_ptr<TableRecord[]> block = newBlock(!segments_.empty());
  if (!block) return false;
  Segment seg;
  seg.records = block.get();
  seg.capacity = kBlockRecords;
  seg.block = std::move(block);
  segments_.push_back(std::move(seg));
  starts_.push_back(size_);
  filling_ = segments_.size() - 1;
  return true;
}

bool RecordTable::lookupRoom(std::size_t more) {
  try {
    // One entry per started kBlockRecords records, rounded up: one record more than two blocks
    // needs three entries. Reserving here keeps push_back in indexNew from throwing.
    lookup_.reserve((size_ + more + kBlockRecords - 1) / kBlockRecords);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Entry k names the segment that holds record k * kBlockRecords. Adopted segments have sizes of
// their own, so a division alone would not find it: after an adopted half block, record
// kBlockRecords is already in segment 1. The search goes on from the last entry, as segments only
// follow one another.
void RecordTable::indexNew() {
  for (std::size_t k = lookup_.size(); k * kBlockRecords < size_; ++k) {
    std::size_t s = lookup_.empty() ? 0 : lookup_.back();
    while (k * kBlockRecords >= starts_[s] + segments_[s].size) ++s;
    lookup_.push_back(static_cast<std::uint32_t>(s));
  }
}

TableRecord* RecordTable::append(double time) {
  if (!room() || !lookupRoom(1)) return nullptr;
  // The step from the first record to the second is left out, because the search in upperRecord
  // starts at record 1 and never looks at the time of record 0.
  if (size_ >= 2 && time < at(size_ - 1).time) ordered_ = false;
  Segment& seg = segments_[filling_];
  TableRecord& r = seg.records[seg.size++];
  ++size_;
  r.time = time;
  r.values.fill(0);
  // The caller fills in the values later through the returned pointer, so kept ranges would be out
  // of date.
  seg.ranges.reset();
  indexNew();
  return &r;
}

// Returns how many records were copied; fewer than n means memory ran out, and those copied remain
// in the table. With 100 places free and n = 250, the first round copies 100 and the next goes on
// in another block.
std::size_t RecordTable::appendRecords(const TableRecord* records, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    if (!room() || !lookupRoom(n - done)) break;
    Segment& seg = segments_[filling_];
    const std::size_t k = std::min(n - done, seg.capacity - seg.size);
    TableRecord* to = seg.records + seg.size;
    std::copy(records + done, records + done + k, to);
    // The order of the times from the second record on.
    for (std::size_t i = 0; i < k && ordered_; ++i) {
      // The position in the whole table; it holds only while size_ has not yet been raised.
      const std::size_t at = size_ + i;
      if (at >= 2 && to[i].time < (i > 0 ? to[i - 1].time : this->at(at - 1).time))
        ordered_ = false;
    }
    seg.size += k;
    seg.ranges.reset();
    size_ += k;
    indexNew();
    done += k;
  }
  return done;
}

// Takes over the buffer's memory without copying, leaving out the records before from. lastDescent
// is the buffer index of the last record whose time is below the one before it; ranges, if given,
// covers the records from rangesFrom to the end. The buffer is used up even when false is
// returned.
bool RecordTable::adopt(RecordBuffer&& buffer, std::size_t from, std::size_t lastDescent,
                        const RecordRanges* ranges, std::size_t rangesFrom) {
  RecordBuffer taken = std::move(buffer);
  if (from >= taken.size()) return true;
  const std::size_t n = taken.size() - from;
  // Appends go after it, not into blocks made for them before.
  try {
    // At most filling_ + 1 segments are kept and one is added, so nothing further down can throw
    // for want of room.
    segments_.reserve(filling_ + 2);
    starts_.reserve(filling_ + 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!lookupRoom(n)) return false;
  if (!segments_.empty()) {
    // A segment in use is kept and an empty one dropped, with the unused blocks after it.
    if (segments_[filling_].size > 0) ++filling_;
    segments_.resize(filling_);
    starts_.resize(filling_);
  }
  const std::size_t first = size_;
  // The order of the times from the second record on: at the seam, and inside (the last
  // descent counts where it falls on the third record or later).
  if (first >= 2 && taken[from].time < at(first - 1).time) ordered_ = false;
  // With from = 3 and an empty table, a descent at 4 lies between the first two records and does
  // not count, while one at 5 does. In a table that has records, 4 counts already.
  if (lastDescent >= from + (first == 0 ? 2 : 1)) ordered_ = false;
  Segment seg;
  // Full from the start, so the next append opens a new block.
  seg.size = seg.capacity = n;
  // With from = 2 and rangesFrom = 5, records 2 to 4 are scanned and the given ranges merged in.
  // Ranges that begin before from would include left-out records, so they are not used and
  // ranges() scans the segment instead.
  if (ranges && rangesFrom >= from && rangesFrom <= taken.size()) {
    seg.ranges.emplace(taken[from]);
    for (std::size_t r = from + 1; r < rangesFrom; ++r) seg.ranges->take(taken[r]);
    if (rangesFrom < taken.size()) seg.ranges->merge(*ranges);
  }
  // Before release(), as shrinking may change the address of the records.
  taken.shrinkToFit();
  RecordBuffer::Released memory = taken.release();
  seg.records = memory.records + from;
  seg.adopted = std::move(memory.block);
  seg.region = std::move(memory.region);
  segments_.push_back(std::move(seg));
  starts_.push_back(size_);
  filling_ = segments_.size() - 1;
  size_ += n;
  indexNew();
  return true;
}

// Needs at least one record. Segments without kept ranges are scanned anew on each call.
RecordRanges RecordTable::ranges() const {
  RecordRanges all(at(0));
  for (const Segment& seg : segments_) {
    if (seg.size == 0) continue;
    if (seg.ranges) {
      all.merge(*seg.ranges);
    } else {
      for (std::size_t i = 0; i < seg.size; ++i) all.take(seg.records[i]);
    }
  }
  return all;
}

// To be called after values are altered from record from on. With segments of 100 and 50 records,
// from = 120 drops only the second one's ranges, since the first ends at 100.
void RecordTable::valuesChanged(std::size_t from) {
  for (std::size_t s = 0; s < segments_.size(); ++s)
    if (starts_.size() > s && starts_[s] + segments_[s].size > from) segments_[s].ranges.reset();
}

// Belongs after the last record is in, because appending does not extend the running maxima. Times
// 0, 1, 3, 2, 4 give 1, 3, 3, 4 from record 1 on, a sequence that never falls and so can be
// searched by halves. After false the maxima are absent and the table must not be searched.
bool RecordTable::finish() {
  runningMax_.reset();
  if (ordered_ || size_ < 2) return true;
  runningMax_.reset(new (std::nothrow) double[size_]);
  if (!runningMax_) return false;
  double m = at(1).time;
  for (std::size_t i = 1; i < size_; ++i) {
    m = std::max(m, at(i).time);
    runningMax_[i] = m;
  }
  return true;
}

// Gives this table empty room for n records, reusing the other's blocks. Both tables lose their
// records on success; on failure both keep them, because new blocks are made before anything is
// moved.
bool RecordTable::takeBlocksOf(RecordTable& other, std::size_t n) {
  std::vector<Segment> segments;
  std::size_t room = 0, taken = 0;
  for (; taken < other.segments_.size() && room < n; ++taken) {
    room += other.segments_[taken].capacity;
  }
  const std::size_t more = room < n ? (n - room + kBlockRecords - 1) / kBlockRecords : 0;
  try {
    segments.reserve(std::max<std::size_t>(taken + more, 1));
    starts_.reserve(std::max<std::size_t>(taken + more, 1));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::vector<std::unique_ptr<TableRecord[]>> blocks;
  try {
    blocks.reserve(more);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t b = 0; b < more; ++b) {
    std::unique_ptr<TableRecord[]> block = newBlock(taken + b > 0);
    if (!block) return false;
    blocks.push_back(std::move(block));
  }
  // The other's memory first (as much as is needed): all empty now, in any order.
  for (std::size_t s = 0; s < taken; ++s) {
    Segment seg = std::move(other.segments_[s]);
    seg.size = 0;
    seg.ranges.reset();
    segments.push_back(std::move(seg));
  }
  for (auto& block : blocks) {
    Segment seg;
    seg.records = block.get();
    seg.capacity = kBlockRecords;
    seg.block = std::move(block);
    segments.push_back(std::move(seg));
  }
  other.clear();
  clear();
  segments_ = std::move(segments);
  // Placeholders: room() sets the true start when it reaches each block.
  starts_.assign(segments_.size(), 0);
  return true;
}

void RecordTable::removeLast() {
  if (size_ == 0) return;
  // The segment being filled may have been emptied by an earlier call, so the last record is
  // looked for backwards.
  std::size_t s = filling_;
  while (segments_[s].size == 0) --s;
  --segments_[s].size;
  segments_[s].ranges.reset();
  --size_;
}

// Counts the room held, not just the places in use.
std::size_t RecordTable::bytes() const {
  std::size_t n = 0;
  for (const Segment& seg : segments_) n += seg.capacity * sizeof(TableRecord);
  return n;
}

void RecordTable::clear() {
  segments_.clear();
  starts_.clear();
  lookup_.clear();
  filling_ = 0;
  runningMax_.reset();
  size_ = 0;
  ordered_ = true;
}

void RecordTable::leaveToProcessEnd() {
  for (Segment& seg : segments_)
    if (seg.region) seg.region->leaveToProcessEnd();
}

double RecordTable::runningMax(std::size_t i) const {
  return runningMax_ ? runningMax_[i] : at(i).time;
}

// Needs at least two records. With times 0, 1, 2, 3 and x = 1.5 the bounds go from [1, 3] to [1,
// 2] to [2, 2], so record 2 is returned. When no running maximum is above x, the answer is the
// last record.
std::size_t RecordTable::upperRecord(double x) const {
  // The walk steps on while x is not below the next time, so it stops at the first record
  // whose running maximum is above x.
  std::size_t lo = 1, hi = size_ - 1;  // the answer lies in [lo, hi]
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (x < runningMax(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// On success status is left as it was, so the caller must clear it beforehand.
void interpolateRecords(dos::Console& console, const RecordTable& table, double x, int n,
                        CurveValues& result, std::int16_t& status) {
  if (table.empty()) {
    console.write("Таблица пуста!"_dos);
    console.endLine();
    status = kTableEmpty;
    return;
  }
  if (table.size() == 1) {
    console.write("В таблице 1 элемент!"_dos);
    console.endLine();
    status = kOneRecord;
    return;
  }
  const std::size_t qi = table.upperRecord(x);
  const TableRecord& p = table[qi - 1];
  const TableRecord& q = table[qi];
  // Can be true only at the last record. An x before the first time is not refused: the line
  // through the first two records is extended.
  if (x > q.time) {
    console.write("Значение x за пределами таблицы"_dos);
    console.endLine();
    status = kBeyondTable;
    return;
  }
  // The weights are the distances to the opposite ends: 10 at time 1 and 30 at time 3 give (10 *
  // 1.5 + 30 * 0.5) / 2 = 15 at x = 1.5.
  const double span = q.time - p.time;
  for (int r = 1; r <= n; ++r) {
    // Two records at one time give no interval: the later record's values stand.
    result[r] =
        span == 0 ? q.values[r] : (p.values[r] * (q.time - x) + q.values[r] * (x - p.time)) / span;
  }
}
