// Named client effects played at once on the client (impacts, splashes,
// tracers) by the code the client predicts. First form: the effects are not
// drawn yet; each one asked for is kept, in order, with its record.
#pragma once

#include "game_shared/effectdata.h"

#include <string>
#include <vector>

struct dispatchedeffect_t
{
	std::string m_strName;
	CEffectData m_data;
};

// Plays the named effect with the record; a null name plays nothing.
void DispatchEffect(const char *pszName, const CEffectData &data);

// The effects played so far, oldest first, and their clearing.
const std::vector<dispatchedeffect_t> &DispatchedEffects();
void ClearDispatchedEffects();
