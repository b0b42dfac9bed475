// The text of a stand-in record's detail from its format and numbers: each
// conversion (d, i, u, x, f, g or e, with its flags, width and precision) takes
// the next number; "%%" is a percent sign, and a conversion without a number
// left or of another letter stays as written.
#pragma once

#include <cstddef>
#include <string>

std::string FormatDetailNumbers(const char *pszFormat, const double *pflNumbers, size_t nNumbers);
