#pragma once
// Names of the engine's series files.
#include <string>

namespace mvk {

enum class FirstPassFile { data, curves, indices };

// Name suffix of a first-pass series file by index kind (iresid 1 = residuals) and power
// transform (ipower 1): "PTR" for power-transformed residuals, else "RAW".
std::string first_pass_suffix(FirstPassFile kind, int iresid, int ipower);
// The same names for the signal-free series files ("_SSF_" in place of "_STD_").
std::string signal_free_suffix(FirstPassFile kind, int iresid, int ipower);

}  // namespace mvk
