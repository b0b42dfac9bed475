/*
 * Creates a flame for a target entity, then follows that target from a repeating think until the
 * target is gone or the end time is reached. The end time is absolute, so calling SetLifetime
 * after Create replaces the default.
 */
#include "dlls/entities/effects/entityflame.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"

#include <algorithm>

ENTITY_FACTORY(entityflame, CEntityFlame);

DATADESC_BEGIN(CEntityFlame)
	DATADESC_MEMBER(m_hTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_flEndTime, FIELD_TIME),
	DATADESC_MEMBER(m_bUseHitboxes, FIELD_BOOLEAN),
	DATADESC_THINK(FlameThink),
DATADESC_END(CEntityFlame)

CEntityFlame *CEntityFlame::Create(CBaseEntity *pTarget, bool bUseHitboxes)
{
	if (!pTarget)
		return nullptr;
	auto *pFlame = static_cast<CEntityFlame *>(CreateEntityByName("entityflame"));
	if (!pFlame)
		return nullptr;
	const Vector extent = pTarget->CollisionProp()->OBBSize();
	pFlame->m_hTarget = pTarget;
	pFlame->m_bUseHitboxes = bUseHitboxes;
	// Extents of 10, 12 and 72 give size 72, while 4, 4 and 8 give the minimum of 16.
	pFlame->SetSize(std::max({extent.x, extent.y, extent.z, MIN_SIZE}));
	pFlame->SetAbsOrigin(pTarget->GetAbsOrigin());
	pFlame->SetLifetime(DEFAULT_LIFETIME);
	DispatchSpawn(pFlame);
	pFlame->SetThink(&CEntityFlame::FlameThink);
	pFlame->SetNextThink(CurrentTime() + THINK_INTERVAL);
	return pFlame;
}

void CEntityFlame::SetLifetime(float seconds)
{
	m_flEndTime = CurrentTime() + seconds;
}

void CEntityFlame::FlameThink()
{
	CBaseEntity *pTarget = m_hTarget.Get();
	if (!pTarget)
	{
		UTIL_Remove(this);
		return;
	}
	// Checked only when thinking, so the flame can outlast its end time by up to about one
	// interval.
	if (CurrentTime() >= m_flEndTime)
	{
		if (CBaseAnimating *pAnimating = pTarget->GetBaseAnimating())
			pAnimating->StopBurning();
		// Cleared only if the slot still holds this flame, so another effect stored there since is
		// kept.
		if (pTarget->GetEffectEntity() == this)
			pTarget->SetEffectEntity(nullptr);
		UTIL_Remove(this);
		return;
	}
	SetAbsOrigin(pTarget->GetAbsOrigin());
	SetNextThink(CurrentTime() + THINK_INTERVAL);
}
