/*
 * Decides, entity by entity, whether an NPC's movement trace can be stopped. The constructor
 * records the prober and works out once whether it takes part in any disabled collision pair.
 * ShouldHitEntity then runs a series of exemptions, and an entity that none of them lets through
 * is judged by CTraceFilterSimple.
 */
#include "dlls/ai/navigation/ai_tracefilternav.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collisionpairs.h"
#include "game_shared/datadesc/datadesc.h"
#include "qstdlib/strtools.h"

namespace
{
// The brush's "excludednpc" key: the class of NPCs that move through it. Read
// through the brush's data description, as the key was given.
string_t NavExcludedClassOf(const CBaseEntity *pBrush)
{
	// Starts at the brush's own class and climbs through its base classes, so an inherited key is
	// found too.
	for (const datadescmap_t *pMap = pBrush->GetDataDescMap(); pMap; pMap = pMap->m_pBaseMap)
	{
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			const fielddesc_t &field = pMap->m_pEntries[i];
			if ((field.m_nFlags & FIELDFLAG_KEY) && field.m_nFieldType == FIELD_STRING && field.m_pszExternalName &&
				Q_stricmp(field.m_pszExternalName, "excludednpc") == 0)
				return *reinterpret_cast<const string_t *>(reinterpret_cast<const char *>(pBrush) + field.m_nOffset);
		}
	}
	// No class in the chain declares the key.
	return STRING_NONE;
}
} // namespace

CTraceFilterNav::CTraceFilterNav(CAI_BaseNPC *pProber, bool bIgnoreTransients, string_t iszBrushClassName,
								 int collisionGroup)
	: CTraceFilterSimple(pProber, collisionGroup), m_pProber(pProber), m_iszBrushClassName(iszBrushClassName),
	  m_bIgnoreTransients(bIgnoreTransients), m_bCheckCollisionPairs(pProber && PhysEntityInExcludedPair(pProber))
{
}

bool CTraceFilterNav::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	if (pEntity && m_pProber)
	{
		if (pEntity == m_pProber)
			return false;
		// The class name is compared first, so the walk through the data description is made for
		// matching brushes only.
		if (pEntity->m_iClassname == m_iszBrushClassName && NavExcludedClassOf(pEntity) == m_pProber->m_iClassname)
			return false;
		if (m_bIgnoreTransients && (pEntity->IsPlayer() || pEntity->IsNPC()))
			return false;
		if (pEntity->IsPlayer() && m_pProber->IsInScriptedActivity())
			return false;
		// An ignore time of 0 is none, even on a clock that has not started.
		if (pEntity->m_flNavIgnoreUntilTime > 0.0f && CurrentTime() <= pEntity->m_flNavIgnoreUntilTime)
			return false;
		// The pair lookup is skipped when the constructor found the prober in no pair.
		if (m_bCheckCollisionPairs && PhysEntityCollisionsAreDisabled(m_pProber, pEntity))
			return false;
	}
	return CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask);
}
