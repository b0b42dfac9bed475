/*
 * Collects the thinks of one tick, grouped by think time, and prints them when the first think
 * recorded in another tick arrives. The active flag is sampled once per tick, so a tick is
 * recorded whole or not at all.
 */
#include "dlls/entities/think/thinktimerecorder.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

ConVar sv_thinktimecheck("sv_thinktimecheck", "0", FCVAR_NONE, "Check for thinktimes all on same timestamp.");

CThinkTimeRecorder g_ThinkTimeRecorder;

void CThinkTimeRecorder::RecordThinkSlow(int tick, CBaseEntity *pEntity, float thinkTime, int nextTick)
{
	// A new tick reports the last one. The tick is kept even while inactive, so
	// that switching the check on does not split its first tick in two.
	if (tick != m_nLastTick)
	{
		// The flag still describes the finished tick here, so the report must come before the
		// records are cleared and the flag is read anew.
		if (m_bActive)
			Report();
		m_Records.clear();
		m_nLastTick = tick;
		m_bActive = sv_thinktimecheck.GetBool();
	}
	if (!m_bActive)
		return;
	// Thinks share a record only when their times are exactly equal; the first one at a time
	// creates it.
	thinkrecord_t &record = m_Records[thinkTime];
	record.m_flThinkTime = thinkTime;
	record.m_nTick = nextTick;
	record.m_Entities.push_back(EHANDLE(pEntity));
}

void CThinkTimeRecorder::Report()
{
	if (m_Records.empty())
		return;
	Msg("-----------------\nThink report frame %i\n", CurrentTick());
	for (const auto &[time, record] : m_Records)
	{
		if (record.m_Entities.empty())
			continue;
		Msg("thinktime %f, %i entities\n", record.m_flThinkTime, static_cast<int>(record.m_Entities.size()));
		for (const EHANDLE &handle : record.m_Entities)
		{
			// The entity may have gone since it was recorded; the line then shows "NULL" and zero
			// ticks. The ticks of a live one are read now, not as they stood when recorded.
			CBaseEntity *pEntity = handle.Get();
			Msg("  %p : %30s (last %5i/next %5i)\n", static_cast<void *>(pEntity),
				pEntity ? pEntity->GetClassname() : "NULL", pEntity ? pEntity->m_nLastThinkTick : 0,
				pEntity ? pEntity->m_nNextThinkTick : 0);
		}
	}
}
