/*
 * Makes physics bodies for client entities and takes them down again. The model functions first
 * turn a model index into bounds, then all creation goes through CreateBoxBody, which enters the
 * body in the physics system's object list. PhysDestroyObject removes that entry before the body
 * dies, so a body made here must be destroyed through it or go with the whole environment.
 */
#include "cl_dll/clientworld/physicsobjects.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/physicsbodies.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysics.h"

namespace
{
IPhysicsObject *CreateBoxBody(C_BaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
							  const QAngle &angles, const physobjectdesc_t *pParams, bool isStatic)
{
	CPhysicsSystem &system = ClientPhysicsSystem();
	IPhysicsObject *pObject = PhysCreateBoxBody(system.GetEnvironment(), system.GetCollision(), mins, maxs, origin,
												angles, pParams, isStatic, pEntity);
	system.AddObject(pObject);
	return pObject;
}

IPhysicsObject *CreateModelBody(C_BaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								const physobjectdesc_t *pParams, bool isStatic)
{
	Vector mins, maxs;
	// No bounds means no body, and nothing is entered in the system's list.
	if (!PhysModelBodyBounds(g_pModelInfo, modelIndex, mins, maxs))
		return nullptr;
	return CreateBoxBody(pEntity, mins, maxs, origin, angles, pParams, isStatic);
}
} // namespace

IPhysicsObject *PhysModelCreate(C_BaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								const solidshapedesc_t *pSolid)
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
	// Zero angles keep the box aligned with the world axes.
	return CreateBoxBody(pEntity, mins, maxs, origin, QAngle(0, 0, 0), nullptr, true);
}

void PhysDestroyObject(IPhysicsObject *pObject)
{
	if (!pObject)
		return;
	CPhysicsSystem &system = ClientPhysicsSystem();
	// The system's list holds plain pointers, so the body leaves it before it is destroyed.
	system.RemoveObject(pObject);
	// UpdateActiveObjects skips a body without game data, so it can no longer reach the entity
	// through this one.
	pObject->SetGameData(nullptr);
	if (IPhysicsEnvironment *pEnvironment = system.GetEnvironment())
		pEnvironment->DestroyObject(pObject);
}
