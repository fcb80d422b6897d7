// Axis scaling of the plots against values worked out by hand from the published rules.
#include <gtest/gtest.h>

#include <vector>

#include "axisscale.hpp"

using mvk::REAL;

namespace {

struct ScaleCase {
  REAL fmn, fmx;
  REAL lo, step, hi;
};

TEST(Scale, MarksWorkedOutByHand) {
  const std::vector<ScaleCase> cases = {
      {1.0f, 1.0f, 0.0f, 0.12f, 1.08f},      // all equal and positive: range 0..1
      {0.0f, 0.0f, 0.0f, 0.12f, 1.08f},      // all zero: range 0..1
      {0.3f, 1.7f, 0.32f, 0.16f, 1.76f},     // lowest mark above the smallest value
      {1.0f, 2501.0f, 0.0f, 300.0f, 2700.0f},
      {-5.0f, -1.0f, -5.5f, 0.5f, -1.0f},    // negative range, j lowered below x < 0
      {-3.0f, -3.0f, -3.6f, 0.4f, 0.0f},     // all equal and negative: ends at 0
      {0.0f, 600.0f, 0.0f, 80.0f, 720.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fmn << " .. " << c.fmx);
    REAL lo = -7, step = -7, hi = -7;
    EXPECT_EQ(mvk::scale(c.fmn, c.fmx, 10, lo, step, hi), 0);
    EXPECT_NEAR(lo, c.lo, 1e-4f * (1 + std::abs(c.lo)));
    EXPECT_NEAR(step, c.step, 1e-4f * c.step);
    EXPECT_NEAR(hi, c.hi, 1e-4f * (1 + std::abs(c.hi)));
  }
}

TEST(Scale, RefusedRangeLeavesOutputs) {
  for (auto [fmn, fmx, n] : {std::tuple{2.0f, 1.0f, 10}, std::tuple{0.0f, 1.0f, 1}}) {
    REAL lo = -7, step = -8, hi = -9;
    EXPECT_EQ(mvk::scale(fmn, fmx, n, lo, step, hi), 1);
    EXPECT_EQ(lo, -7);
    EXPECT_EQ(step, -8);
    EXPECT_EQ(hi, -9);
  }
}

struct XCase {
  REAL xmin, xmax;
  REAL tick;
  int nsub;
  REAL new_min, new_max;
};

TEST(Ticit, XAxisTableAndFallback) {
  const std::vector<XCase> cases = {
      {0.0f, 0.1f, 0.02f, 5, 0.0f, 0.1f},
      {0.0f, 0.5f, 0.1f, 10, 0.0f, 0.5f},
      {1900.0f, 1925.0f, 5.0f, 51, 1900.0f, 1925.0f},  // exactly 25: 51 minor intervals
      {1900.0f, 1925.5f, 10.0f, 10, 1900.0f, 1925.5f},
      {0.0f, 50.0f, 10.0f, 10, 0.0f, 50.0f},
      {0.0f, 100.0f, 20.0f, 5, 0.0f, 100.0f},
      {0.0f, 150.0f, 20.0f, 10, 0.0f, 150.0f},
      {0.0f, 500.0f, 50.0f, 5, 0.0f, 500.0f},
      {1000.0f, 2000.0f, 100.0f, 10, 1000.0f, 2000.0f},
      {0.0f, 2000.0f, 250.0f, 5, 0.0f, 2000.0f},
      {30.0f, 10.0f, 5.0f, 51, 30.0f, 10.0f},          // the range is taken as |xmax - xmin|
      {1.0f, 2501.0f, 300.0f, 5, 0.0f, 2700.0f},       // past the table: scale
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xmin << " .. " << c.xmax);
    REAL xmin = c.xmin, xmax = c.xmax, xtick = 0;
    int nxsub = 0;
    mvk::ticit_x({xmin, xmax, xtick, nxsub});
    EXPECT_FLOAT_EQ(xtick, c.tick);
    EXPECT_EQ(nxsub, c.nsub);
    EXPECT_NEAR(xmin, c.new_min, 1e-3f);
    EXPECT_NEAR(xmax, c.new_max, 1e-3f);
  }
}

struct YCase {
  REAL ymin, ymax;
  REAL new_max, tick;
  int nsub;
  REAL new_min;
};

TEST(Ticit, YAxisRaisesMaximumThenPicksStep) {
  const std::vector<YCase> cases = {
      {0.0f, 1.3f, 1.5f, 0.5f, 4, 0.0f},
      {0.0f, 1.7f, 2.0f, 0.5f, 4, 0.0f},
      {0.0f, 1.5f, 1.5f, 0.5f, 4, 0.0f},   // on a half unit: stays
      {0.0f, 2.0f, 2.5f, 1.0f, 4, 0.0f},   // on a whole unit: raised by a half
      {0.0f, 0.85f, 1.0f, 0.5f, 4, 0.0f},
      {-1.0f, -0.3f, 0.5f, 0.5f, 4, -1.0f},  // remainder keeps the sign of the maximum
      {0.0f, 3.2f, 3.5f, 1.0f, 4, 0.0f},
      {0.0f, 9.7f, 10.0f, 2.0f, 4, 0.0f},
      {0.0f, 10.0f, 15.0f, 5.0f, 5, 0.0f},
      {0.0f, 37.0f, 40.0f, 5.0f, 5, 0.0f},
      {0.0f, 80.0f, 85.0f, 10.0f, 2, 0.0f},
      {0.0f, 100.0f, 150.0f, 100.0f, 5, 0.0f},
      {0.0f, 260.0f, 300.0f, 100.0f, 5, 0.0f},
      {0.0f, 590.0f, 720.0f, 80.0f, 5, 0.0f},  // raised to 600, then scale(0, 600)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ymin << " .. " << c.ymax);
    // y and z follow the same rule; x is left as its own table set it.
    mvk::PlotStyle st;
    st.xmin = 0, st.xmax = 40, st.ymin = st.zmin = c.ymin, st.ymax = st.zmax = c.ymax;
    st.xtick = st.ytick = st.ztick = 0;
    st.nxsub = st.nysub = st.nzsub = 0;
    mvk::ticit(st);
    EXPECT_NEAR(st.ymax, c.new_max, 1e-4f * (1 + c.new_max));
    EXPECT_FLOAT_EQ(st.ytick, c.tick);
    EXPECT_EQ(st.nysub, c.nsub);
    EXPECT_FLOAT_EQ(st.ymin, c.new_min);
    EXPECT_FLOAT_EQ(st.zmax, st.ymax);
    EXPECT_FLOAT_EQ(st.zmin, st.ymin);
    EXPECT_FLOAT_EQ(st.ztick, st.ytick);
    EXPECT_EQ(st.nzsub, st.nysub);
    EXPECT_FLOAT_EQ(st.xmin, 0);
    EXPECT_FLOAT_EQ(st.xmax, 40);
    EXPECT_FLOAT_EQ(st.xtick, 10.0f);
    EXPECT_EQ(st.nxsub, 10);
  }
}

}  // namespace
