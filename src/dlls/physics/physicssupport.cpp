#include "dlls/physics/physicssupport.h"

#include "dlls/entities/list/entityhandlelist.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/physics/physicsbodies.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

IPhysicsEnvironment *physenv = nullptr;
IQPhysicsCollision *physcollision = nullptr;

namespace
{
CEntityHandleList g_ShadowEntities;
bool g_bFinalStep = true;

IPhysicsObject *CreateBoxObject(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
								const QAngle &angles, const physobjectdesc_t *pParams, bool isStatic)
{
	return PhysCreateBoxBody(physenv, physcollision, mins, maxs, origin, angles, pParams, isStatic, pEntity);
}

IPhysicsObject *CreateModelObject(CBaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								  const physobjectdesc_t *pParams, bool isStatic)
{
	Vector mins, maxs;
	if (!PhysModelBodyBounds(g_pModelInfo, modelIndex, mins, maxs))
		return nullptr;
	return CreateBoxObject(pEntity, mins, maxs, origin, angles, pParams, isStatic);
}

void ObjectToWorld(const IPhysicsObject *pObject, Matrix3x4 &toWorld)
{
	Vector origin;
	QAngle angles;
	pObject->GetPosition(&origin, &angles);
	AnglesOriginToMatrix3x4(angles, origin, toWorld);
}
} // namespace

IPhysicsObject *PhysModelCreate(CBaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								const physobjectdesc_t *pParams)
{
	return CreateModelObject(pEntity, modelIndex, origin, angles, pParams, false);
}

IPhysicsObject *PhysModelCreateFromBox(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs,
									   const Vector &origin, bool isStatic)
{
	return CreateBoxObject(pEntity, mins, maxs, origin, QAngle(0, 0, 0), nullptr, isStatic);
}

IPhysicsObject *PhysModelCreateFromOrientedBox(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs,
											   const Vector &origin, const QAngle &angles, bool isStatic)
{
	return CreateBoxObject(pEntity, mins, maxs, origin, angles, nullptr, isStatic);
}

IPhysicsObject *PhysModelCreateStatic(CBaseEntity *pEntity, int modelIndex, const Vector &origin,
									  const QAngle &angles)
{
	return CreateModelObject(pEntity, modelIndex, origin, angles, nullptr, true);
}

void PhysComputeRelativeTransform(const IPhysicsObject *pObjectA, const IPhysicsObject *pObjectB, Matrix3x4 &out)
{
	Matrix3x4 aToWorld, worldToA, bToWorld;
	ObjectToWorld(pObjectA, aToWorld);
	InvertMatrix3x4(aToWorld, worldToA);
	ObjectToWorld(pObjectB, bToWorld);
	ConcatMatrices3x4(worldToA, bToWorld, out);
}

void PhysWorldToLocal(const IPhysicsObject *pObject, const Vector &world, Vector &local)
{
	Matrix3x4 toWorld;
	ObjectToWorld(pObject, toWorld);
	InverseTransformPoint(world, toWorld, local);
}

void PhysDestroyObject(IPhysicsObject *pObject, CBaseEntity *)
{
	if (!pObject)
		return;
	pObject->SetGameData(nullptr);
	if (physenv)
		physenv->DestroyObject(pObject);
}

void PhysAddShadowEntity(CBaseEntity *pEntity)
{
	g_ShadowEntities.Add(pEntity);
}

void PhysRemoveShadowEntity(CBaseEntity *pEntity)
{
	g_ShadowEntities.Remove(pEntity);
}

bool PhysIsShadowEntity(const CBaseEntity *pEntity)
{
	return g_ShadowEntities.Has(pEntity);
}

bool PhysIsFinalStep()
{
	return g_bFinalStep;
}

void PhysSetFinalStep(bool isFinal)
{
	g_bFinalStep = isFinal;
}
