// The text that describes a studio model until models have a format of their own:
// one block of keys, "mins" and "maxs" giving the model's bounds, e.g.
//   { "mins" "-16 -16 0" "maxs" "16 16 32" }
// Keys it does not know are left for later kinds of model data.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <string_view>

struct StudioModelDesc_t
{
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
};

// False with the line and reason of the first fault.
bool ParseStudioModelDesc(std::string_view text, StudioModelDesc_t &desc, int &errorLine, std::string &error);
