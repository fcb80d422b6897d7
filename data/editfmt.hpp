#pragma once
// Reading values with a format in edit-descriptor notation, such as (10f8.3) or (1x,9f7.2),
// as a free-format series header gives it.
#include <istream>
#include <string_view>

#include "real.hpp"

namespace mvk {

enum class EditRead { ok, bad_format, read_error, end_of_file };

// Reads n values from the next records of in, as the format lays them out: data edit
// descriptors I, F, E, D, G (with repeat counts and nested groups), X, T, TL, TR, "/", ":"
// and the scale factor P. When the format is used up before the n values, reading goes on
// with a new record from the last top-level group (or the whole format). Values that are
// read are stored in x[0..]; nothing is read when n < 1.
EditRead read_edit_format(std::istream& in, std::string_view format, REAL* x, int n);

}  // namespace mvk
