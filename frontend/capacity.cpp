/*
 * Builds the messages the layout readers write through ErrorLines when a series breaks a build
 * capacity: too many series, too many values, years outside kFirstYear..kLastYear, or a data-set
 * span beyond maxyrs. The two checks return true when the series fits and write lines only when it
 * does not.
 */
#include "capacity.hpp"

#include "fmtio.hpp"

namespace mvk {

std::string series_label(const std::string& id, int k) {
  return "series " + fmt::rtrim(fmt::A(id, 8)) + " (number " + std::to_string(k) + ")";
}

void too_many_series(ErrorLines& errors, const SeriesData& d, const std::string& id, int k) {
  errors.blank();
  errors.put(" ERROR: too many series: this program holds at most " +
             std::to_string(d.maxser - 1) + " series;");
  errors.put("        " + series_label(id, k) + " does not fit.");
}

void too_long(ErrorLines& errors, const SeriesData& d, const std::string& id, int k) {
  errors.blank();
  errors.put(" ERROR: " + series_label(id, k) + " has more than " + std::to_string(d.maxyrs) +
             " values,");
  errors.put("        the longest series this program holds.");
}

bool years_fit(ErrorLines& errors, const std::string& id, int k, int first, int n) {
  // Computed in long long so that first + n - 1 cannot overflow int for extreme values. With n < 1
  // only the first year is checked: first 1950 with n 0 passes on 1950 alone.
  const long long last = static_cast<long long>(first) + n - 1;
  if (year_in_range(first) && (n < 1 || year_in_range(last))) return true;
  errors.blank();
  errors.put(" ERROR: " + series_label(id, k) + " has years outside those this program holds");
  errors.put("        (" + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) +
             "): first year " + std::to_string(first) + ", " + std::to_string(n) + " values.");
  return false;
}

bool span_fits(ErrorLines& errors, const SeriesData& d, const SpanTrack& kept,
               const std::string& id, int k, int first, int last) {
  // The fold goes into a copy, so the caller's tracker is untouched when the series is refused.
  // For example, kept 1800..1950 plus 1940..2010 gives a span of 211, which is refused when maxyrs
  // is 200.
  SpanTrack t = kept;
  t.fold(first, last);
  if (t.span <= d.maxyrs) return true;
  errors.blank();
  errors.put(" ERROR: with " + series_label(id, k) + " the data set spans " +
             std::to_string(t.span) + " years (" + std::to_string(t.first) + " to " +
             std::to_string(t.last) + "),");
  errors.put("        more than the " + std::to_string(d.maxyrs) + " years this program holds.");
  return false;
}

}  // namespace mvk
