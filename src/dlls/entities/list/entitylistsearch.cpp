/*
 * Looks entities up by name, class, target, model, position or facing. Most finders are steps of
 * an enumeration: the caller passes null first and then the last result, and gets null at the end.
 * Plain names and class names go through the text indexes, while wildcards and the other keys walk
 * the handle list; both routes go on from the place of the start entity in the list. The radius,
 * nearest and generic finders are built on the name and class finders, so names starting with '!'
 * also work there.
 */
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/overlap.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
// Bytes of the visible-cluster set the search for a seeing client reads.
constexpr int SEEING_CLIENT_PVS_BYTES = 1024;

// Squared distance limit of the nearest searches when no radius is given.
constexpr float UNLIMITED_DISTANCE_SQR = 3221225472.0f;

// Gives a unit vector, or the zero vector when both points coincide, which avoids a division by
// zero. From (0,0,0) to (3,4,0) the length is 5 and the result is (0.6,0.8,0).
Vector DirectionTo(const Vector &from, const Vector &to)
{
	Vector direction = to - from;
	float length = direction.Length();
	return length > 0.0f ? direction / length : direction;
}

bool IsClassExcludedFromFacing(const CBaseEntity *pEntity)
{
	return pEntity->ClassMatches("worldspawn") || pEntity->ClassMatches("soundent");
}

bool NameMatches(CBaseEntity *pEntity, const char *pszName)
{
	// The cheap identity test on the pooled string comes first; the pattern match runs only when
	// it fails.
	return pEntity->GetEntityName() == POOLED_STRING(pszName) || pEntity->NameMatches(pszName);
}

bool ClassMatches(CBaseEntity *pEntity, const char *pszClassName)
{
	return pEntity->m_iClassname == POOLED_STRING(pszClassName) || pEntity->ClassMatches(pszClassName);
}

// A pattern the indexes answer: one that matches exactly the texts equal to it
// ignoring case. A wildcard, an empty pattern and none are left to the list walk.
bool IsPlainText(const char *pszPattern)
{
	return pszPattern && *pszPattern && !strchr(pszPattern, '*');
}

// The first client (index 1) as an entity, when it is a player.
CBaseEntity *FirstPlayer()
{
	return UTIL_PlayerByIndex(1);
}

} // namespace

// Returns the player with the lowest index whose eye position has pSeen's origin in its visible
// set. Only the origin counts, so an entity whose body alone reaches into the set is not found.
// pSeen must not be null.
CBaseEntity *FindPVSPlayerFor(CBaseEntity *pSeen)
{
	if (!g_pEngineServer || !g_pFrameState)
		return nullptr;
	// Client indexes start at 1, so the loop includes m_nMaxClients itself.
	for (int i = 1; i <= g_pFrameState->m_nMaxClients; ++i)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(i);
		if (!pPlayer)
			continue;
		unsigned char pvs[SEEING_CLIENT_PVS_BYTES];
		int cluster = g_pEngineServer->GetClusterForOrigin(pPlayer->EyePosition());
		int length = g_pEngineServer->GetPVSForCluster(cluster, sizeof(pvs), pvs);
		if (g_pEngineServer->CheckOriginInPVS(pSeen->GetAbsOrigin(), pvs, length))
			return pPlayer;
	}
	return nullptr;
}

// Resolves a name such as "!activator" to one entity, comparing the word after '!' without regard
// to case. The result can be null even for a known word, for example when no activator was passed;
// only an unknown word prints the warning.
CBaseEntity *FindEntityProcedural(const char *pszName, CBaseEntity *pSearchingEntity, CBaseEntity *pActivator,
								  CBaseEntity *pCaller)
{
	if (!pszName || pszName[0] != '!')
		return nullptr;
	const char *pszWord = pszName + 1;
	if (Q_stricmp(pszWord, "player") == 0)
		return FirstPlayer();
	if (Q_stricmp(pszWord, "pvsplayer") == 0)
	{
		// The searching entity takes precedence over the activator as the one to be seen. With
		// neither, visibility is not tested and the first player is the answer.
		CBaseEntity *pSeen = pSearchingEntity ? pSearchingEntity : pActivator;
		return pSeen ? FindPVSPlayerFor(pSeen) : FirstPlayer();
	}
	if (Q_stricmp(pszWord, "activator") == 0)
		return pActivator;
	if (Q_stricmp(pszWord, "caller") == 0 || Q_stricmp(pszWord, "self") == 0)
		return pCaller;
	if (Q_stricmp(pszWord, "picker") == 0)
		return FindPickerEntity(FirstPlayer());
	Warning("Invalid entity search name %s\n", pszName);
	return nullptr;
}

