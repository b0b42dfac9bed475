// Named client effects (impacts, splashes, tracers, blood) and their dispatch:
// the server sends each to the players who can hear its origin, as the
// "EffectDispatch" temporary entity; the client plays them at once while it
// predicts, through its temporary-entity system (suppressed in a repeated
// prediction run or without a local player) and then by name. The client also
// keeps each one asked for, played or not, in order, where its own checks can
// read it: most named effects are not drawn yet.
#pragma once

#include "game_shared/effectdata.h"

#include <span>
#include <string>
#include <vector>

// The named effect with the record; a null name dispatches nothing.
void DispatchEffect(const char *pszName, const CEffectData &data);
// The named effect with each record in turn, as DispatchEffect with each would
// do; where the players who hear an effect do not depend on its origin, they
// are found once for the run.
void DispatchEffects(const char *pszName, std::span<const CEffectData> records);

#ifdef CLIENT_DLL
struct dispatchedeffect_t
{
	std::string m_strName;
	CEffectData m_data;
};

// The effects dispatched so far, oldest first, and their clearing.
const std::vector<dispatchedeffect_t> &DispatchedEffects();
void ClearDispatchedEffects();
#endif
