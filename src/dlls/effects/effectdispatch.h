// Named client effects: an effect record and its dispatch. Until the client's
// effect messages exist the dispatch keeps each effect it was asked to send, in
// order, where the server's own checks can read it.
#pragma once

#include "game_shared/effectdata.h"

#include <string>
#include <vector>

struct dispatchedeffect_t
{
	std::string m_strName;
	CEffectData m_data;
};

// Sends the named effect to the players whose audible set holds m_vOrigin.
void DispatchEffect(const char *pszName, const CEffectData &data);

// The effects sent so far, oldest first, and their clearing.
const std::vector<dispatchedeffect_t> &DispatchedEffects();
void ClearDispatchedEffects();
