// Values read with a format in edit-descriptor notation, as a free-format series gives it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "editfmt.hpp"

using mvk::EditRead;
using mvk::REAL;

namespace {

struct Case {
  std::string format;
  std::string records;
  int n;
  EditRead status;
  std::vector<REAL> values;  // expected when ok
  std::string left;          // the records still unread afterwards
};

TEST(EditFormat, ReadsAsTheFormatSays) {
  const std::vector<Case> cases = {
      // Implied decimals without a point, a point that overrides them, blanks ignored.
      {"(3f6.2)", "   123  1.5   1 2\nnext\n", 3, EditRead::ok, {1.23f, 1.5f, 0.12f}, "next\n"},
      // A short record reads as blanks (zeros); the format is used again on a new record.
      {"(2f4.1)", "  10  20\n  30\n", 4, EditRead::ok, {1.0f, 2.0f, 3.0f, 0.0f}, ""},
      // Skips, tabs, integers and exponents.
      {"(1x,i3,t8,e8.2)", "x12     1.5E+02\n", 2, EditRead::ok, {12.0f, 150.0f}, ""},
      {"(tr2,f3.0,tl3,f2.0)", "ab123\n", 2, EditRead::ok, {123.0f, 12.0f}, ""},
      // A slash starts a new record; a repeated group is unrolled.
      {"(f3.0/f3.0)", " 1  9\n 2\n 3\n", 2, EditRead::ok, {1.0f, 2.0f}, " 3\n"},
      {"(2(f2.0,1x))", "1  2  3\n4 5\n", 3, EditRead::ok, {1.0f, 2.0f, 4.0f}, ""},
      // Reversion goes back to the last top-level group, not to the start.
      {"(f2.0,(f3.0))", " 1 20\n 30 40\n", 3, EditRead::ok, {1.0f, 20.0f, 30.0f}, ""},
      // A scale factor applies to fields without an exponent.
      {"(1p,2f5.0)", "  1501.0e2\n", 2, EditRead::ok, {15.0f, 100.0f}, ""},
      // Upper case and blanks inside the format.
      {"( 2F5.1 )", "  1.5  2.5\n", 2, EditRead::ok, {1.5f, 2.5f}, ""},
      // Nothing to read.
      {"(f5.1)", "a\n", 0, EditRead::ok, {}, "a\n"},
      // Failures.
      {"(f5.1)", "  1.5\n", 2, EditRead::end_of_file, {}, ""},
      {"(f5.1)", "  x.5\n", 1, EditRead::read_error, {}, ""},
      // Values beyond the single-precision range, found once narrowed; the largest float reads.
      {"(f6.1)", "1.0D40\n", 1, EditRead::read_error, {}, ""},
      {"(2f7.1)", "    1.5 3.5e38\n", 2, EditRead::read_error, {}, ""},
      {"(e13.0)", "3.4028235e38\n", 1, EditRead::ok, {3.4028234663852886e38f}, ""},
      {"(f5)", "  1.5\n", 1, EditRead::bad_format, {}, ""},
      {"(f5.1", "  1.5\n", 1, EditRead::bad_format, {}, ""},
      {"(5x)", "  1.5\n", 1, EditRead::bad_format, {}, ""},
      {"(f2.0,(3x))", " 1\n", 2, EditRead::bad_format, {}, ""},
      {"('ab',f5.1)", "  1.5\n", 1, EditRead::bad_format, {}, ""},
      {"(a5)", "  1.5\n", 1, EditRead::bad_format, {}, ""},
      {"(9999999f5.1)", "  1.5\n", 1, EditRead::bad_format, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format + " on [" + c.records + "]");
    std::istringstream in(c.records);
    std::vector<REAL> x(static_cast<std::size_t>(c.n > 0 ? c.n : 1), -1.0f);
    EXPECT_EQ(mvk::read_edit_format(in, c.format, x.data(), c.n), c.status);
    if (c.status != EditRead::ok) continue;
    for (std::size_t k = 0; k < c.values.size(); ++k) EXPECT_FLOAT_EQ(x[k], c.values[k]) << k;
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, c.left);
  }
}

}  // namespace
