/*
 * Shakes a ragdoll with random forces, and with electric arcs when flagged, through an entity that
 * follows it as a move child. Create attaches the entity and sets its times before spawning it;
 * Spawn then starts BoogieThink for the pushes and the end by time, and ZapThink for the arcs.
 * Both look the ragdoll up through the move parent on each run, so no pointer to it is kept. The
 * suppression count, raised and lowered through the two free functions at the end, holds back the
 * effects of both.
 */
#include "dlls/physics/ragdolls/ragdollboogie.h"

#include "dlls/effects/teslahitboxes.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/ragdolls/ragdollprop.h"
#include "game_shared/physics/ragdoll.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqphysicsobject.h"
#include "qstdlib/random.h"

#include <vector>

namespace
{
constexpr const char *BOOGIE_ZAP_CONTEXT = "ZapContext";
constexpr float BOOGIE_FIRST_THINK_DELAY = 0.01f;
constexpr float BOOGIE_THINK_MIN = 0.1f;
constexpr float BOOGIE_THINK_MAX = 0.2f;
constexpr float BOOGIE_ZAP_MIN = 0.1f;
constexpr float BOOGIE_ZAP_MAX = 0.3f;
constexpr float BOOGIE_ZAP_MAGNITUDE = 4.0f;
constexpr float BOOGIE_ZAP_SCALE_NARROW = 1.0f;
constexpr float BOOGIE_ZAP_SCALE_WIDE = 2.0f;

// The dances following the entity.
std::vector<CRagdollBoogie *> BoogiesOn(CBaseEntity *pEntity)
{
	// Collected into a list of its own, because AttachToEntity unlinks dances from the child list
	// while it goes through the result.
	std::vector<CRagdollBoogie *> boogies;
	for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
	{
		if (auto *pBoogie = dynamic_cast<CRagdollBoogie *>(pChild))
			boogies.push_back(pBoogie);
	}
	return boogies;
}

// Whether the animated entity's model has hitboxes in its current set.
bool HasHitboxes(CBaseAnimating *pAnimating)
{
	const StudioHeader_t *pModel = pAnimating->GetStudioHeader();
	if (!pModel)
		return false;
	const int set = pAnimating->GetHitboxSet();
	return set >= 0 && set < pModel->m_nHitboxSets && pModel->HitboxSet(set).m_nHitboxes > 0;
}
} // namespace

ENTITY_FACTORY(env_ragdoll_boogie, CRagdollBoogie);

DATADESC_BEGIN(CRagdollBoogie)
	DATADESC_MEMBER(m_flStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_flBoogieLength, FIELD_FLOAT),
	DATADESC_MEMBER(m_flMagnitude, FIELD_FLOAT),
	DATADESC_THINK(BoogieThink),
	DATADESC_THINK(ZapThink),
DATADESC_END(CRagdollBoogie)

CRagdollBoogie *CRagdollBoogie::Create(CBaseEntity *pTarget, float magnitude, float startTime, float length,
									   int spawnFlags)
{
	// A null target fails this cast as well, so nothing is created for it.
	if (!dynamic_cast<CRagdollProp *>(pTarget))
		return nullptr;
	auto *pBoogie = static_cast<CRagdollBoogie *>(CreateEntityByName("env_ragdoll_boogie"));
	if (!pBoogie)
		return nullptr;
	pBoogie->AddSpawnFlags(spawnFlags);
	pBoogie->AttachToEntity(pTarget);
	pBoogie->m_flStartTime = startTime;
	pBoogie->m_flBoogieLength = length;
	pBoogie->m_flMagnitude = magnitude;
	DispatchSpawn(pBoogie);
	return pBoogie;
}

void CRagdollBoogie::AttachToEntity(CBaseEntity *pTarget)
{
	m_nSuppressionCount = 0;
	for (CRagdollBoogie *pOld : BoogiesOn(pTarget))
	{
		if (pOld == this)
			continue;
		// Without taking over the count, a dance started on a suppressed ragdoll would push at
		// once.
		m_nSuppressionCount = pOld->m_nSuppressionCount;
		// Unlinked here because the removal may wait for the frame's end, and BoogiesOn would go
		// on finding the old dance until then.
		pOld->StopFollowingEntity();
		UTIL_Remove(pOld);
	}
	FollowEntity(pTarget);
}