// One step of the list walk: null starts at the first handle, otherwise the walk resumes behind
// pStart's own handle. A handle whose slot holds no entity is reported and passed over, so it does
// not end the search early.
CBaseEntity *CGlobalEntityList::NextSearchEntity(const CBaseEntity *pStart) const
{
	const CBaseEntity *pCurrent = pStart;
	for (CEntityHandleBase handle = pCurrent ? NextHandle(pCurrent->GetRefEHandle()) : FirstHandle(); handle.IsValid();
		 handle = NextHandle(handle))
	{
		IHandleEntity *pHandleEntity = LookupEntityByIndex(handle.GetEntryIndex());
		if (!pHandleEntity)
		{
			DevWarning("NULL entity in global entity list!\n");
			continue;
		}
		return static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity();
	}
	return nullptr;
}

// One step of an indexed search, giving the same list order as the walk. The index proposes slots
// filed under the text, and match has the last word on each of them.
template <typename Match>
CBaseEntity *CGlobalEntityList::NextIndexedEntity(const CEntityNameIndex &index, const CBaseEntity *pStart,
												  const char *pszText, Match match) const
{
	// Zero stands for the start of the list: the index looks for arrival numbers strictly greater
	// than this one.
	uint64_t afterArrival = 0;
	if (pStart)
	{
		// An entity no longer listed has no next one, as in the list walk.
		if (!pStart->GetRefEHandle().IsValid())
			return nullptr;
		afterArrival = m_SlotArrival[pStart->GetRefEHandle().GetEntryIndex()];
	}
	// A refused slot's own arrival number becomes the new lower bound, so each round moves forward
	// and the loop ends.
	for (int slot = index.NextSlot(pszText, afterArrival); slot != -1;
		 slot = index.NextSlot(pszText, m_SlotArrival[slot]))
	{
		IHandleEntity *pHandleEntity = LookupEntityByIndex(slot);
		CBaseEntity *pEntity = pHandleEntity ? static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
		if (pEntity && match(pEntity))
			return pEntity;
	}
	return nullptr;
}

CBaseEntity *CGlobalEntityList::FindEntityByName(CBaseEntity *pStart, const char *pszName, CBaseEntity *pActivator,
												 CBaseEntity *pCaller)
{
	if (!pszName || !*pszName)
		return nullptr;
	// A '!' name stands for a single entity, so it is resolved only on the first call. Any later
	// call returns null, which ends a caller's loop after one result.
	if (pszName[0] == '!')
		return pStart ? nullptr : FindEntityProcedural(pszName, pCaller, pActivator, pCaller);
	// Unnamed entities are refused before the comparison, so a wildcard does not pick them up
	// either.
	auto match = [pszName](CBaseEntity *pEntity) {
		return pEntity->GetEntityName() != STRING_NONE && NameMatches(pEntity, pszName);
	};
	if (IsPlainText(pszName))
		return NextIndexedEntity(m_NameIndex, pStart, pszName, match);
	for (CBaseEntity *pEntity = NextSearchEntity(pStart); pEntity; pEntity = NextSearchEntity(pEntity))
	{
		if (match(pEntity))
			return pEntity;
	}
	return nullptr;
}

CBaseEntity *CGlobalEntityList::FindEntityByClassname(CBaseEntity *pStart, const char *pszClassName)
{
	auto match = [pszClassName](CBaseEntity *pEntity) { return ClassMatches(pEntity, pszClassName); };
	if (IsPlainText(pszClassName))
		return NextIndexedEntity(m_ClassIndex, pStart, pszClassName, match);
	for (CBaseEntity *pEntity = NextSearchEntity(pStart); pEntity; pEntity = NextSearchEntity(pEntity))
	{
		if (match(pEntity))
			return pEntity;
	}
	return nullptr;
}

