/*
 * Creates box bodies, looks up model bounds and reads placements back from physics, checking each
 * for missing services or unusable values.
 */
#include "game_shared/physics/physicsbodies.h"

#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/finitevalues.h"

IPhysicsObject *PhysCreateBoxBody(IPhysicsEnvironment *pEnvironment, IQPhysicsCollision *pCollision,
								  const Vector &mins, const Vector &maxs, const Vector &origin, const QAngle &angles,
								  const physobjectdesc_t *pParams, bool isStatic, void *pGameData)
{
	if (!pEnvironment || !pCollision)
		return nullptr;
	CPhysCollide *pShape = pCollision->BBoxToCollide(mins, maxs);
	IPhysicsObject *pObject = pEnvironment->CreatePolyObject(pShape, origin, angles, pParams, isStatic);
	// The shape is needed just for the creation call and is released whether or not a body came of
	// it.
	pCollision->DestroyCollide(pShape);
	if (pObject)
		pObject->SetGameData(pGameData);
	return pObject;
}

bool PhysModelBodyBounds(IQModelInfoServer *pModelInfo, int modelIndex, Vector &mins, Vector &maxs)
{
	const modeldata_t *pModel = pModelInfo ? pModelInfo->GetModel(modelIndex) : nullptr;
	// On failure mins and maxs are left untouched.
	if (!pModel)
		return false;
	pModelInfo->GetModelBounds(pModel, mins, maxs);
	return true;
}

bool PhysGetEntityPlacement(const IPhysicsObject *pObject, Vector &origin, QAngle &angles)
{
	pObject->GetPosition(&origin, &angles);
	// Bad angles are repaired and don't affect the result: a NaN pitch with a finite origin gives
	// zero angles and true. A bad origin has no usable substitute, so the caller must check the
	// result.
	if (!IsFinite(angles))
	{
		Msg("Infinite values from qphysics!\n");
		angles = QAngle(0, 0, 0);
	}
	if (IsFinite(origin))
		return true;
	Msg("Infinite values from qphysics!\n");
	return false;
}
