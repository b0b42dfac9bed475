/*
 * Finds the triggers a moved solid meets, or the solids a moved trigger meets. Both searches empty
 * the result, work out the moved entity's world box and let the spatial partition enumerate one of
 * its lists within that box. A collector then keeps the entities that have an edict and pass the
 * search's own box test. Each result pairs the edict with its object, so that StillHeld can later
 * tell whether the edict was freed or reused.
 */
#include "engine/services/touchnotices.h"

#include "interfaces/edict.h"
#include "interfaces/icollideable.h"
#include "interfaces/iservernetworkable.h"
#include "interfaces/iserverunknown.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/overlap.h"

#include <algorithm>

namespace
{
bool IsSolid(const ICollideable &collide)
{
	return collide.GetSolid() != SOLIDTYPE_NONE && !(collide.GetSolidFlags() & SOLIDFLAG_NOT_SOLID);
}

entityslot_t *EdictOf(IServerUnknown *pUnknown)
{
	IServerNetworkable *pNetworkable = pUnknown->GetNetworkable();
	return pNetworkable ? pNetworkable->Edict() : nullptr;
}

// Collects the partition's elements of the lists in the box that pass the test,
// leaving out the moved entity itself and entities without an edict.
template <typename Test> class CCandidateCollector final : public IPartitionEnumerator
{
public:
	CCandidateCollector(IServerUnknown *pMoved, const Test &test, std::vector<TouchCandidate> &found)
		: m_Found(found), m_pMoved(pMoved), m_Test(test)
	{
	}

	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override
	{
		// The cast relies on the queried lists holding only server entities.
		auto *pUnknown = static_cast<IServerUnknown *>(pHandleEntity);
		if (!pUnknown || pUnknown == m_pMoved)
			return ITERATION_CONTINUE;
		ICollideable *pCollide = pUnknown->GetCollideable();
		entityslot_t *pEdict = EdictOf(pUnknown);
		if (!pCollide || !pEdict || !m_Test(*pCollide))
			return ITERATION_CONTINUE;
		// The partition reports each element once per query.
		m_Found.push_back({pEdict, pUnknown});
		return ITERATION_CONTINUE;
	}

private:
	std::vector<TouchCandidate> &m_Found;
	IServerUnknown *m_pMoved;
	Test m_Test;
};

template <typename Test>
void Collect(ISpatialPartition &partition, int lists, IServerUnknown *pMoved, const Vector &mins, const Vector &maxs,
			 const Test &test, std::vector<TouchCandidate> &found)
{
	// The collector refers to the caller's vector and, through the test, to the caller's box, so
	// it may be used only during this query.
	CCandidateCollector<Test> collector(pMoved, test, found);
	partition.EnumerateElementsInBox(lists, mins, maxs, false, &collector);
}
} // namespace

bool TouchCandidate::StillHeld() const
{
	// Both checks are needed: a slot may be free, or may already hold another object.
	return !m_pEdict->IsFree() && m_pEdict->GetUnknown() == m_pUnknown;
}

void TriggersTouchingSolid(ISpatialPartition &partition, entityslot_t *pSolidEnt, ICollideable *pSolidCollide,
						   const Vector *pPrevAbsOrigin, std::vector<TouchCandidate> &found)
{
	found.clear();
	if (!pSolidEnt || !pSolidCollide || !pSolidEnt->GetUnknown())
		return;
	Vector mins, maxs;
	pSolidCollide->GetWorldSurroundingBounds(&mins, &maxs);
	if (pPrevAbsOrigin)
	{
		// The offset from the present origin back to the previous one. With the origin moved from
		// 60 to 100 and a box from 84 to 116, it is -40, and the box grows to 44..116, covering
		// both ends of the move.
		const Vector back = *pPrevAbsOrigin - pSolidCollide->GetCollisionOrigin();
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], mins[axis] + back[axis]);
			maxs[axis] = std::max(maxs[axis], maxs[axis] + back[axis]);
		}
	}
	auto meetsTrigger = [&mins, &maxs](ICollideable &trigger) {
		// The cheap flag test comes first, so bounds are worked out only for actual triggers.
		if (!(trigger.GetSolidFlags() & SOLIDFLAG_TRIGGER))
			return false;
		Vector triggerMins, triggerMaxs;
		trigger.GetWorldTriggerBounds(&triggerMins, &triggerMaxs);
		return IsBoxIntersectingBox(mins, maxs, triggerMins, triggerMaxs);
	};
	Collect(partition, PARTLIST_TRIGGER, pSolidEnt->GetUnknown(), mins, maxs, meetsTrigger, found);
}

void SolidsTouchingTrigger(ISpatialPartition &partition, entityslot_t *pTriggerEnt, std::vector<TouchCandidate> &found)
{
	found.clear();
	IServerUnknown *pTrigger = pTriggerEnt ? pTriggerEnt->GetUnknown() : nullptr;
	ICollideable *pTriggerCollide = pTrigger ? pTrigger->GetCollideable() : nullptr;
	if (!pTriggerCollide)
		return;
	Vector mins, maxs;
	pTriggerCollide->GetWorldTriggerBounds(&mins, &maxs);
	auto meetsSolid = [&mins, &maxs](ICollideable &solid) {
		if (!IsSolid(solid) || !solid.CanTouchTriggers())
			return false;
		Vector solidMins, solidMaxs;
		solid.GetWorldSurroundingBounds(&solidMins, &solidMaxs);
		return IsBoxIntersectingBox(mins, maxs, solidMins, solidMaxs);
	};
	Collect(partition, PARTLIST_SOLID, pTrigger, mins, maxs, meetsSolid, found);
}
