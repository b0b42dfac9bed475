/*
 * Decides for each entity a trace meets whether the trace stops there. The simple filter joins
 * three sets of rules: the pass entity and its owner relations, the contents mask against the kind
 * of entity, and the collision groups. The filters derived from it add refusals of their own and
 * otherwise keep the base answer, so they can only make a trace hit less. Handles are first
 * resolved to entities; a static prop resolves to null, which the standard rules accept and the
 * water filter refuses. Filters hold plain pointers and must not outlive what these point to.
 */
#include "dlls/entities/util/tracefilters.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/physics/collisionpairs.h"
#include "interfaces/contents.h"
#include "game_shared/rendermodes.h"
#include "interfaces/istaticpropmgrserver.h"

#include <algorithm>

bool UTIL_IsStaticProp(IHandleEntity *pHandleEntity)
{
	return pHandleEntity && g_pStaticPropMgr && g_pStaticPropMgr->IsStaticProp(pHandleEntity);
}

CBaseEntity *UTIL_EntityFromHandle(IHandleEntity *pHandleEntity)
{
	// The cast below assumes an IServerUnknown, so static props have to be turned away before it.
	if (!pHandleEntity || UTIL_IsStaticProp(pHandleEntity))
		return nullptr;
	return static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity();
}

bool StandardFilterRules(IHandleEntity *pHandleEntity, int contentsMask)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	if (!pEntity)
		return true;

	const SolidType_t solid = pEntity->CollisionProp()->GetSolid();
	// Whatever is not a solid brush model is treated as a creature and can be hit only when the
	// mask includes CONTENTS_CREATURE.
	const bool brushSolid = UTIL_IsBrushModel(pEntity) && (solid == SOLIDTYPE_BRUSH || solid == SOLIDTYPE_PHYSICS);
	if (!brushSolid && !(contentsMask & CONTENTS_CREATURE))
		return false;
	// An entity drawn in any other than the normal mode is treated like a window: a mask without
	// CONTENTS_WINDOW goes through it.
	if (!(contentsMask & CONTENTS_WINDOW) && pEntity->m_nRenderMode != RENDERMODE_NORMAL)
		return false;
	if (!(contentsMask & CONTENTS_MOVEABLE) && pEntity->GetMoveType() == MOVETYPE_PUSH)
		return false;
	return true;
}

bool PassServerEntityFilter(IHandleEntity *pTouch, IHandleEntity *pPass)
{
	if (!pPass)
		return true;
	if (pTouch == pPass)
		return false;
	CBaseEntity *pTouchEntity = UTIL_EntityFromHandle(pTouch);
	CBaseEntity *pPassEntity = UTIL_EntityFromHandle(pPass);
	if (!pTouchEntity || !pPassEntity)
		return true;
	// Ownership counts in both directions: a trace for a projectile passes its owner, and a trace
	// for the owner passes the projectile. Two entities that merely share an owner still hit each
	// other.
	return pTouchEntity->GetOwnerEntity() != pPassEntity && pPassEntity->GetOwnerEntity() != pTouchEntity;
}

bool UTIL_EntityHasMatchingRootParent(CBaseEntity *pRootParent, CBaseEntity *pEntity)
{
	if (!pRootParent || !pEntity)
		return false;
	if (pEntity->GetRootMoveParent() == pRootParent)
		return true;
	// An entity outside the hierarchy also matches when its direct owner belongs to it; the
	// owner's own owner is not followed.
	CBaseEntity *pOwner = pEntity->GetOwnerEntity();
	return pOwner && pOwner->GetRootMoveParent() == pRootParent;
}

CTraceFilterSimple::CTraceFilterSimple(const IHandleEntity *pPassEntity, int collisionGroup)
	: m_pPassEntity(pPassEntity), m_nCollisionGroup(collisionGroup)
{
}

namespace
{
// The simple filter's rules for an entity other than its pass entity; kept
// out of the filter, so that a trace meeting its own entity skips its frame.
// It takes the filter's arguments in the filter's order: the filter jumps to
// it as they came.
[[gnu::noinline]] bool PassesSimpleFilter(const CTraceFilterSimple &filter, IHandleEntity *pHandleEntity,
										  int contentsMask)
{
	const IHandleEntity *pPassEntity = filter.GetPassEntity();
	if (pPassEntity && !PassServerEntityFilter(pHandleEntity, const_cast<IHandleEntity *>(pPassEntity)))
		return false;
	if (!StandardFilterRules(pHandleEntity, contentsMask))
		return false;
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	// A static prop that got this far is a hit, as it has no collision group to compare.
	if (!pEntity)
		return true;
	const int collisionGroup = filter.GetCollisionGroup();
	// The entity may refuse first, then the game rules compare the two groups. While no game rules
	// exist, the entity's answer stands.
	if (!pEntity->ShouldCollide(collisionGroup, contentsMask))
		return false;
	return !g_pGameRules || g_pGameRules->ShouldCollide(collisionGroup, pEntity->GetCollisionGroup());
}
} // namespace

