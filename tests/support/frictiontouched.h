// What a physics body touches, read through its friction snapshot.
#pragma once

#include "interfaces/iqphysicsobject.h"

#include <vector>

// The objects the body touches, in its snapshot's order.
inline std::vector<IPhysicsObject *> FrictionTouched(IPhysicsObject *pBody)
{
	std::vector<IPhysicsObject *> touched;
	IPhysicsFrictionSnapshot *pSnapshot = pBody->CreateFrictionSnapshot();
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
		touched.push_back(pSnapshot->GetObject(1));
	pBody->DestroyFrictionSnapshot(pSnapshot);
	return touched;
}
