#include "graphs/record_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/console.h"
#include "support/allocation_limit.h"
#include "support/test_machine.h"

namespace {

using testing_support::screenRow;

RecordTable tableOf(const std::vector<std::pair<double, double>>& records) {
  RecordTable t;
  for (auto [time, value] : records) {
    TableRecord* r = t.append(time);
    r->values[1] = value;
    r->values[10] = -value;
  }
  EXPECT_TRUE(t.finish());
  return t;
}

struct Result {
  std::int16_t status;
  double value;
};

Result interpolate(const RecordTable& t, double x, dos::Console& con) {
  CurveValues v;
  v.fill(99);
  std::int16_t status = 0;
  interpolateRecords(con, t, x, curveCount, v, status);
  return {status, v[1]};
}

TEST(Interpolation, EdgeCasesOfTheWalk) {
  struct Case {
    std::vector<std::pair<double, double>> table;
    double x;
    std::int16_t status;
    double value;  // 99: the result row is left as it was
    const char* message;
  };
  const std::vector<std::pair<double, double>> t012 = {{0, 0}, {1, 10}, {2, 20}};
  const Case cases[] = {
      {t012, 1.5, 0, 15, ""},
      {t012, 2, 0, 20, ""},  // the last record's time: its values
      {t012, 1, 0, 10, ""},  // a record's time: that record's values
      {t012, 0, 0, 0, ""},
      {t012, -1, 0, -10, ""},  // below the first time: extrapolated
      {t012, 2.5, 3, 99, "Значение x за пределами таблицы"},
      {{{5, 1}}, 5, 2, 99, "В таблице 1 элемент!"},
      {{}, 0, 1, 99, "Таблица пуста!"},
      // Equal times of the bracketing records: the later record's values, no division.
      {{{0, 0}, {1, 10}, {1, 30}}, 1, 0, 30, ""},
      {{{3, 7}, {3, 9}, {4, 10}}, 2, 0, 9, ""},
      // Times that decrease: the walk stops at the first record after the first whose time
      // is above x.
      {{{0, 0}, {5, 50}, {2, 20}, {8, 80}}, 6, 0, 60, ""},  // between 2 (time 2) and 3 (time 8)
      {{{0, 0}, {5, 50}, {2, 20}, {8, 80}}, 3, 0, 30, ""},  // between 0 and 1: stops at time 5
      {{{10, 100}, {4, 40}, {6, 60}}, 5, 0, 50, ""},
      {{{10, 100}, {4, 40}, {3, 30}}, 3.5, 0, 35, ""},  // between 0 and 1
      {{{10, 100}, {4, 40}, {3, 30}}, 4.5, 3, 99, "Значение x за пределами таблицы"},
  };
  for (const Case& c : cases) {
    testing_support::TestMachine tm;
    const RecordTable t = tableOf(c.table);
    const Result r = interpolate(t, c.x, tm.machine.console);
    EXPECT_EQ(r.status, c.status) << "x=" << c.x;
    EXPECT_DOUBLE_EQ(r.value, c.value) << "x=" << c.x;
    std::string row = screenRow(tm.machine.console, 1);
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.message) << "x=" << c.x;
  }
}

TEST(Interpolation, SuccessLeavesStatusAsItWas) {
  testing_support::TestMachine tm;
  const RecordTable t = tableOf({{0, 0}, {1, 10}});
  CurveValues v{};
  std::int16_t status = 3;
  interpolateRecords(tm.machine.console, t, 0.5, curveCount, v, status);
  EXPECT_EQ(status, 3);
  EXPECT_DOUBLE_EQ(v[1], 5);
  EXPECT_DOUBLE_EQ(v[10], -5);
}

// The walk as it stands, from the first record on every call.
Result walk(const RecordTable& t, double x) {
  if (t.empty()) return {1, 99};
  if (t.size() == 1) return {2, 99};
  std::size_t q = 1;
  while (q + 1 < t.size() && !(x < t[q].time)) ++q;
  const TableRecord& p = t[q - 1];
  const TableRecord& n = t[q];
  if (x > n.time) return {3, 99};
  if (n.time == p.time) return {0, n.values[1]};
  return {0, (p.values[1] * (n.time - x) + n.values[1] * (x - p.time)) / (n.time - p.time)};
}

TEST(Interpolation, LookupFindsTheRecordsOfTheWalkForAnyOrderOfTimes) {
  std::mt19937 rng(7);
  testing_support::TestMachine tm;
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + static_cast<int>(rng() % 40);
    const bool ordered = trial % 3 == 0;
    std::vector<std::pair<double, double>> records;
    double time = 0;
    for (int i = 0; i < n; ++i) {
      // Small integer steps give many equal times; unordered tables go back and forth.
      time = ordered ? time + static_cast<double>(rng() % 3) : static_cast<double>(rng() % 20) - 5;
      records.emplace_back(time, static_cast<double>(rng() % 100));
    }
    const RecordTable t = tableOf(records);
    for (double x = -7; x <= 22; x += 0.25) {
      const Result expected = walk(t, x);
      const Result got = interpolate(t, x, tm.machine.console);
      ASSERT_EQ(got.status, expected.status) << "trial " << trial << " x=" << x;
      ASSERT_DOUBLE_EQ(got.value, expected.value) << "trial " << trial << " x=" << x;
    }
  }
}

