// CPhysics: the host's "QPhysics030". It makes the object-pair sets; the physics
// environment of a level comes with the physics simulation.
#pragma once

#include "interfaces/iqphysics.h"

class CPhysics : public IQPhysics
{
public:
	IPhysicsObjectPairHash *CreateObjectPairHash() override;
	void DestroyObjectPairHash(IPhysicsObjectPairHash *pHash) override;
};
