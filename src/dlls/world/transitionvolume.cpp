#include "dlls/world/transitionvolume.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/orientedbox.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// A collision shape of an entity, as the world-aligned box it fills.
struct ShapeBox_t
{
	Vector mins;
	Vector maxs;
};

// The entity's collision shapes where they stand: each of its physics objects
// that has one, or, with no physics object, each solid of its model's
// collision set at the entity's place. At most the capacity.
int CollectShapeBoxes(CBaseEntity *pEntity, ShapeBox_t *pBoxes, int capacity)
{
	if (!physcollision)
		return 0;
	int count = 0;
	IPhysicsObject *pObjects[MAX_PHYSICS_OBJECTS];
	const int objects = pEntity->GetPhysicsObjectList(pObjects, MAX_PHYSICS_OBJECTS);
	for (int i = 0; i < objects && count < capacity; ++i)
	{
		const CPhysCollide *pCollide = pObjects[i]->GetCollide();
		if (!pCollide)
			continue;
		Vector origin;
		QAngle angles;
		pObjects[i]->GetPosition(&origin, &angles);
		physcollision->CollideGetAABB(&pBoxes[count].mins, &pBoxes[count].maxs, pCollide, origin, angles);
		++count;
	}
	if (objects > 0)
		return count;
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(pEntity->GetModelIndex());
	const int solids = pSet ? physcollision->CollisionSetSolidCount(pSet) : 0;
	for (int i = 0; i < solids && count < capacity; ++i)
	{
		if (const CPhysCollide *pCollide = physcollision->CollisionSetSolid(pSet, i))
		{
			physcollision->CollideGetAABB(&pBoxes[count].mins, &pBoxes[count].maxs, pCollide,
										  pEntity->GetAbsOrigin(), pEntity->GetAbsAngles());
			++count;
		}
	}
	return count;
}

// Whether a zero-length trace of the box starts in the volume.
bool BoxStartsInVolume(CBaseEntity *pVolume, const Vector &mins, const Vector &maxs)
{
	const Vector centre = (mins + maxs) * 0.5f;
	raydesc_t ray;
	ray.Init(centre, centre, mins - centre, maxs - centre);
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	g_pEngineTrace->ClipRayToEntity(ray, MASK_EVERY_CONTENTS, pVolume, &trace);
	return trace.m_bStartSolid;
}
} // namespace

bool IsEntityInTransitionVolume(CBaseEntity *pVolume, CBaseEntity *pEntity)
{
	if (!pVolume->edict() || !pEntity->edict())
		return false;
	const CCollisionProperty *pVolumeBox = pVolume->CollisionProp();
	const CCollisionProperty *pEntityBox = pEntity->CollisionProp();
	if (!IsOBBIntersectingOBB(pVolume->GetAbsOrigin(), pVolume->GetAbsAngles(), pVolumeBox->OBBMins(),
							  pVolumeBox->OBBMaxs(), pEntity->GetAbsOrigin(), pEntity->GetAbsAngles(),
							  pEntityBox->OBBMins(), pEntityBox->OBBMaxs(), 0.0f))
		return false;
	if (!g_pEngineTrace)
		return true;
	switch (pVolumeBox->GetSolid())
	{
	case SOLIDTYPE_BRUSH:
	case SOLIDTYPE_PHYSICS:
	{
		// The entity's own shapes, the last first; an entity without any is
		// outside. The traces sweep boxes, so each shape counts by its box.
		ShapeBox_t boxes[MAX_PHYSICS_OBJECTS];
		for (int i = CollectShapeBoxes(pEntity, boxes, MAX_PHYSICS_OBJECTS) - 1; i >= 0; --i)
		{
			if (BoxStartsInVolume(pVolume, boxes[i].mins, boxes[i].maxs))
				return true;
		}
		return false;
	}
	case SOLIDTYPE_BOX:
	{
		const Vector &origin = pEntity->GetAbsOrigin();
		return BoxStartsInVolume(pVolume, origin + pEntityBox->OBBMins(), origin + pEntityBox->OBBMaxs());
	}
	default:
		return true;
	}
}

TransitionVolumeResult_t TestTransitionVolume(CBaseEntity *pEntity, const char *pszLandmarkName)
{
	if (pEntity->ObjectCaps() & FCAP_TRANSITION_ALWAYS_INSIDE)
		return TRANSITION_INSIDE;
	CBaseEntity *pRoot = pEntity->GetRootMoveParent();
	bool bVolumeExists = false;
	for (CBaseEntity *pVolume = gEntList.FindEntityByName(nullptr, pszLandmarkName); pVolume;
		 pVolume = gEntList.FindEntityByName(pVolume, pszLandmarkName))
	{
		if (!pVolume->ClassMatches("trigger_transition"))
			continue;
		if (IsEntityInTransitionVolume(pVolume, pRoot))
			return TRANSITION_INSIDE;
		bVolumeExists = true;
	}
	return bVolumeExists ? TRANSITION_OUTSIDE : TRANSITION_NO_VOLUME;
}
