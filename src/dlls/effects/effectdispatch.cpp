/*
 * Collects dispatched effects in one function-local list, created on first use and growing until
 * it is cleared.
 */
#include "dlls/effects/effectdispatch.h"

namespace
{
std::vector<dispatchedeffect_t> &SentEffects()
{
	static std::vector<dispatchedeffect_t> s_Effects;
	return s_Effects;
}
} // namespace

void DispatchEffect(const char *pszName, const CEffectData &data)
{
	SentEffects().push_back({pszName, data});
}

const std::vector<dispatchedeffect_t> &DispatchedEffects()
{
	return SentEffects();
}

void ClearDispatchedEffects()
{
	SentEffects().clear();
}
