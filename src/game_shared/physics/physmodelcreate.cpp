/*
 * Turns a model's collision set, a collision model or a plain box into an object of the physics
 * environment, and takes such objects away again. Creation fills a physsoliddesc_t, resolves its
 * surface name to an index and combines both into the physobjectdesc_t that the environment reads;
 * the new object then gets the entity as game data and is reported to the tracking functions.
 * Boxes go through PhysModelCreateBoxOfSurface into PhysModelCreateCustom. Removal runs in a fixed
 * order: tracking, game data, collision pairs, and the object itself last.
 */
#include "game_shared/physics/physmodelcreate.h"

#include "game_shared/contentsmasks.h"
#include "game_shared/physics/physicsside.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "interfaces/contents.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "game_shared/studio/studioheader.h"
#include "qstdlib/strtools.h"

#include <strings.h>

namespace
{
constexpr float PHYS_BOX_MASS = 85.0f;
constexpr float PHYS_BOX_INERTIA = 1.0e24f;
// Any one of these bits makes PhysModelCreate add CONTENTS_SOLID to a brush model's object.
constexpr unsigned int PHYS_FLUID_CONTENTS = CONTENTS_SLIME | CONTENTS_WATER | CONTENTS_MOVEABLE;

// The contents of a brush model's solids together; 0 for any other model.
unsigned int BrushModelContents(int modelIndex, const CPhysCollisionSet *pSet)
{
	const modeldata_t *pModel = g_pModelInfo->GetModel(modelIndex);
	if (g_pModelInfo->GetModelType(pModel) != MODELKIND_BRUSH)
		return 0;
	unsigned int contents = 0;
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(physcollision->CollisionSetText(pSet), "contents");
	// The contents of a block land in this handler, not in the solid, so they are merged right
	// after each successful read.
	CSolidSetDefaults handler;
	while (!pParser->IsFinished())
	{
		physsoliddesc_t solid;
		// A block of another kind has to be skipped explicitly, or the parser would stay on it and
		// the loop would not end.
		if (strcasecmp(pParser->GetCurrentBlockName(), "solid"))
			pParser->SkipBlock();
		else if (pParser->ReadSolid(&solid, &handler))
			contents |= static_cast<unsigned int>(handler.m_nContents);
	}
	physcollision->DestroyKeyParser(pParser);
	return contents;
}

// Contents of 0, as for a model that is no brush, leave the object with those it was created with.
// The recheck comes after the new contents are set, so that the filter sees them, and is left out
// when nothing changes.
void ApplyContents(IPhysicsObject *pObject, unsigned int contents)
{
	if (contents && contents != pObject->GetContents())
	{
		pObject->SetContents(contents);
		pObject->RecheckCollisionFilter();
	}
}

IPhysicsObject *CreateBoxObject(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
								const QAngle &angles, bool isStatic)
{
	// A null entity or absent model info gives a null model, which ends in the "flesh" surface
	// below instead of a failure.
	const modeldata_t *pModel = pEntity && g_pModelInfo ? g_pModelInfo->GetModel(pEntity->GetModelIndex()) : nullptr;
	const StudioHeader_t *pStudio = pModel && g_pModelInfo->GetModelType(pModel) == MODELKIND_STUDIO
										 ? g_pModelInfo->GetStudioModelHeader(pModel)
										 : nullptr;
	return PhysModelCreateBoxOfSurface(pEntity, mins, maxs, origin, angles, pStudio ? pStudio->SurfacePropName() : "flesh",
									   PhysEntityModelName(pEntity), isStatic);
}
} // namespace

