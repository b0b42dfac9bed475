#include "engine/physics/physics.h"

#include "engine/physics/objectpairhash.h"

IPhysicsObjectPairHash *CPhysics::CreateObjectPairHash()
{
	return new CObjectPairHash;
}

void CPhysics::DestroyObjectPairHash(IPhysicsObjectPairHash *pHash)
{
	delete static_cast<CObjectPairHash *>(pHash);
}
