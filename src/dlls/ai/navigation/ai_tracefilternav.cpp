#include "dlls/ai/navigation/ai_tracefilternav.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/world/brushes/funcbrush.h"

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
		if (pEntity->m_iClassname == m_iszBrushClassName)
		{
			const CFuncBrush *pBrush = dynamic_cast<const CFuncBrush *>(pEntity);
			if (pBrush && pBrush->m_iszExcludedClass == m_pProber->m_iClassname)
				return false;
		}
		if (m_bIgnoreTransients && (pEntity->IsPlayer() || pEntity->IsNPC()))
			return false;
		if (pEntity->IsPlayer() && m_pProber->IsInScriptedActivity())
			return false;
		if (CurrentTime() <= pEntity->m_flNavIgnoreUntilTime)
			return false;
		if (m_bCheckCollisionPairs && PhysEntityCollisionsAreDisabled(m_pProber, pEntity))
			return false;
	}
	return CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask);
}