IPhysicsObject *PhysModelCreateBoxOfSurface(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs,
											const Vector &origin, const QAngle &angles, const char *pszSurfaceProp,
											const char *pszName, bool isStatic)
{
	if (!physcollision)
		return nullptr;
	physsoliddesc_t solid;
	PhysGetDefaultSolid(solid);
	const Vector size = maxs - mins;
	// Bounds of (-16, -16, 0) to (16, 16, 72) give 32 * 32 * 72 = 73728 cubic units. Swapped
	// bounds on one axis would make this negative, so mins must not exceed maxs.
	solid.params.volume = size.x * size.y * size.z;
	Q_strncpy(solid.surfaceprop, pszSurfaceProp, sizeof(solid.surfaceprop));
	// The shape may be shared by other boxes of the same bounds, so it is left alone even when no
	// object can be made from it.
	CPhysCollide *pBox = PhysCreateBbox(mins, maxs);
	IPhysicsObject *pObject = PhysModelCreateCustom(pEntity, pBox, origin, angles, pszName, isStatic, &solid);
	// This must follow PhysModelCreateCustom, which has just reported the object as a custom one;
	// the box is recorded after that.
	if (pObject)
		PhysTrackBoxObject(pObject, pBox);
	return pObject;
}

int PhysSurfaceIndex(const char *pszSurfaceProp)
{
	IQPhysicsSurfaceProps *pSurfaceProps = PhysSurfaceTable();
	if (!pszSurfaceProp || !*pszSurfaceProp || !pSurfaceProps)
		return -1;
	return pSurfaceProps->GetSurfaceIndex(pszSurfaceProp);
}

void PhysSetWorldMaterialTable(const int *pTable, int count)
{
	if (IQPhysicsSurfaceProps *pSurfaceProps = PhysSurfaceTable())
		pSurfaceProps->SetWorldMaterialTable(pTable, count);
}

void PhysGetDefaultSolid(physsoliddesc_t &solid)
{
	// The reset clears whatever the caller's solid held, its index included. Mass and inertia come
	// after the default parameters because that copy would overwrite them.
	solid = physsoliddesc_t();
	solid.params = g_PhysDefaultObjectParams;
	solid.params.mass = PHYS_BOX_MASS;
	solid.params.inertia = PHYS_BOX_INERTIA;
	Q_strncpy(solid.surfaceprop, "default", sizeof(solid.surfaceprop));
}

IPhysicsObject *PhysModelCreate(CBaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								physsoliddesc_t *pSolid)
{
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(modelIndex);
	// PhysModelCollisionSet gives null without physcollision, so a set that is not null also shows
	// that the collision library can be called here.
	if (!physenv || !pSet || physcollision->CollisionSetSolidCount(pSet) == 0)
		return nullptr;
	// Declared outside the branch because pSolid may point at it until the object is created.
	physsoliddesc_t parsed;
	if (!pSolid)
	{
		if (!PhysModelParseSolid(parsed, pEntity, modelIndex))
			return nullptr;
		pSolid = &parsed;
	}
	const physobjectdesc_t desc = PhysObjectDescOf(*pSolid, PhysSurfaceIndex(pSolid->surfaceprop));
	IPhysicsObject *pObject = physenv->CreatePolyObject(physcollision->CollisionSetFindSolid(pSet, pSolid->index),
														origin, angles, &desc, false);
	if (!pObject)
		return nullptr;
	pObject->SetGameData(pEntity);
	unsigned int contents = BrushModelContents(modelIndex, pSet);
	// A brush model of water alone ends up with CONTENTS_WATER and CONTENTS_SOLID. Contents of 0
	// stay 0, and ApplyContents then does nothing.
	if (contents & PHYS_FLUID_CONTENTS)
		contents |= CONTENTS_SOLID;
	ApplyContents(pObject, contents);
	PhysTrackModelObject(pObject, modelIndex);
	return pObject;
}

