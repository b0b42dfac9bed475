// The environment's trigger volumes: which bodies are inside each one, found
// by the environment itself beside Bullet's pair search, and the entries and
// exits reported from it.
#include "qphysics/collision/shapeseparation.h"
#include "qphysics/environment/physicsenvironment.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <iterator>
#include <optional>

namespace
{
bool EnvironmentTriggersInWorld(const CPhysicsObject &object)
{
	return !object.IsDestroyed() && object.Body()->getBroadphaseHandle();
}

// Whether the body is no trigger, in the world, and its broadphase box (the
// body's box grown by Bullet's contact margin, as the substep's collision
// search left it) overlaps the trigger's.
bool EnvironmentTriggersMayPair(const CPhysicsObject &object, const btVector3 &triggerMins, const btVector3 &triggerMaxs)
{
	const btBroadphaseProxy *pProxy = object.Body()->getBroadphaseHandle();
	return !object.IsTrigger() && !object.IsDestroyed() && pProxy &&
		   TestAabbAgainstAabb2(triggerMins, triggerMaxs, pProxy->m_aabbMin, pProxy->m_aabbMax);
}

bool EnvironmentTriggersBySerial(const CPhysicsObject *pFirst, const CPhysicsObject *pSecond)
{
	return pFirst->Serial() < pSecond->Serial();
}

// The trigger's box placed where the trigger is, if its shape is a box or a
// compound of one.
std::optional<CPlacedShapeBox> EnvironmentTriggersPlacedBox(const CPhysicsObject &trigger)
{
	ShapeBox_t box;
	btTransform childPlace;
	if (!ShapeHoldsOneBox(*trigger.Body()->getCollisionShape(), box, childPlace))
		return std::nullopt;
	return CPlacedShapeBox(box, trigger.Body()->getWorldTransform() * childPlace);
}

// Whether the trigger's box holds the body's shape where the body is now (so
// that the two surely touch).
bool EnvironmentTriggersBoxHolds(const CPlacedShapeBox &box, const CPhysicsObject &object)
{
	btVector3 mins, maxs;
	object.Body()->getCollisionShape()->getAabb(object.Body()->getWorldTransform(), mins, maxs);
	return box.Holds(mins, maxs);
}

// A trigger and a body placed (or a trigger placed and a body) that may have
// come to overlap: their serials, lower first, and the trigger's box.
struct EnvironmentTriggersCandidate_t
{
	std::pair<int, int> m_Serials;
	CPhysicsObject *m_pTrigger;
	CPhysicsObject *m_pObject;
	const CPlacedShapeBox *m_pBox;
};

// Each body once, by serial.
void SortOnceBySerial(std::vector<CPhysicsObject *> &objects)
{
	std::sort(objects.begin(), objects.end(), EnvironmentTriggersBySerial);
	objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
}
} // namespace

void CPhysicsEnvironment::CollectTriggersInWorld(std::vector<CPhysicsObject *> &triggers) const
{
	triggers.clear();
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		if (object->IsTrigger() && EnvironmentTriggersInWorld(*object))
			triggers.push_back(object.get());
	}
}

CPhysicsEnvironment::SerialPair CPhysicsEnvironment::SerialsOf(const CPhysicsObject &first, const CPhysicsObject &second)
{
	return SerialPair(std::min(first.Serial(), second.Serial()), std::max(first.Serial(), second.Serial()));
}

void CPhysicsEnvironment::NotePlaced(CPhysicsObject *pObject)
{
	m_PlacedSinceSubstep.push_back(pObject);
	// A body placed again and again between two substeps is kept once.
	if (m_PlacedSinceSubstep.size() > 2 * m_Objects.size() + 16)
	{
		std::sort(m_PlacedSinceSubstep.begin(), m_PlacedSinceSubstep.end());
		m_PlacedSinceSubstep.erase(std::unique(m_PlacedSinceSubstep.begin(), m_PlacedSinceSubstep.end()),
								   m_PlacedSinceSubstep.end());
	}
}

void CPhysicsEnvironment::ForgetTriggerAnswers(const CPhysicsObject *pObject)
{
	for (TriggerPair_t &pair : m_TriggerPairs)
	{
		if (!pObject || pair.m_pTrigger == pObject || pair.m_pObject == pObject)
			pair.m_nAdmitted = -1;
	}
}

