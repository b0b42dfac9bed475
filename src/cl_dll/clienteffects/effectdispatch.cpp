/*
 * Appends each named request to one function-local vector; the reference handed out sees later
 * additions and is emptied by the clear.
 */
#include "cl_dll/clienteffects/effectdispatch.h"

namespace
{
std::vector<dispatchedeffect_t> &PlayedEffects()
{
	static std::vector<dispatchedeffect_t> s_Effects;
	return s_Effects;
}
} // namespace

void DispatchEffect(const char *pszName, const CEffectData &data)
{
	if (pszName)
		PlayedEffects().push_back({pszName, data});
}

const std::vector<dispatchedeffect_t> &DispatchedEffects()
{
	return PlayedEffects();
}

void ClearDispatchedEffects()
{
	PlayedEffects().clear();
}