IPhysicsObject *PhysModelCreateUnmoveable(CBaseEntity *pEntity, int modelIndex, const Vector &origin,
										  const QAngle &angles)
{
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(modelIndex);
	if (!physenv || !pSet || physcollision->CollisionSetSolidCount(pSet) == 0)
		return nullptr;
	physsoliddesc_t solid;
	// The overload taking the set is used, so the mass 0 rule for brush models does not apply
	// here. Without a readable block the solid holds the default parameters, the entity and its
	// model name, and creation goes on with those.
	PhysModelParseSolid(solid, pEntity, pSet, -1);
	solid.params.enableCollisions = true;
	const physobjectdesc_t desc = PhysObjectDescOf(solid, PhysSurfaceIndex(solid.surfaceprop));
	IPhysicsObject *pObject =
		physenv->CreatePolyObject(physcollision->CollisionSetFindSolid(pSet, solid.index), origin, angles, &desc, true);
	if (!pObject)
		return nullptr;
	pObject->SetGameData(pEntity);
	// Fluids get no extra solid bit here, unlike in PhysModelCreate.
	ApplyContents(pObject, BrushModelContents(modelIndex, pSet));
	PhysTrackModelObject(pObject, modelIndex);
	return pObject;
}

IPhysicsObject *PhysModelCreateCustom(CBaseEntity *pEntity, const CPhysCollide *pCollide, const Vector &origin,
									  const QAngle &angles, const char *pszName, bool isStatic,
									  physsoliddesc_t *pSolid)
{
	if (!physenv || !pCollide)
		return nullptr;
	physsoliddesc_t boxSolid;
	if (!pSolid)
	{
		PhysGetDefaultSolid(boxSolid);
		pSolid = &boxSolid;
	}
	// With a solid from the caller these writes change that solid, so it comes back holding this
	// entity and name. Only the name's pointer is stored here, so the text must outlive the
	// creation call.
	pSolid->params.pGameData = pEntity;
	pSolid->params.pName = pszName;
	const physobjectdesc_t desc = PhysObjectDescOf(*pSolid, PhysSurfaceIndex(pSolid->surfaceprop));
	IPhysicsObject *pObject = physenv->CreatePolyObject(pCollide, origin, angles, &desc, isStatic);
	if (!pObject)
		return nullptr;
	pObject->SetGameData(pEntity);
	// A new object may sit where a destroyed one was: nothing of that one's model is kept for it.
	PhysTrackCustomObject(pObject);
	return pObject;
}

IPhysicsObject *PhysModelCreateBox(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
								   bool isStatic)
{
	return CreateBoxObject(pEntity, mins, maxs, origin, QAngle(0, 0, 0), isStatic);
}

IPhysicsObject *PhysModelCreateOBB(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
								   const QAngle &angles, bool isStatic)
{
	return CreateBoxObject(pEntity, mins, maxs, origin, angles, isStatic);
}

void PhysDestroyObject(IPhysicsObject *pObject, CBaseEntity *pEntity)
{
	if (!pObject)
		return;
	PhysUntrackObject(pObject);
	pObject->SetGameData(nullptr);
	if (IPhysicsObjectPairHash *pPairHash = PhysEntityPairHash())
	{
		// Pairs go by pointer: one left behind could be taken for a pair of a later object at the
		// same address.
		pPairHash->RemoveAllPairsForObject(pObject);
		// An entity that lives on keeps its own pairs, since it may have other objects; they go
		// only with the entity.
		if (pEntity && pEntity->IsMarkedForDeletion())
			pPairHash->RemoveAllPairsForObject(pEntity);
	}
	if (physenv)
		physenv->DestroyObject(pObject);
}

void PhysDisableCollisionsOfNonBlockingBrush(IPhysicsObject *pObject, int modelIndex)
{
	// A null object yields a null set, so the test below covers both cases.
	const CPhysCollisionSet *pSet = pObject ? PhysModelCollisionSet(modelIndex) : nullptr;
	if (!pSet || g_pModelInfo->GetModelType(g_pModelInfo->GetModel(modelIndex)) != MODELKIND_BRUSH)
		return;
	// The contents of all solids are taken together, so a single blocking solid keeps the
	// collisions of the whole object on.
	if (!(BrushModelContents(modelIndex, pSet) & (MASK_PLAYER_MOVE | MASK_NPC_MOVE)))
		pObject->EnableCollisions(false);
}
