#include "graphs/record_table.h"

#include <algorithm>
#include <new>

#include "platform/code_page_866.h"
#include "platform/console.h"
#include "platform/memory_pages.h"

namespace {

// A block of records; from the second on (a large table) its pages are made ready for
// writing at once.
std::unique_ptr<TableRecord[]> newBlock(bool large) {
  std::unique_ptr<TableRecord[]> block(new (std::nothrow) TableRecord[RecordTable::kBlockRecords]);
  if (block && large)
    dos::preparePagesForWriting(block.get(), RecordTable::kBlockRecords * sizeof(TableRecord));
  return block;
}

}  // namespace

TableRecord* RecordTable::append(double time) {
  if (size_ == blocks_.size() * kBlockRecords) {
    std::unique_ptr<TableRecord[]> block = newBlock(!blocks_.empty());
    if (!block) return nullptr;
    blocks_.push_back(std::move(block));
  }
  if (size_ >= 2 && time < (*this)[size_ - 1].time) ordered_ = false;
  TableRecord& r = (*this)[size_++];
  r.time = time;
  r.values.fill(0);
  return &r;
}

std::size_t RecordTable::appendRecords(const TableRecord* records, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    if (size_ == blocks_.size() * kBlockRecords) {
      std::unique_ptr<TableRecord[]> block = newBlock(!blocks_.empty());
      if (!block) break;
      blocks_.push_back(std::move(block));
    }
    const std::size_t at = size_ % kBlockRecords;
    const std::size_t k = std::min(n - done, kBlockRecords - at);
    TableRecord* to = &blocks_[size_ / kBlockRecords][at];
    std::copy(records + done, records + done + k, to);
    // The order of the times from the second record on.
    for (std::size_t i = size_ < 2 ? 2 - size_ : 0; i < k && ordered_; ++i)
      if (to[i].time < (*this)[size_ + i - 1].time) ordered_ = false;
    size_ += k;
    done += k;
  }
  return done;
}

bool RecordTable::finish() {
  runningMax_.reset();
  if (ordered_ || size_ < 2) return true;
  runningMax_.reset(new (std::nothrow) double[size_]);
  if (!runningMax_) return false;
  double m = (*this)[1].time;
  for (std::size_t i = 1; i < size_; ++i) {
    m = std::max(m, (*this)[i].time);
    runningMax_[i] = m;
  }
  return true;
}

bool RecordTable::takeBlocksOf(RecordTable& other, std::size_t n) {
  const std::size_t need = (n + kBlockRecords - 1) / kBlockRecords;
  std::vector<std::unique_ptr<TableRecord[]>> blocks;
  try {
    blocks.reserve(std::max(need, other.blocks_.size()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t b = other.blocks_.size(); b < need; ++b) {
    std::unique_ptr<TableRecord[]> block = newBlock(b > 0);
    if (!block) return false;
    blocks.push_back(std::move(block));
  }
  // With the other's blocks (as many as are needed): all are empty now, in any order.
  for (std::size_t b = 0; b < other.blocks_.size() && b < need; ++b)
    blocks.push_back(std::move(other.blocks_[b]));
  other.clear();
  clear();
  blocks_ = std::move(blocks);
  return true;
}

void RecordTable::addBlock(std::unique_ptr<TableRecord[]> block) {
  blocks_.push_back(std::move(block));
}

void RecordTable::removeLast() {
  if (size_ == 0) return;
  --size_;
}

void RecordTable::clear() {
  blocks_.clear();
  runningMax_.reset();
  size_ = 0;
  ordered_ = true;
}

double RecordTable::runningMax(std::size_t i) const {
  return runningMax_ ? runningMax_[i] : (*this)[i].time;
}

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
  if (x > q.time) {
    console.write("Значение x за пределами таблицы"_dos);
    console.endLine();
    status = kBeyondTable;
    return;
  }
  const double span = q.time - p.time;
  for (int r = 1; r <= n; ++r) {
    // Two records at one time give no interval: the later record's values stand.
    result[r] =
        span == 0 ? q.values[r] : (p.values[r] * (q.time - x) + q.values[r] * (x - p.time)) / span;
  }
}
