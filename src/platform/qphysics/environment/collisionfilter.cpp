/*
 * Answers the broadphase when two boxes meet. needBroadphaseCollision makes the cheap tests first,
 * then looks for a kept answer and only then calls Decide. New answers go into a map;
 * ForgetPartedPairs drops the parted pairs and merges the rest into the sorted vector. Both
 * containers hold plain body pointers that ForgetPartedPairs reads through, so Forget must run
 * before a body is freed.
 */
#include "qphysics/environment/collisionfilter.h"

#include "interfaces/iqphysics.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <algorithm>
#include <cstddef>

namespace
{
CPhysicsObject *ObjectOfProxy(const btBroadphaseProxy *pProxy)
{
	const auto *pBody = static_cast<const btCollisionObject *>(pProxy->m_clientObject);
	return pBody ? static_cast<CPhysicsObject *>(pBody->getUserPointer()) : nullptr;
}

// Whether the broadphase still sees the two bodies overlap: its boxes are the
// bodies' boxes grown by a margin, so that a pair does not part and meet again
// at every small move.
bool ProxiesOverlap(const btCollisionObject *pBody0, const btCollisionObject *pBody1)
{
	const auto *pProxy0 = static_cast<const btDbvtProxy *>(pBody0->getBroadphaseHandle());
	const auto *pProxy1 = static_cast<const btDbvtProxy *>(pBody1->getBroadphaseHandle());
	// A body without a proxy or a tree leaf is out of the broadphase, so its pairs count as
	// parted.
	return pProxy0 && pProxy1 && pProxy0->leaf && pProxy1->leaf && Intersect(pProxy0->leaf->volume, pProxy1->leaf->volume);
}
} // namespace

bool CCollisionFilter::GroupsMeet(const btBroadphaseProxy &first, const btBroadphaseProxy &second)
{
	return (first.m_collisionFilterGroup & second.m_collisionFilterMask) &&
		   (second.m_collisionFilterGroup & first.m_collisionFilterMask);
}

bool CCollisionFilter::MayMeet(const CPhysicsObject &first, const CPhysicsObject &second)
{
	if (first.IsDestroyed() || second.IsDestroyed() || !first.IsCollisionEnabled() || !second.IsCollisionEnabled())
		return false;
	return first.IsSimulated() || second.IsSimulated();
}

bool CCollisionFilter::needBroadphaseCollision(btBroadphaseProxy *pProxy0, btBroadphaseProxy *pProxy1) const
{
	if (!GroupsMeet(*pProxy0, *pProxy1))
		return false;
	CPhysicsObject *pObject0 = ObjectOfProxy(pProxy0);
	CPhysicsObject *pObject1 = ObjectOfProxy(pProxy1);
	if (!pObject0 || !pObject1 || pObject0->IsTrigger() || pObject1->IsTrigger() || !MayMeet(*pObject0, *pObject1))
		return false;
	// Without a solver or a pair set every such pair collides: nothing to keep.
	if (!m_pSolver && !m_pPairHash)
		return true;
	// One order for both ways round, so that two bodies share one key and the solver gets them in
	// the same order.
	if (pObject1->Serial() < pObject0->Serial())
		std::swap(pObject0, pObject1);
	const auto key = std::make_pair(pObject0, pObject1);
	if (const bool *pAnswer = FindAnswer(key))
		return *pAnswer;
	// A refusal is kept as well, so the solver is not asked again about a pair it turned down.
	return m_NewAnswers.emplace(key, Decide(pObject0, pObject1)).first->second;
}

const bool *CCollisionFilter::FindAnswer(const AnswerKey_t &key) const
{
	// The search relies on the vector being sorted by key, with the same comparison that the merge
	// in ForgetPartedPairs uses.
	const auto it = std::lower_bound(m_Answers.begin(), m_Answers.end(), key,
									 [](const Answer_t &answer, const AnswerKey_t &wanted) { return answer.first < wanted; });
	if (it != m_Answers.end() && it->first == key)
		return &it->second;
	const auto itNew = m_NewAnswers.find(key);
	return itNew == m_NewAnswers.end() ? nullptr : &itNew->second;
}

bool CCollisionFilter::Decide(CPhysicsObject *pObject0, CPhysicsObject *pObject1) const
{
	void *pGameData0 = pObject0->GetGameData();
	void *pGameData1 = pObject1->GetGameData();
	// An installed solver has the whole say; the pair set is not consulted beside it.
	if (m_pSolver)
		return m_pSolver->ShouldCollide(pObject0, pObject1, pGameData0, pGameData1) != 0;
	if (!m_pPairHash)
		return true;
	if (m_pPairHash->IsObjectPairInHash(pObject0, pObject1))
		return false;
	// The game data is looked up only when both bodies have some.
	return !(pGameData0 && pGameData1 && m_pPairHash->IsObjectPairInHash(pGameData0, pGameData1));
}

void CCollisionFilter::Forget(const CPhysicsObject *pObject)
{
	const auto concerns = [pObject](const auto &answer) {
		return answer.first.first == pObject || answer.first.second == pObject;
	};
	std::erase_if(m_Answers, concerns);
	std::erase_if(m_NewAnswers, concerns);
}

void CCollisionFilter::ForgetPartedPairs()
{
	const auto parted = [](const auto &answer) {
		return !ProxiesOverlap(answer.first.first->Body(), answer.first.second->Body());
	};
	std::erase_if(m_Answers, parted);
	std::erase_if(m_NewAnswers, parted);
	// The old answers are still sorted after the erasing, and the map yields its own in key order,
	// so two sorted runs meet here and one merge orders them all. With 5 old and 2 new answers the
	// second run starts at 5. An index is kept because the insert may move the vector's storage
	// and end its iterators.
	const auto middle = static_cast<std::ptrdiff_t>(m_Answers.size());
	m_Answers.insert(m_Answers.end(), m_NewAnswers.begin(), m_NewAnswers.end());
	m_NewAnswers.clear();
	std::inplace_merge(m_Answers.begin(), m_Answers.begin() + middle, m_Answers.end(),
					   [](const Answer_t &first, const Answer_t &second) { return first.first < second.first; });
}

void CCollisionFilter::ForgetAll()
{
	m_Answers.clear();
	m_NewAnswers.clear();
}
