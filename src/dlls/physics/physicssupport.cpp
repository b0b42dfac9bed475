/*
 * Holds the physics globals shared by the server and converts between the spaces of physics
 * objects. Both conversions read an object's current position and angles through ObjectToWorld, so
 * a result holds only until an object moves.
 */
#include "dlls/physics/physicssupport.h"

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

IQPhysics *g_pPhysics = nullptr;
IQPhysicsCollision *physcollision = nullptr;
IPhysicsEnvironment *physenv = nullptr;
IPhysicsObjectPairHash *g_pPhysicsPairHash = nullptr;

namespace
{
IPhysicsObject *g_pPhysicsWorldObject = nullptr;

void ObjectToWorld(const IPhysicsObject *pObject, Matrix3x4 &toWorld)
{
	Vector origin;
	QAngle angles;
	pObject->GetPosition(&origin, &angles);
	AnglesOriginToMatrix3x4(angles, origin, toWorld);
}
} // namespace

IPhysicsObject *PhysGetWorldObject()
{
	return g_pPhysicsWorldObject;
}

void PhysSetWorldObject(IPhysicsObject *pWorldObject)
{
	g_pPhysicsWorldObject = pWorldObject;
}

void PhysComputeRelativeTransform(const IPhysicsObject *pObjectA, const IPhysicsObject *pObjectB, Matrix3x4 &out)
{
	Matrix3x4 aToWorld, worldToA, bToWorld;
	ObjectToWorld(pObjectA, aToWorld);
	InvertMatrix3x4(aToWorld, worldToA);
	ObjectToWorld(pObjectB, bToWorld);
	// Reads right to left: from B's space to the world, then into A's. With A at x = 10 and B at x
	// = 15, both unrotated, the offset is 5 along x.
	ConcatMatrices3x4(worldToA, bToWorld, out);
}

void PhysWorldToLocal(const IPhysicsObject *pObject, const Vector &world, Vector &local)
{
	Matrix3x4 toWorld;
	ObjectToWorld(pObject, toWorld);
	InverseTransformPoint(world, toWorld, local);
}
