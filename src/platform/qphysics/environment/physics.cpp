#include "qphysics/environment/physics.h"

#include "qphysics/environment/objectpairhash.h"
#include "qphysics/environment/physicsenvironment.h"

IPhysicsEnvironment *CPhysics::CreateEnvironment()
{
	return new CPhysicsEnvironment;
}

void CPhysics::DestroyEnvironment(IPhysicsEnvironment *pEnvironment)
{
	delete static_cast<CPhysicsEnvironment *>(pEnvironment);
}

IPhysicsObjectPairHash *CPhysics::CreateObjectPairHash()
{
	return new CObjectPairHash;
}

void CPhysics::DestroyObjectPairHash(IPhysicsObjectPairHash *pHash)
{
	delete static_cast<CObjectPairHash *>(pHash);
}

IPhysicsSolidPairRules *CPhysics::FindOrCreateSolidPairRules(int modelIndex, int solidCount)
{
	std::unique_ptr<CSolidPairRules> &pRules = m_SolidPairRules[modelIndex];
	if (!pRules)
		pRules = std::make_unique<CSolidPairRules>(solidCount);
	return pRules.get();
}

IPhysicsSolidPairRules *CPhysics::FindSolidPairRules(int modelIndex)
{
	auto it = m_SolidPairRules.find(modelIndex);
	return it == m_SolidPairRules.end() ? nullptr : it->second.get();
}
