// IQPhysics, "QPhysics030", and the object-pair sets it makes: the physics
// library's top-level service, from the physics factory.
#pragma once

#define QPHYSICS_INTERFACE_VERSION "QPhysics030"

// A set of unordered pairs of physics objects, such as the pairs whose
// collisions are switched off. Objects are opaque keys here.
class IPhysicsObjectPairHash
{
public:
	virtual void AddObjectPair(void *pObject0, void *pObject1) = 0;
	virtual void RemoveObjectPair(void *pObject0, void *pObject1) = 0;
	virtual bool IsObjectPairInHash(void *pObject0, void *pObject1) = 0;
	virtual void RemoveAllPairsForObject(void *pObject) = 0;
	// Whether the object is in any pair.
	virtual bool IsObjectInHash(void *pObject) = 0;

protected:
	~IPhysicsObjectPairHash() = default;
};

class IQPhysics
{
public:
	virtual IPhysicsObjectPairHash *CreateObjectPairHash() = 0;
	virtual void DestroyObjectPairHash(IPhysicsObjectPairHash *pHash) = 0;

protected:
	~IQPhysics() = default;
};
