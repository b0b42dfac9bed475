// CPhysics: the physics module's "QPhysics030". It makes the object-pair sets
// and the environments that hold a level's bodies.
#pragma once

#include "interfaces/iqphysics.h"

class CPhysics : public IQPhysics
{
public:
	IPhysicsEnvironment *CreateEnvironment() override;
	void DestroyEnvironment(IPhysicsEnvironment *pEnvironment) override;
	IPhysicsObjectPairHash *CreateObjectPairHash() override;
	void DestroyObjectPairHash(IPhysicsObjectPairHash *pHash) override;
};