CBaseEntity *CGlobalEntityList::FindEntityByTarget(CBaseEntity *pStart, const char *pszName)
{
	for (CBaseEntity *pEntity = NextSearchEntity(pStart); pEntity; pEntity = NextSearchEntity(pEntity))
	{
		// Targets are compared as whole texts ignoring case; a '*' has no special meaning here,
		// unlike in the name search.
		if (pEntity->m_target != STRING_NONE && Q_stricmp(STRING(pEntity->m_target), pszName) == 0)
			return pEntity;
	}
	return nullptr;
}

CBaseEntity *CGlobalEntityList::FindEntityByModel(CBaseEntity *pStart, const char *pszModelName)
{
	for (CBaseEntity *pEntity = NextSearchEntity(pStart); pEntity; pEntity = NextSearchEntity(pEntity))
	{
		if (pEntity->edict() && pEntity->GetModelName() != STRING_NONE &&
			Q_stricmp(STRING(pEntity->GetModelName()), pszModelName) == 0)
			return pEntity;
	}
	return nullptr;
}

CBaseEntity *CGlobalEntityList::FindEntityInSphere(CBaseEntity *pStart, const Vector &center, float radius)
{
	for (CBaseEntity *pEntity = NextSearchEntity(pStart); pEntity; pEntity = NextSearchEntity(pEntity))
	{
		if (!pEntity->edict())
			continue;
		// The sphere's centre is brought into the entity's collision space, where its box is
		// aligned to the axes. That way a turned entity is tested against its real box and not a
		// larger one around it.
		Vector localCenter;
		pEntity->CollisionProp()->WorldToCollisionSpace(center, &localCenter);
		if (IsBoxIntersectingSphere(pEntity->CollisionProp()->OBBMins(), pEntity->CollisionProp()->OBBMaxs(),
									localCenter, radius))
			return pEntity;
	}
	return nullptr;
}

CBaseEntity *CGlobalEntityList::FindEntityByNameWithin(CBaseEntity *pStart, const char *pszName, const Vector &origin,
													   float radius, CBaseEntity *, CBaseEntity *pActivator)
{
	// A radius of 0 means no limit. This path also skips the edict test, so it can return entities
	// that the limited search below passes over.
	if (radius == 0.0f)
		return FindEntityByName(pStart, pszName, pActivator);
	// Squared distances spare a square root per entity. The limit itself is outside: with radius
	// 100 the bound is 10000, and an entity exactly 100 away is not returned.
	float radiusSqr = radius * radius;
	for (CBaseEntity *pEntity = FindEntityByName(pStart, pszName, pActivator); pEntity;
		 pEntity = FindEntityByName(pEntity, pszName, pActivator))
	{
		if (pEntity->edict() && pEntity->GetAbsOrigin().DistToSqr(origin) < radiusSqr)
			return pEntity;
	}
	return nullptr;
}

CBaseEntity *CGlobalEntityList::FindEntityByClassnameWithin(CBaseEntity *pStart, const char *pszClassName,
															const Vector &origin, float radius)
{
	// As in the name search, 0 lifts both the distance limit and the need for an edict.
	if (radius == 0.0f)
		return FindEntityByClassname(pStart, pszClassName);
	float radiusSqr = radius * radius;
	for (CBaseEntity *pEntity = FindEntityByClassname(pStart, pszClassName); pEntity;
		 pEntity = FindEntityByClassname(pEntity, pszClassName))
	{
		if (pEntity->edict() && pEntity->GetAbsOrigin().DistToSqr(origin) < radiusSqr)
			return pEntity;
	}
	return nullptr;
}

// Runs a whole enumeration and keeps the closest entity with an edict. match must act like the
// finders: take the previous entity, null at first, and return the next one or null.
template <typename Match> CBaseEntity *CGlobalEntityList::FindNearest(const Vector &origin, float radius, Match match)
{
	// Even without a radius there is a bound: the square root of the constant is about 56756, and
	// entities farther off than that are not found.
	float bestSqr = radius == 0.0f ? UNLIMITED_DISTANCE_SQR : radius * radius;
	CBaseEntity *pBest = nullptr;
	for (CBaseEntity *pEntity = match(nullptr); pEntity; pEntity = match(pEntity))
	{
		if (!pEntity->edict())
			continue;
		float distSqr = pEntity->GetAbsOrigin().DistToSqr(origin);
		// The strict comparison keeps the earlier entity in search order when two are equally far
		// away.
		if (distSqr < bestSqr)
		{
			bestSqr = distSqr;
			pBest = pEntity;
		}
	}
	return pBest;
}

