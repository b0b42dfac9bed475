#include "cl_dll/clientworld/physicsobjects.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"

namespace
{
IPhysicsObject *CreateBoxBody(C_BaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
							  const QAngle &angles, const objectparams_t *pParams, bool isStatic)
{
	CPhysicsSystem &system = ClientPhysicsSystem();
	IPhysicsEnvironment *pEnvironment = system.GetEnvironment();
	IQPhysicsCollision *pCollision = system.GetCollision();
	if (!pEnvironment || !pCollision)
		return nullptr;
	CPhysCollide *pShape = pCollision->BBoxToCollide(mins, maxs);
	IPhysicsObject *pObject = pEnvironment->CreatePolyObject(pShape, origin, angles, pParams, isStatic);
	pCollision->DestroyCollide(pShape);
	if (!pObject)
		return nullptr;
	pObject->SetGameData(pEntity);
	system.AddObject(pObject);
	return pObject;
}

// The model's collision is its bounds until models carry collision data.
IPhysicsObject *CreateModelBody(C_BaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								const objectparams_t *pParams, bool isStatic)
{
	const model_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	if (!pModel)
		return nullptr;
	Vector mins, maxs;
	g_pModelInfo->GetModelBounds(pModel, mins, maxs);
	return CreateBoxBody(pEntity, mins, maxs, origin, angles, pParams, isStatic);
}
} // namespace

IPhysicsObject *PhysModelCreate(C_BaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								const solid_t *pSolid)
{
	return CreateModelBody(pEntity, modelIndex, origin, angles, pSolid ? &pSolid->params : nullptr, false);
}

IPhysicsObject *PhysModelCreateStatic(C_BaseEntity *pEntity, int modelIndex, const Vector &origin,
									  const QAngle &angles)
{
	return CreateModelBody(pEntity, modelIndex, origin, angles, nullptr, true);
}

IPhysicsObject *PhysModelCreateBox(C_BaseEntity *pEntity, const Vector &mins, const Vector &maxs,
								   const Vector &origin)
{
	return CreateBoxBody(pEntity, mins, maxs, origin, QAngle(0, 0, 0), nullptr, true);
}

void PhysDestroyObject(IPhysicsObject *pObject)
{
	if (!pObject)
		return;
	CPhysicsSystem &system = ClientPhysicsSystem();
	system.RemoveObject(pObject);
	pObject->SetGameData(nullptr);
	if (IPhysicsEnvironment *pEnvironment = system.GetEnvironment())
		pEnvironment->DestroyObject(pObject);
}
