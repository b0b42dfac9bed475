// ResponseContext_t: one name/value fact an entity carries for the response
// system, set from the level ("ResponseContext") and by the context inputs.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"

struct ResponseContext_t
{
	CLASS_ALIASES_ROOT(ResponseContext_t);
	DATADESC_DECLARE();
	ResponseContext_t() = default;
	ResponseContext_t(string_t iszName, string_t iszValue) : m_iszName(iszName), m_iszValue(iszValue) {}
	virtual ~ResponseContext_t() = default;

	string_t m_iszName;
	string_t m_iszValue;
};

class ISaveRestoreOps;
// The save operations of an entity's list of response contexts.
ISaveRestoreOps *ResponseContextsSaveDataOps();
