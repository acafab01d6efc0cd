// The nodes along one axis of the compute grid, uniform or drawn towards both walls, and the
// weights of the difference formulas on them: each is the exact derivative of the parabola
// through a node and its two neighbours (or, at a wall, the wall node and the two next to it).
#pragma once

#include <vector>

namespace flow {

struct GridAxis {
  // n nodes from 0 to length. stretch 0 spaces them evenly; up to 1 it draws them towards
  // both ends, x = length (s - stretch sin(2 pi s) / (2 pi)) for evenly spaced s.
  GridAxis(int n, double length, double stretch);

  int n;
  bool even;  // evenly spaced
  std::vector<double> x;
  // f' ~ d1m f[i-1] + d1c f[i] + d1p f[i+1] and f'' likewise, for 0 < i < n - 1.
  std::vector<double> d1m, d1c, d1p, d2m, d2c, d2p;
  // The spacing below and above each node (hm[0] and hp[n-1] are 0).
  std::vector<double> hm, hp;
  // The outward wall derivative from the wall node and the two next to it:
  // f'(wall) ~ wall[0] f[wall] + wall[1] f[next] + wall[2] f[next to that], as seen from inside
  // (derivative along the axis into the fluid).
  double low[3], high[3];
  // The distance of the first node inside from each wall.
  double lowGap, highGap;
};

}  // namespace flow
