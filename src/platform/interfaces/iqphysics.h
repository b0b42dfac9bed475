// IQPhysics, "QPhysics030", with the object-pair sets and the environments it
// makes: the physics library's top-level service, from the physics factory.
#pragma once

#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicsplayercontroller.h"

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

class CPhysCollide;

// The bodies of one level.
class IPhysicsEnvironment
{
public:
	// A body of the collision model at the position; the body keeps its own copy
	// of the shape. Null for a null model.
	virtual IPhysicsObject *CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
											 const objectparams_t *pParams, bool isStatic) = 0;
	virtual void DestroyObject(IPhysicsObject *pObject) = 0;
	virtual int GetObjectCount() const = 0;

	// Player shadows
	// A controller driving the object, or null for a null object.
	virtual IPhysicsPlayerController *CreatePlayerController(IPhysicsObject *pObject) = 0;
	virtual void DestroyPlayerController(IPhysicsPlayerController *pController) = 0;

protected:
	~IPhysicsEnvironment() = default;
};

class IQPhysics
{
public:
	virtual IPhysicsEnvironment *CreateEnvironment() = 0;
	virtual void DestroyEnvironment(IPhysicsEnvironment *pEnvironment) = 0;
	virtual IPhysicsObjectPairHash *CreateObjectPairHash() = 0;
	virtual void DestroyObjectPairHash(IPhysicsObjectPairHash *pHash) = 0;

protected:
	~IQPhysics() = default;
};
