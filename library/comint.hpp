#pragma once
// Optimum common interval of a data set, shown on the screen: the period that holds the
// most rings (series covering the whole period times its length).
#include <string>
#include <vector>

#include "console.hpp"

namespace mvk {

// Smallest and largest of v(1..n), scanning from v(1).
int minimum(const int* v, int n);
int maximum(const int* v, int n);

// f: first years, id: series ids, n: lengths of series 1..ns. maxyrs is the build's year
// capacity (it enters the sort keys); limit the largest number of series accepted. Both
// come from the build.
void comint(Console& con, const std::vector<int>& f, const std::vector<std::string>& id,
            const std::vector<int>& n, int ns, int maxyrs, int limit);

}  // namespace mvk
