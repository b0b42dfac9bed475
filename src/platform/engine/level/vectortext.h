// Vectors written as text in level and model files: three numbers separated by spaces.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>

// Reads exactly three finite numbers; false for anything else.
bool ParseVectorText(const char *pszText, Vector &out);
std::string FormatVectorText(const Vector &v);