CPhysicsEnvironment::TriggerPair_t *CPhysicsEnvironment::FindTriggerPair(const CPhysicsObject *pTrigger,
																		 const CPhysicsObject *pObject)
{
	const auto before = [](const TriggerPair_t &pair, const std::pair<int, int> &key) {
		return std::pair(pair.m_pTrigger->Serial(), pair.m_pObject->Serial()) < key;
	};
	auto it = std::lower_bound(m_TriggerPairs.begin(), m_TriggerPairs.end(),
							   std::pair(pTrigger->Serial(), pObject->Serial()), before);
	return it != m_TriggerPairs.end() && it->m_pTrigger == pTrigger && it->m_pObject == pObject ? &*it : nullptr;
}

bool CPhysicsEnvironment::DecideTriggerPair(TriggerPair_t &pair) const
{
	// What the answer rests on changes only with a body put back into the
	// world (which forgets it), as a Bullet pair's does.
	CPhysicsObject *pFirst = pair.m_pTrigger;
	CPhysicsObject *pSecond = pair.m_pObject;
	if (pSecond->Serial() < pFirst->Serial())
		std::swap(pFirst, pSecond);
	const bool bAdmitted =
		CCollisionFilter::GroupsMeet(*pFirst->Body()->getBroadphaseHandle(), *pSecond->Body()->getBroadphaseHandle()) &&
		CCollisionFilter::MayMeet(*pFirst, *pSecond) && m_Filter.Decide(pFirst, pSecond);
	pair.m_nAdmitted = bAdmitted ? 1 : 0;
	return bAdmitted;
}