// The pass entity first: it is the cheaper test and most often the one that
// answers (a body's own traces meet the body).
bool CTraceFilterSimple::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (m_pPassEntity && pHandleEntity == m_pPassEntity)
		return false;
	return PassesSimpleFilter(*this, pHandleEntity, contentsMask);
}

CTraceFilterSkipTwoEntities::CTraceFilterSkipTwoEntities(const IHandleEntity *pPassEntity,
														 const IHandleEntity *pPassEntity2, int collisionGroup)
	: CTraceFilterSimple(pPassEntity, collisionGroup), m_pPassEntity2(pPassEntity2)
{
}

bool CTraceFilterSkipTwoEntities::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	// The second pass entity gets the same owner rules as the first, so what it owns is skipped
	// too. A null second entity refuses nothing.
	if (!PassServerEntityFilter(pHandleEntity, const_cast<IHandleEntity *>(m_pPassEntity2)))
		return false;
	return CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask);
}

CTraceFilterLOS::CTraceFilterLOS(const IHandleEntity *pPassEntity, int collisionGroup)
	: CTraceFilterSimple(pPassEntity, collisionGroup)
{
}

bool CTraceFilterLOS::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	// Static props have no entity to ask, so the simple rules alone decide whether they block
	// sight.
	if (pEntity && !pEntity->BlocksLOS())
		return false;
	return CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask);
}

CTraceFilterNoNPCsOrPlayer::CTraceFilterNoNPCsOrPlayer(const IHandleEntity *pPassEntity, int collisionGroup)
	: CTraceFilterSimple(pPassEntity, collisionGroup)
{
}

bool CTraceFilterNoNPCsOrPlayer::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (!CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask))
		return false;
	// Reached only for what the simple rules would hit. Static props resolve to null and still
	// stop the trace.
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	return !pEntity || (!pEntity->IsNPC() && !pEntity->IsPlayer());
}

// The root parent and the pair flag are read once here, so a filter kept across a change of parent
// or of the excluded pairs would answer from old values. The flag spares entities without an
// excluded pair a lookup for everything the trace meets.
CTraceFilterEntity::CTraceFilterEntity(CBaseEntity *pEntity, int collisionGroup)
	: CTraceFilterSimple(pEntity, collisionGroup), m_pRootParent(pEntity ? pEntity->GetRootMoveParent() : nullptr),
	  m_pEntity(pEntity), m_bCheckCollisionPairs(PhysEntityInExcludedPair(pEntity))
{
}

bool CTraceFilterEntity::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	// Covers the entity itself and all that shares its root parent, as well as what those own
	// directly.
	if (UTIL_EntityHasMatchingRootParent(m_pRootParent, pEntity))
		return false;
	if (m_bCheckCollisionPairs && PhysEntityCollisionsAreDisabled(m_pEntity, pEntity))
		return false;
	return CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask);
}

CTraceFilterEntityIgnoreOther::CTraceFilterEntityIgnoreOther(CBaseEntity *pEntity, const IHandleEntity *pIgnore,
															 int collisionGroup)
	: CTraceFilterEntity(pEntity, collisionGroup), m_pIgnoreOther(pIgnore)
{
}

bool CTraceFilterEntityIgnoreOther::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	// Compared by pointer alone: what this entity owns or carries can still be hit, unlike the
	// relations of the main entity.
	if (pHandleEntity == m_pIgnoreOther)
		return false;
	return CTraceFilterEntity::ShouldHitEntity(pHandleEntity, contentsMask);
}

// The null pass entity switches off the simple filter's owner rules, so the list alone names what
// is skipped.
CTraceFilterSimpleList::CTraceFilterSimpleList(int collisionGroup) : CTraceFilterSimple(nullptr, collisionGroup) {}

bool CTraceFilterSimpleList::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	// A linear search for every entity met, which suits short lists. Only the listed pointers
	// match, so anything they own must be added separately.
	if (std::find(m_PassEntities.begin(), m_PassEntities.end(), pHandleEntity) != m_PassEntities.end())
		return false;
	return CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask);
}

void CTraceFilterSimpleList::AddEntityToIgnore(IHandleEntity *pEntity)
{
	// Duplicates are not looked for; one only lengthens the search.
	m_PassEntities.push_back(pEntity);
}

bool CTracePassFilter::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	// Collision groups play no part here, unlike in the simple filter: the mask and the owner
	// rules decide alone.
	return StandardFilterRules(pHandleEntity, contentsMask) && PassServerEntityFilter(pHandleEntity, m_pPassEntity);
}

bool CWaterTraceFilter::ShouldHitEntity(IHandleEntity *pHandleEntity, int)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	// The mask is ignored and null is a miss, so static props never count; only entities flagged
	// as volumes of contents do.
	return pEntity && pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS);
}
