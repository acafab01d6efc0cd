// The two walks through a result file's body that the post-processor's readers make, written
// out step by step so that the solver's files can be checked against them.
#pragma once

#include <map>
#include <vector>

#include "platform/text_file.h"

namespace tools_test {

struct GraphRecord {
  double time;
  std::vector<int> codes;
  std::map<int, std::vector<double>> values;  // max, min, third by code
};

// The graph reader's record walk over the body: a record start, the ignored line, summary
// lines until a line that does not start with a digit 1 to 7, whose rest is skipped.
inline std::vector<GraphRecord> graphWalk(dos::TextFile& f) {
  std::vector<GraphRecord> records;
  while (!f.eof()) {
    const auto c1 = f.readChar(), c2 = f.readChar();
    if (c1 == 'T' && c2 == '=') {
      GraphRecord r;
      r.time = f.readReal();
      f.skipLine();
      f.skipLine();
      auto ch = f.readChar();
      while (ch >= '1' && ch <= '7') {
        for (int k = 0; k < 19; ++k) f.readChar();
        const double mx = f.readReal();
        f.readInteger();
        f.readInteger();
        const double mn = f.readReal();
        f.readInteger();
        f.readInteger();
        const double third = f.readReal();
        r.codes.push_back(ch - '0');
        r.values[ch - '0'] = {mx, mn, third};
        f.skipLine();
        ch = f.readChar();
      }
      records.push_back(r);
    }
    f.skipLine();
  }
  return records;
}

struct FieldBlock {
  int code;
  std::vector<int> n;
  double psiMax, tcp;  // the summary values the field reader holds at the block
};

// The field reader's scan: two lines passed over after a record start, summary lines of 1 and
// 3 read for PSImax and Tcp, blocks of NN x MM integers, and one line passed over after each
// line or block.
inline std::vector<FieldBlock> fieldWalk(dos::TextFile& f, int NN, int MM) {
  std::vector<FieldBlock> blocks;
  double psiMax = 0, tcp = 0;
  while (!f.eof()) {
    const auto c1 = f.readChar(), c2 = f.readChar();
    if (c1 == 'T' && c2 == '=') {
      f.readReal();
      f.skipLine();
      f.skipLine();
    } else if (c1 >= '1' && c1 <= '7') {
      for (int k = 0; k < 18; ++k) f.readChar();
      double v[3];
      v[0] = f.readReal();
      f.readInteger();
      f.readInteger();
      v[1] = f.readReal();
      if (c1 == '3' || c1 == '4') {
        f.readInteger();
        f.readInteger();
        v[2] = f.readReal();
      }
      if (c1 == '1') psiMax = v[0];
      if (c1 == '3') tcp = v[2];
    } else if (c1 == 'M') {
      f.skipLine();
      FieldBlock b{c2 - '0', {}, psiMax, tcp};
      for (int r = 0; r < MM; ++r) {
        for (int c = 0; c < NN; ++c) b.n.push_back(f.readInteger());
        f.skipLine();
      }
      blocks.push_back(b);
    }
    if (!f.eof()) f.skipLine();
  }
  return blocks;
}

}  // namespace tools_test
