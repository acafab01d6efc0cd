// The fifteen quantity columns of the curve selection, in screen order: which summary lines
// feed each column, its caption on the screen, and what it is. The columns come in groups of
// three, one group a quantity: "+" takes a summary line's maximum, "-" its minimum and "c" its
// third value (the flow solver writes the mean over the vessel there). A group fed by two
// codes keeps the later of their lines in a record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct QuantityColumn {
  std::string_view codes;    // the quantity codes of the summary lines that feed it
  std::string_view caption;  // on the selection screen
  std::string_view meaning;  // what it is, in English
};

// Column c (1 to 15) is kQuantityColumns[c - 1].
inline constexpr std::array<QuantityColumn, 15> kQuantityColumns{{
    {"17", "P+", "largest stream function (code 7: largest pressure)"},
    {"17", "P-", "smallest stream function (code 7: smallest pressure)"},
    {"17", "Pc", "mean stream function (code 7: mean pressure)"},
    {"3", "T+", "largest temperature"},
    {"3", "T-", "smallest temperature"},
    {"3", "Tc", "mean temperature"},
    {"4", "C+", "largest concentration"},
    {"4", "C-", "smallest concentration"},
    {"4", "Cc", "mean concentration"},
    {"25", "W+", "largest vorticity (code 5: largest horizontal velocity)"},
    {"25", "W-", "smallest vorticity (code 5: smallest horizontal velocity)"},
    {"25", "Wc", "mean vorticity (code 5: mean horizontal velocity)"},
    {"6", "V+", "largest vertical velocity"},
    {"6", "V-", "smallest vertical velocity"},
    {"6", "Vc", "mean vertical velocity"},
}};

inline constexpr int quantityColumnCount = static_cast<int>(kQuantityColumns.size());

namespace quantity_columns_detail {
constexpr bool groupsOfThree() {
  for (std::size_t c = 0; c < kQuantityColumns.size(); ++c) {
    const QuantityColumn& first = kQuantityColumns[c - c % 3];
    const QuantityColumn& column = kQuantityColumns[c];
    if (column.codes != first.codes || column.caption.size() != 2 ||
        column.caption[0] != first.caption[0] || column.caption[1] != "+-c"[c % 3])
      return false;
  }
  return kQuantityColumns.size() % 3 == 0;
}
static_assert(groupsOfThree(), "each quantity has its +, - and c columns, in that order");

constexpr std::array<std::uint8_t, 256> firstColumns() {
  std::array<std::uint8_t, 256> first{};
  for (std::size_t c = 0; c < kQuantityColumns.size(); c += 3)
    for (const char code : kQuantityColumns[c].codes)
      first[static_cast<std::uint8_t>(code)] = static_cast<std::uint8_t>(c + 1);
  return first;
}
inline constexpr std::array<std::uint8_t, 256> kFirstColumns = firstColumns();

constexpr std::array<char, 3 * kQuantityColumns.size()> captionLine() {
  std::array<char, 3 * kQuantityColumns.size()> line{};
  for (std::size_t c = 0; c < kQuantityColumns.size(); ++c) {
    line[3 * c] = ' ';
    line[3 * c + 1] = kQuantityColumns[c].caption[0];
    line[3 * c + 2] = kQuantityColumns[c].caption[1];
  }
  return line;
}
inline constexpr std::array<char, 3 * kQuantityColumns.size()> kCaptionLine = captionLine();
}  // namespace quantity_columns_detail

// The first of the three columns that a summary line of this quantity code feeds (its "+"
// column; the minimum goes to the next, the third value to the one after), 0 for none.
constexpr int firstColumnOf(std::uint8_t code) {
  return quantity_columns_detail::kFirstColumns[code];
}

// The captions as the selection screen shows them above the columns: each a blank and its two
// characters.
constexpr std::string_view columnCaptionLine() {
  return {quantity_columns_detail::kCaptionLine.data(),
          quantity_columns_detail::kCaptionLine.size()};
}