void CRagdollBoogie::Spawn()
{
	BaseClass::Spawn();
	SetThink(&CRagdollBoogie::BoogieThink);
	SetNextThink(CurrentTime() + BOOGIE_FIRST_THINK_DELAY);
	// The arcs think under a context of their own, so that scheduling them leaves the main think
	// and its time alone.
	if (HasSpawnFlags(SF_RAGDOLL_BOOGIE_ELECTRICAL))
		SetThink(&CRagdollBoogie::ZapThink, CurrentTime() + RandomFloat(BOOGIE_ZAP_MIN, BOOGIE_ZAP_MAX),
				 BOOGIE_ZAP_CONTEXT);
}

bool CRagdollBoogie::IsOver() const
{
	// With a start time of 10 and a length of 5 this becomes true at 15; with a length of 0 it
	// never does.
	return m_flBoogieLength != 0.0f && CurrentTime() - m_flStartTime >= m_flBoogieLength;
}

void CRagdollBoogie::BoogieThink()
{
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(GetMoveParent());
	if (!pRagdoll)
	{
		UTIL_Remove(this);
		return;
	}

	if (m_flBoogieLength != 0.0f)
	{
		const float elapsed = CurrentTime() - m_flStartTime;
		if (elapsed >= m_flBoogieLength)
		{
			// When suppressed, the dance stays but this think is not scheduled again;
			// DecrementSuppressionCount removes it once the count is back at 0.
			if (m_nSuppressionCount == 0)
				UTIL_Remove(this);
			return;
		}
		// The start time is still ahead, so only the next check is scheduled and nothing is
		// pushed.
		if (elapsed < 0.0f)
		{
			SetNextThink(CurrentTime() + RandomFloat(BOOGIE_THINK_MIN, BOOGIE_THINK_MAX));
			return;
		}
	}

	if (m_nSuppressionCount == 0)
	{
		const RagdollObjectList &ragdoll = pRagdoll->GetRagdoll();
		for (int i = 0; i < ragdoll.listCount; ++i)
		{
			IPhysicsObject *pObject = ragdoll.list[i].pObject;
			if (!pObject)
				continue;
			// Scaling by mass gives light and heavy elements the same range of velocity change: at
			// magnitude 100 a mass of 20 gets between -2000 and 2000 on each axis.
			const float limit = pObject->GetMass() * m_flMagnitude;
			const Vector force(RandomFloat(-limit, limit), RandomFloat(-limit, limit), RandomFloat(-limit, limit));
			pObject->ApplyForceCenter(force);
		}
	}
	SetNextThink(CurrentTime() + RandomFloat(BOOGIE_THINK_MIN, BOOGIE_THINK_MAX));
}

void CRagdollBoogie::ZapThink()
{
	auto *pAnimating = dynamic_cast<CBaseAnimating *>(GetMoveParent());
	// Returning without a new think time ends the arcs for good, while BoogieThink carries on by
	// itself.
	if (!pAnimating || !HasHitboxes(pAnimating))
		return;
	if (m_nSuppressionCount == 0)
	{
		const float scale =
			HasSpawnFlags(SF_RAGDOLL_BOOGIE_ELECTRICAL_NARROW_BEAM) ? BOOGIE_ZAP_SCALE_NARROW : BOOGIE_ZAP_SCALE_WIDE;
		DispatchTeslaHitboxes(pAnimating, BOOGIE_ZAP_MAGNITUDE, scale);
	}
	// Scheduled even while suppressed, so that the arcs come back once the count drops to 0.
	SetNextThink(CurrentTime() + RandomFloat(BOOGIE_ZAP_MIN, BOOGIE_ZAP_MAX), BOOGIE_ZAP_CONTEXT);
}

void CRagdollBoogie::DecrementSuppressionCount()
{
	--m_nSuppressionCount;
	if (m_nSuppressionCount > 0)
		return;
	// Both thinks test for exactly 0, so a count left at -1 by an unmatched release would silence
	// the dance.
	m_nSuppressionCount = 0;
	if (IsOver())
		UTIL_Remove(this);
}

void IncrementBoogieSuppression(CBaseEntity *pEntity)
{
	for (CRagdollBoogie *pBoogie : BoogiesOn(pEntity))
		pBoogie->IncrementSuppressionCount();
}

void DecrementBoogieSuppression(CBaseEntity *pEntity)
{
	for (CRagdollBoogie *pBoogie : BoogiesOn(pEntity))
		pBoogie->DecrementSuppressionCount();
}
