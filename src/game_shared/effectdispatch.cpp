/*
 * Builds a recipient filter from an effect's origin and hands it with the record to the library's
 * temporary-entity system. The build picks one of two versions: the client's puts each request in
 * its kept list before playing it, while the server's drops the effect when g_TempEnts is not set.
 */
#include "game_shared/effectdispatch.h"

#ifdef CLIENT_DLL
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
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
	// Checked before the record is built, since a std::string must not be made from null.
	if (!pszName)
		return;
	KeepRecord(KeptEffects(), dispatchedeffect_t{pszName, data});
	CPASFilter filter(data.m_vOrigin);
	TempEntsSystem().DispatchEffect(filter, 0.0f, data.m_vOrigin, pszName, data);
}

void DispatchEffects(const char *pszName, std::span<const CEffectData> records)
{
	// A run of three records is kept as three effects, each with its own filter.
	for (const CEffectData &data : records)
		DispatchEffect(pszName, data);
}

const std::vector<dispatchedeffect_t> &DispatchedEffects()
{
	return KeptEffects();
}

void ClearDispatchedEffects()
{
	KeptEffects().clear();
}
#else
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/gameinterface/recipientfilter.h"

void DispatchEffect(const char *pszName, const CEffectData &data)
{
	if (!pszName || !g_TempEnts)
		return;
	CPASFilter filter(data.m_vOrigin);
	g_TempEnts->DispatchEffect(filter, 0.0f, data.m_vOrigin, pszName, data);
}

void DispatchEffects(const char *pszName, std::span<const CEffectData> records)
{
	if (pszName && g_TempEnts)
		g_TempEnts->DispatchEffects(pszName, records);
}
#endif
