#include "qphysics/environment/collisionfilter.h"

#include "interfaces/iqphysics.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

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
	if (pObject1->Serial() < pObject0->Serial())
		std::swap(pObject0, pObject1);
	const auto key = std::make_pair(pObject0, pObject1);
	auto it = m_Answers.find(key);
	if (it == m_Answers.end())
		it = m_Answers.emplace(key, Decide(pObject0, pObject1)).first;
	return it->second;
}

bool CCollisionFilter::Decide(CPhysicsObject *pObject0, CPhysicsObject *pObject1) const
{
	void *pGameData0 = pObject0->GetGameData();
	void *pGameData1 = pObject1->GetGameData();
	if (m_pSolver)
		return m_pSolver->ShouldCollide(pObject0, pObject1, pGameData0, pGameData1) != 0;
	if (!m_pPairHash)
		return true;
	if (m_pPairHash->IsObjectPairInHash(pObject0, pObject1))
		return false;
	return !(pGameData0 && pGameData1 && m_pPairHash->IsObjectPairInHash(pGameData0, pGameData1));
}

void CCollisionFilter::Forget(const CPhysicsObject *pObject)
{
	std::erase_if(m_Answers, [pObject](const auto &answer) {
		return answer.first.first == pObject || answer.first.second == pObject;
	});
}

void CCollisionFilter::ForgetPartedPairs()
{
	std::erase_if(m_Answers, [](const auto &answer) {
		return !ProxiesOverlap(answer.first.first->Body(), answer.first.second->Body());
	});
}
