/*
 * Creates dissolve effects, copies them from one entity to another and keeps them at their
 * target's position. Create fills in the effect, spawns it and starts its repeating think.
 * CreateFrom finds the effect on a source entity and feeds its settings back into Create, so both
 * routes give the same kind of running effect.
 */
#include "dlls/entities/effects/entitydissolve.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"

ENTITY_FACTORY(env_entity_dissolver, CEntityDissolve);

DATADESC_BEGIN(CEntityDissolve)
	DATADESC_MEMBER(m_hTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_iszMaterialName, FIELD_STRING),
	DATADESC_MEMBER(m_flStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_nDissolveType, FIELD_INTEGER),
	DATADESC_THINK(DissolveThink),
DATADESC_END(CEntityDissolve)

CEntityDissolve *CEntityDissolve::Create(CBaseEntity *pTarget, const char *pszMaterialName, float flStartTime,
										 int dissolveType, bool *)
{
	if (!pTarget)
		return nullptr;
	// The cast relies on the factory registration above, which ties this class name to
	// CEntityDissolve.
	auto *pDissolve = static_cast<CEntityDissolve *>(CreateEntityByName("env_entity_dissolver"));
	if (!pDissolve)
		return nullptr;
	const bool hasMaterial = pszMaterialName && *pszMaterialName;
	pDissolve->m_hTarget = pTarget;
	pDissolve->m_iszMaterialName = AllocPooledString(hasMaterial ? pszMaterialName : DEFAULT_MATERIAL);
	pDissolve->m_flStartTime = flStartTime;
	pDissolve->m_nDissolveType = dissolveType;
	pDissolve->SetAbsOrigin(pTarget->GetAbsOrigin());
	DispatchSpawn(pDissolve);
	pDissolve->SetThink(&CEntityDissolve::DissolveThink);
	pDissolve->SetNextThink(CurrentTime() + THINK_INTERVAL);
	return pDissolve;
}

namespace
{
CEntityDissolve *EntityDissolveOfSource(CBaseEntity *pSource)
{
	for (CBaseEntity *pChild = pSource->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
	{
		if (auto *pDissolve = dynamic_cast<CEntityDissolve *>(pChild))
			return pDissolve;
	}
	// Reached when no move child is a dissolve effect; the cast gives null if the effect entity is
	// of another kind, such as a flame.
	return dynamic_cast<CEntityDissolve *>(pSource->GetEffectEntity());
}
} // namespace

CEntityDissolve *CEntityDissolve::CreateFrom(CBaseEntity *pTarget, CBaseEntity *pSource)
{
	CEntityDissolve *pSourceDissolve = pSource ? EntityDissolveOfSource(pSource) : nullptr;
	if (!pSourceDissolve)
		return nullptr;
	// The original start time is passed on, not the current time: a source that began at 10.0 and
	// is copied at 10.5 gives an effect already half a second in.
	return Create(pTarget, pSourceDissolve->GetMaterialName(), pSourceDissolve->m_flStartTime,
				  pSourceDissolve->m_nDissolveType, nullptr);
}

CEntityDissolve *CopyEntityDissolver(CBaseEntity *pNewEntity, CBaseEntity *pSource)
{
	return CEntityDissolve::CreateFrom(pNewEntity, pSource);
}

void CEntityDissolve::DissolveThink()
{
	CBaseEntity *pTarget = m_hTarget.Get();
	if (!pTarget)
	{
		UTIL_Remove(this);
		return;
	}
	SetAbsOrigin(pTarget->GetAbsOrigin());
	// Booked again on each run, since following stops without a next think.
	SetNextThink(CurrentTime() + THINK_INTERVAL);
}