CBaseEntity *CGlobalEntityList::FindEntityByNameNearest(const char *pszName, const Vector &origin, float radius,
														CBaseEntity *, CBaseEntity *pActivator)
{
	return FindNearest(origin, radius, [&](CBaseEntity *pStart) {
		return FindEntityByName(pStart, pszName, pActivator);
	});
}

CBaseEntity *CGlobalEntityList::FindEntityByClassnameNearest(const char *pszClassName, const Vector &origin,
															 float radius)
{
	return FindNearest(origin, radius,
					   [&](CBaseEntity *pStart) { return FindEntityByClassname(pStart, pszClassName); });
}

CBaseEntity *CGlobalEntityList::FindEntityGeneric(CBaseEntity *pStart, const char *pszName, CBaseEntity *,
												  CBaseEntity *pActivator)
{
	// Names go before classes at every step. If the list holds A of class "door", B named "door"
	// and C of class "door", the first call gives B, the next gives C, and A is passed over
	// because the class search starts behind B.
	CBaseEntity *pEntity = FindEntityByName(pStart, pszName, pActivator);
	return pEntity ? pEntity : FindEntityByClassname(pStart, pszName);
}

CBaseEntity *CGlobalEntityList::FindEntityGenericWithin(CBaseEntity *pStart, const char *pszName, const Vector &origin,
														float radius, CBaseEntity *pSearchingEntity,
														CBaseEntity *pActivator)
{
	CBaseEntity *pEntity = FindEntityByNameWithin(pStart, pszName, origin, radius, pSearchingEntity, pActivator);
	return pEntity ? pEntity : FindEntityByClassnameWithin(pStart, pszName, origin, radius);
}

CBaseEntity *CGlobalEntityList::FindEntityGenericNearest(const char *pszName, const Vector &origin, float radius,
														 CBaseEntity *pSearchingEntity, CBaseEntity *pActivator)
{
	// The class is tried only when no name matches within the radius, so a named entity 500 units
	// away wins over one of that class 50 units away.
	CBaseEntity *pEntity = FindEntityByNameNearest(pszName, origin, radius, pSearchingEntity, pActivator);
	return pEntity ? pEntity : FindEntityByClassnameNearest(pszName, origin, radius);
}

CBaseEntity *CGlobalEntityList::FindEntityClassNearestFacing(const Vector &origin, const Vector &facing,
															 float threshold, const char *pszClassName)
{
	// Entities with a bounding radius of 0 are left out, and the direction is measured to the
	// origin. The search without a class measures to the centre of the entity and asks for an
	// edict instead.
	return FindFacing(origin, facing, threshold, [pszClassName](CBaseEntity *pEntity, Vector &position) {
		if (pEntity->CollisionProp()->BoundingRadius() == 0.0f || !ClassMatches(pEntity, pszClassName))
			return false;
		position = pEntity->GetAbsOrigin();
		return true;
	});
}

CBaseEntity *CGlobalEntityList::FindEntityNearestFacing(const Vector &origin, const Vector &facing, float threshold)
{
	return FindFacing(origin, facing, threshold, [](CBaseEntity *pEntity, Vector &position) {
		if (!pEntity->edict())
			return false;
		position = pEntity->WorldSpaceCenter();
		return true;
	});
}

// Picks the entity whose direction from origin agrees best with facing. The candidate callback
// filters the entities and must set the position whenever it returns true, since that position is
// read right after.
template <typename Candidate>
CBaseEntity *CGlobalEntityList::FindFacing(const Vector &origin, const Vector &facing, float threshold,
										   Candidate candidate)
{
	// Starting from the threshold makes it an exclusive lower bound. With facing (1,0,0), an
	// entity toward (3,4,0) scores 0.6: it passes a threshold of 0.5 but not one of 0.6 or more.
	float bestDot = threshold;
	CBaseEntity *pBest = nullptr;
	for (CBaseEntity *pEntity = NextSearchEntity(nullptr); pEntity; pEntity = NextSearchEntity(pEntity))
	{
		Vector position;
		if (IsClassExcludedFromFacing(pEntity) || !candidate(pEntity, position))
			continue;
		float dot = DotProduct(DirectionTo(origin, position), facing);
		if (dot > bestDot)
		{
			bestDot = dot;
			pBest = pEntity;
		}
	}
	return pBest;
}
