#include "game_shared/effectdispatch.h"

#include "game_shared/keptrecords.h"

namespace
{
std::vector<dispatchedeffect_t> &KeptEffects()
{
	static std::vector<dispatchedeffect_t> s_Effects;
	return s_Effects;
}
} // namespace

void DispatchEffect(const char *pszName, const CEffectData &data)
{
	if (pszName)
		KeepRecord(KeptEffects(), dispatchedeffect_t{pszName, data});
}

const std::vector<dispatchedeffect_t> &DispatchedEffects()
{
	return KeptEffects();
}

void ClearDispatchedEffects()
{
	KeptEffects().clear();
}
