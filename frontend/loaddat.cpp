#include "loaddat.hpp"

namespace mvk {

// Placeholder until the readers exist: reads nothing.
int loaddat(Console&, const Build&, SeriesData& d, std::ifstream&, const std::string&) {
  d.ns = 0;
  return 0;
}

}  // namespace mvk