bool CPhysicsEnvironment::TriggerOverlaps(const CPhysicsObject &trigger, const CPhysicsObject &object) const
{
	const btCollisionObject &first = *trigger.Body();
	const btCollisionObject &second = *object.Body();
	// The pair's contact breaking threshold, as Bullet gives a pair's manifold.
	const btScalar threshold =
		(m_Dispatcher.getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
			? std::min(first.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
					   second.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
			: gContactBreakingThreshold;
	const btScalar gap = ShapeSeparation(*first.getCollisionShape(), first.getWorldTransform(),
										 *second.getCollisionShape(), second.getWorldTransform(), threshold);
	return gap <= threshold && gap <= ENVIRONMENT_TOUCH_DISTANCE;
}

void CPhysicsEnvironment::ChangeTriggerTouch(TriggerPair_t &pair, bool bTouching)
{
	pair.m_bTouching = bTouching;
	const SerialPair serials = SerialsOf(*pair.m_pTrigger, *pair.m_pObject);
	if (bTouching)
	{
		m_Touching.insert(serials);
		m_TriggerEntered.emplace_back(pair.m_pTrigger, pair.m_pObject);
	}
	else if (m_Touching.erase(serials))
		m_TriggerParted.push_back(serials);
}

inline bool CPhysicsEnvironment::UpdateTriggerPair(TriggerPair_t &pair, const TriggerLook_t &look)
{
	const CPhysicsObject &object = *pair.m_pObject;
	if (!EnvironmentTriggersMayPair(object, look.m_vecMins, look.m_vecMaxs))
	{
		SetTriggerTouch(pair, false);
		return false;
	}
	// A trigger whose collisions are off keeps the bodies it holds until they
	// leave its box or it is switched on again; it takes no new ones.
	if (!look.m_pTrigger->IsCollisionEnabled())
		return true;
	if (!AdmitsTriggerPair(pair))
		SetTriggerTouch(pair, false);
	// Looked at as Bullet looks at a pair: while either body is awake, within
	// the substep's budget. A body whose broadphase box the trigger's box
	// holds surely touches it.
	else if ((look.m_bMoving || object.Body()->isActive()) &&
			 CContactDispatcher::LooksAt(*object.Body(), *look.m_pTrigger->Body()) && m_Dispatcher.CheckBudget().AllowCheck())
	{
		const btBroadphaseProxy &proxy = *object.Body()->getBroadphaseHandle();
		SetTriggerTouch(pair, (look.m_pBox && look.m_pBox->Holds(proxy.m_aabbMin, proxy.m_aabbMax)) ||
								  TriggerOverlaps(*look.m_pTrigger, object));
	}
	return true;
}

void CPhysicsEnvironment::CollectMovedBodies(TriggerSearchLists_t &lists) const
{
	// Without bodies placed the awake ones are the list.
	std::vector<CPhysicsObject *> &awake = lists.m_Placed.empty() ? lists.m_Moved : lists.m_Awake;
	awake.clear();
	// The world keeps its bodies by serial (which Bullet's body carries as its user index).
	bool bSorted = true;
	int lastSerial = -1;
	const btAlignedObjectArray<btRigidBody *> &bodies = m_pWorld->getNonStaticRigidBodies();
	for (int i = 0; i < bodies.size(); ++i)
	{
		if (!bodies[i]->isActive())
			continue;
		bSorted = bSorted && bodies[i]->getUserIndex() > lastSerial;
		lastSerial = bodies[i]->getUserIndex();
		awake.push_back(static_cast<CPhysicsObject *>(bodies[i]->getUserPointer()));
	}
	if (!bSorted)
		std::sort(awake.begin(), awake.end(), EnvironmentTriggersBySerial);
	if (lists.m_Placed.empty())
		return;
	lists.m_Moved.clear();
	std::set_union(awake.begin(), awake.end(), lists.m_Placed.begin(), lists.m_Placed.end(),
				   std::back_inserter(lists.m_Moved), EnvironmentTriggersBySerial);
}

std::vector<CPhysicsEnvironment::TriggerPair_t>::iterator
CPhysicsEnvironment::SearchTrigger(const TriggerLook_t &look, std::vector<TriggerPair_t>::iterator known,
								   const std::vector<CPhysicsObject *> &others)
{
	std::vector<TriggerPair_t> &pairs = m_TriggerSearch.m_Pairs;
	size_t next = 0;
	for (;;)
	{
		const bool bKnownLeft = known != m_TriggerPairs.end() && known->m_pTrigger == look.m_pTrigger;
		if (!bKnownLeft && next == others.size())
			return known;
		TriggerPair_t pair;
		if (bKnownLeft && (next == others.size() || known->m_pObject->Serial() <= others[next]->Serial()))
		{
			if (next < others.size() && others[next] == known->m_pObject)
				++next;
			pair = *known++;
		}
		else
		{
			CPhysicsObject *pObject = others[next++];
			if (!EnvironmentTriggersMayPair(*pObject, look.m_vecMins, look.m_vecMaxs))
				continue;
			pair = {look.m_pTrigger, pObject, -1, m_Touching.contains(SerialsOf(*look.m_pTrigger, *pObject))};
		}
		if (UpdateTriggerPair(pair, look))
			pairs.push_back(pair);
	}
}

void CPhysicsEnvironment::FindTriggerOverlaps()
{
	TriggerSearchLists_t &lists = m_TriggerSearch;
	CollectTriggersInWorld(lists.m_Triggers);
	lists.m_Placed.swap(m_PlacedSinceSubstep);
	m_PlacedSinceSubstep.clear();
	m_bTriggersSeen = !lists.m_Triggers.empty() || !m_TriggerPairs.empty();
	if (!m_bTriggersSeen)
		return;
	// The bodies that may have come to a trigger: those awake and those placed, by serial.
	SortOnceBySerial(lists.m_Placed);
	CollectMovedBodies(lists);
	lists.m_Pairs.clear();
	lists.m_Everyone.clear();
	auto old = m_TriggerPairs.begin();
	for (CPhysicsObject *pTrigger : lists.m_Triggers)
	{
		// Pairs of bodies no longer triggers part.
		for (; old != m_TriggerPairs.end() && old->m_pTrigger->Serial() < pTrigger->Serial(); ++old)
			SetTriggerTouch(*old, false);
		// A trigger that moves or was placed looks at every body; one that
		// keeps still at its pairs and the bodies that moved.
		const bool bMoving =
			pTrigger->Body()->isActive() ||
			std::binary_search(lists.m_Placed.begin(), lists.m_Placed.end(), pTrigger, EnvironmentTriggersBySerial);
		const std::optional<CPlacedShapeBox> placedBox = EnvironmentTriggersPlacedBox(*pTrigger);
		const btBroadphaseProxy &proxy = *pTrigger->Body()->getBroadphaseHandle();
		const TriggerLook_t look{pTrigger, proxy.m_aabbMin, proxy.m_aabbMax, bMoving, placedBox ? &*placedBox : nullptr};
		if (bMoving && lists.m_Everyone.empty())
		{
			for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
				lists.m_Everyone.push_back(object.get());
		}
		old = SearchTrigger(look, old, bMoving ? lists.m_Everyone : lists.m_Moved);
	}
	for (; old != m_TriggerPairs.end(); ++old)
		SetTriggerTouch(*old, false);
	m_TriggerPairs.swap(lists.m_Pairs);
}

void CPhysicsEnvironment::ReportEnteredTriggers(const std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> &entered)
{
	for (auto [pTrigger, pObject] : entered)
	{
		if (pTrigger->IsDestroyed() || pObject->IsDestroyed())
			continue;
		m_TriggerOverlaps.emplace(pTrigger, pObject);
		if (m_pCollisionEvents)
			m_pCollisionEvents->ObjectEnterTrigger(pTrigger, pObject);
	}
}

void CPhysicsEnvironment::ReportTriggersEnteredBeforeSubstep()
{
	if (m_PlacedSinceSubstep.empty())
		return;
	std::vector<CPhysicsObject *> triggers;
	CollectTriggersInWorld(triggers);
	if (triggers.empty())
		return;
	std::vector<std::optional<CPlacedShapeBox>> boxes;
	for (CPhysicsObject *pTrigger : triggers)
		boxes.push_back(EnvironmentTriggersPlacedBox(*pTrigger));
	const auto boxOf = [&triggers, &boxes](const CPhysicsObject *pTrigger) -> const CPlacedShapeBox * {
		auto it = std::lower_bound(triggers.begin(), triggers.end(), pTrigger, EnvironmentTriggersBySerial);
		const std::optional<CPlacedShapeBox> *pBox =
			it != triggers.end() && *it == pTrigger ? &boxes[static_cast<size_t>(it - triggers.begin())] : nullptr;
		return pBox && *pBox ? &**pBox : nullptr;
	};
	std::vector<CPhysicsObject *> placed = m_PlacedSinceSubstep;
	SortOnceBySerial(placed);
	std::vector<EnvironmentTriggersCandidate_t> candidates;
	for (CPhysicsObject *pPlaced : placed)
	{
		if (!pPlaced->IsTrigger())
		{
			for (CPhysicsObject *pTrigger : triggers)
				candidates.push_back({SerialsOf(*pTrigger, *pPlaced), pTrigger, pPlaced, boxOf(pTrigger)});
			continue;
		}
		const CPlacedShapeBox *pBox = boxOf(pPlaced);
		for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
		{
			if (!object->IsTrigger())
				candidates.push_back({SerialsOf(*pPlaced, *object), pPlaced, object.get(), pBox});
		}
	}
	const auto bySerials = [](const auto &a, const auto &b) { return a.m_Serials < b.m_Serials; };
	const auto sameSerials = [](const auto &a, const auto &b) { return a.m_Serials == b.m_Serials; };
	std::sort(candidates.begin(), candidates.end(), bySerials);
	candidates.erase(std::unique(candidates.begin(), candidates.end(), sameSerials), candidates.end());
	std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> entered;
	for (const EnvironmentTriggersCandidate_t &candidate : candidates)
	{
		CPhysicsObject *pTrigger = candidate.m_pTrigger;
		CPhysicsObject *pObject = candidate.m_pObject;
		if (m_Touching.contains(candidate.m_Serials) || !EnvironmentTriggersInWorld(*pObject) ||
			!BoxesWithin(*pTrigger->Body()->getCollisionShape(), pTrigger->Body()->getWorldTransform(),
						 *pObject->Body()->getCollisionShape(), pObject->Body()->getWorldTransform(),
						 ENVIRONMENT_TOUCH_DISTANCE))
			continue;
		TriggerPair_t *pKnown = FindTriggerPair(pTrigger, pObject);
		TriggerPair_t pair = pKnown ? *pKnown : TriggerPair_t{pTrigger, pObject, -1, false};
		if (!AdmitsTriggerPair(pair) || !m_Dispatcher.needsCollision(pTrigger->Body(), pObject->Body()) ||
			!m_Dispatcher.CheckBudget().AllowCheck())
			continue;
		if (!(candidate.m_pBox && EnvironmentTriggersBoxHolds(*candidate.m_pBox, *pObject)) &&
			!TriggerOverlaps(*pTrigger, *pObject))
			continue;
		m_Touching.insert(candidate.m_Serials);
		if (pKnown)
			pKnown->m_bTouching = true;
		entered.emplace_back(pTrigger, pObject);
	}
	ReportEnteredTriggers(entered);
}