TEST(RecordTable, RecordsSpanManyBlocksAndKeepTheirOrder) {
  RecordTable t;
  const std::size_t n = RecordTable::kBlockRecords * 2 + 5;
  for (std::size_t i = 0; i < n; ++i) t.append(static_cast<double>(i))->values[3] = 2.0 * i;
  ASSERT_TRUE(t.finish());
  ASSERT_EQ(t.size(), n);
  for (std::size_t i : {std::size_t{0}, RecordTable::kBlockRecords, n - 1}) {
    EXPECT_DOUBLE_EQ(t[i].time, static_cast<double>(i));
    EXPECT_DOUBLE_EQ(t[i].values[3], 2.0 * i);
    EXPECT_DOUBLE_EQ(t[i].values[0], 0);
  }
  if (!testing_support::AllocationLimit::available()) GTEST_SKIP() << "no allocation limit here";
  const testing_support::AllocationLimit noMoreBlocks(0, sizeof(TableRecord));
  for (std::size_t i = n; i < 3 * RecordTable::kBlockRecords; ++i) t.append(1.0);
  EXPECT_EQ(t.append(1.0), nullptr);
  EXPECT_EQ(t.size(), 3 * RecordTable::kBlockRecords);
}

TEST(RecordTable, RangesOfAdoptedRecordsFollowTheValuesChangedAfterwards) {
  // Records 1 to 4 of the buffer adopted, the ranges of 2 on given as a walk found them.
  RecordBuffer buffer;
  for (const double v : {50.0, 3.0, -1.0, 7.0, 2.0}) {
    TableRecord r{};
    r.time = v;
    r.values[1] = v;
    buffer.push_back(r);
  }
  RecordRanges tail(buffer[2]);
  for (std::size_t i = 3; i < buffer.size(); ++i) tail.take(buffer[i]);
  RecordTable t;
  t.append(0)->values[1] = 1;
  ASSERT_TRUE(t.adopt(std::move(buffer), 1, 2, &tail, 2));
  ASSERT_TRUE(t.finish());
  EXPECT_DOUBLE_EQ(t.ranges().least.values[1], -1);
  EXPECT_DOUBLE_EQ(t.ranges().greatest.values[1], 7);
  // Changed in place (values carried over, a summary line of the open record): found again.
  t[3].values[1] = 40;
  t[4].values[1] = -9;
  t.valuesChanged(3);
  EXPECT_DOUBLE_EQ(t.ranges().least.values[1], -9);
  EXPECT_DOUBLE_EQ(t.ranges().greatest.values[1], 40);
  EXPECT_DOUBLE_EQ(t.ranges().greatest.time, 7);
}

TEST(RecordTable, BuffersOfOneArenaGrowInPlaceAndKeepTheirRecordsInEveryRegion) {
  // Regions of four records: the fifth record of a buffer moves it into a new region.
  auto arena = std::make_unique<RecordArena>(4 * sizeof(TableRecord));
  const auto record = [](double t) {
    TableRecord r{};
    r.time = t;
    r.values[curveCount] = -t;
    return r;
  };
  RecordBuffer first, second;
  first.drawFrom(arena.get());
  first.reserve(2);
  first.push_back(record(1));
  const TableRecord* at = first.data();
  first.push_back(record(2));
  first.reserve(3);  // the last piece of its region: no move
  EXPECT_EQ(first.data(), at);
  first.shrinkToFit();
  first.drawFrom(nullptr);
  second.drawFrom(arena.get());
  second.reserve(2);                                          // the rest of the first region
  for (int t = 10; t < 16; ++t) second.push_back(record(t));  // through two more regions
  second.drawFrom(nullptr);
  first.push_back(record(3));  // from the heap now: copied out
  RecordTable table;
  ASSERT_TRUE(table.adopt(std::move(first), 0, 0, nullptr, 0));
  ASSERT_TRUE(table.adopt(std::move(second), 1, 0, nullptr, 0));
  arena.reset();  // the table keeps the regions its records lie in
  ASSERT_TRUE(table.finish());
  const double times[] = {1, 2, 3, 11, 12, 13, 14, 15};
  ASSERT_EQ(table.size(), std::size(times));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].time, times[i]);
    EXPECT_EQ(table[i].values[curveCount], -times[i]);
  }
  EXPECT_EQ(table.bytes(), table.size() * sizeof(TableRecord));
}

TEST(RecordTable, OnlyTheBufferThatDrawsFromAnArenaChangesItsRegion) {
  // Another walk may be taking from the region: a buffer no longer drawing from the arena
  // keeps its room, so the next records taken lie after all of it.
  RecordArena arena(64 * sizeof(TableRecord));
  RecordBuffer first, second;
  first.drawFrom(&arena);
  first.reserve(4);
  first.push_back(TableRecord{});
  first.drawFrom(nullptr);
  first.shrinkToFit();
  second.drawFrom(&arena);
  second.reserve(1);
  EXPECT_EQ(second.data() - first.data(), 4);
  // Drawing from it, the buffer gives its room back (two records: a whole number of the
  // 64-byte steps pieces start on).
  second.push_back(TableRecord{});
  second.push_back(TableRecord{});
  second.reserve(8);
  second.shrinkToFit();
  RecordBuffer third;
  third.drawFrom(&arena);
  third.reserve(1);
  EXPECT_EQ(third.data() - second.data(), 2);
  // More than an address can count is refused, also where the bytes would wrap to none.
  EXPECT_EQ(arena.take(std::size_t(-1) / 32 + 1), nullptr);
}

}  // namespace
