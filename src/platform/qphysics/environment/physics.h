// CPhysics: the physics module's "QPhysics030". It makes the object-pair sets
// and the environments that hold a level's bodies, and keeps the solid pair
// rules of models.
#pragma once

#include "interfaces/iqphysics.h"
#include "qphysics/environment/solidpairrules.h"

#include <map>
#include <memory>

class CPhysics : public IQPhysics
{
public:
	IPhysicsEnvironment *CreateEnvironment() override;
	void DestroyEnvironment(IPhysicsEnvironment *pEnvironment) override;
	IPhysicsObjectPairHash *CreateObjectPairHash() override;
	void DestroyObjectPairHash(IPhysicsObjectPairHash *pHash) override;
	IPhysicsSolidPairRules *FindOrCreateSolidPairRules(int modelIndex, int solidCount) override;
	IPhysicsSolidPairRules *FindSolidPairRules(int modelIndex) override;
	void DestroyAllSolidPairRules() override { m_SolidPairRules.clear(); }

private:
	std::map<int, std::unique_ptr<CSolidPairRules>> m_SolidPairRules;
};
