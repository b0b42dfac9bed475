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
