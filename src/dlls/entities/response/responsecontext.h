// ResponseContext_t: one name/value fact an entity carries for the response
// system, set from the level ("ResponseContext") and by the context inputs.
#pragma once

#include "interfaces/string_t.h"

struct ResponseContext_t
{
	string_t m_iszName;
	string_t m_iszValue;
};
