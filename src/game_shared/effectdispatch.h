// Named client effects (impacts, splashes, tracers, blood) and their dispatch:
// the server sends them, the client plays them at once while it predicts.
// First form in both libraries: the effects are neither sent nor drawn yet;
// each one asked for is kept, in order, where the library's own checks can
// read it.
#pragma once

#include "game_shared/effectdata.h"

#include <string>
#include <vector>

struct dispatchedeffect_t
{
	std::string m_strName;
	CEffectData m_data;
};

// The named effect with the record (on the server, to the players whose
// audible set holds m_vOrigin); a null name dispatches nothing.
void DispatchEffect(const char *pszName, const CEffectData &data);

// The effects dispatched so far, oldest first, and their clearing.
const std::vector<dispatchedeffect_t> &DispatchedEffects();
void ClearDispatchedEffects();
