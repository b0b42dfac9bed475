/*
 * Creates and destroys environments and pair sets on the heap; each destroy casts unchecked to the
 * concrete class, so a pointer must come from the matching create.
 */
#include "engine/physics/physics.h"

#include "engine/physics/objectpairhash.h"
#include "engine/physics/physicsenvironment.h"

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
