/*
 * Builds the level's static collision from a collision set and the text that goes with it. Solid 0
 * becomes the world object; the text's blocks then add further solids and fluids and fill the
 * material table. All pieces go through CreateWorldPiece and share one description made from the
 * default parameters.
 */
#include "game_shared/physics/physicsworld.h"

#include "game_shared/physics/ragdollphysicsservices.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicscollision.h"

#include <strings.h>

namespace
{
IPhysicsObject *CreateWorldPiece(const CPhysCollide *pCollide, const physobjectdesc_t &desc)
{
	IPhysicsObject *pObject = physenv->CreatePolyObject(pCollide, Vector(0, 0, 0), QAngle(0, 0, 0), &desc, true);
	if (pObject)
	{
		pObject->SetGameData(desc.pGameData);
		// Added to the flags the object already has, so its default callbacks stay on.
		pObject->SetCallbackFlags(pObject->GetCallbackFlags() | PHYSCALLBACKFLAG_WORLD_OBJECT);
	}
	return pObject;
}

void AddWorldSolid(IQPhysicsKeyParser *pParser, const CPhysCollisionSet *pSet, physobjectdesc_t desc)
{
	physsoliddesc_t solid;
	CSolidSetDefaults &handler = PhysSolidSetDefaults();
	if (!pParser->ReadSolid(&solid, &handler))
		return;
	// The contents are read from the handler after ReadSolid, which is given it while parsing the
	// block.
	if (IPhysicsObject *pObject = CreateWorldPiece(physcollision->CollisionSetFindSolid(pSet, solid.index), desc))
		pObject->SetContents(static_cast<unsigned int>(handler.m_nContents));
}

void AddWorldFluid(IQPhysicsKeyParser *pParser, const CPhysCollisionSet *pSet, physobjectdesc_t desc)
{
	physfluiddesc_t fluid;
	// Solid 0 is the world object itself, so a fluid needs an index above zero.
	if (!pParser->ReadFluid(&fluid, nullptr) || fluid.index <= 0)
		return;
	// The description was passed by value, so the new name and material stay with this fluid and
	// don't reach later blocks.
	desc.pName = "fluid";
	const int surfaceIndex = PhysSurfaceIndex(fluid.surfaceprop);
	// A surface name that isn't found falls back to entry 0.
	desc.materialIndex = surfaceIndex >= 0 ? surfaceIndex : 0;
	IPhysicsObject *pObject = CreateWorldPiece(physcollision->CollisionSetFindSolid(pSet, fluid.index), desc);
	if (!pObject)
		return;
	// The fluid's own contents, so that the collision rules let bodies into it.
	pObject->SetContents(static_cast<unsigned int>(fluid.params.contents));
	physenv->CreateFluidController(pObject, fluid.params);
}
} // namespace

IPhysicsObject *PhysCreateWorld(CBaseEntity *pWorld, const CPhysCollisionSet *pSet,
								const physobjectparams_t &defaultParams)
{
	if (!physenv || !physcollision || !pSet)
		return nullptr;
	physsoliddesc_t solid;
	solid.params = defaultParams;
	// The owner set here travels in the description and becomes the game data of every piece.
	solid.params.pGameData = pWorld;
	solid.params.pName = "world";
	const physobjectdesc_t desc = PhysObjectDescOf(solid, PhysSurfaceIndex("default"));
	// Made before the text is read, so the world has its main body even when the text holds no
	// blocks.
	IPhysicsObject *pWorldObject = CreateWorldPiece(physcollision->CollisionSetSolid(pSet, 0), desc);

	// The entries no block names, or a refused block, stand for surface 0.
	int materials[PHYS_MATERIAL_TABLE_SIZE] = {};
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(physcollision->CollisionSetText(pSet), "world");
	// The loop ends only when the parser reaches the end, so every branch has to consume its
	// block; unknown ones are skipped.
	while (!pParser->IsFinished())
	{
		const char *pszBlock = pParser->GetCurrentBlockName();
		if (!strcasecmp(pszBlock, "solid") || !strcasecmp(pszBlock, "staticsolid"))
			AddWorldSolid(pParser, pSet, desc);
		else if (!strcasecmp(pszBlock, "fluid"))
			AddWorldFluid(pParser, pSet, desc);
		else if (!strcasecmp(pszBlock, "materialtable"))
			pParser->ReadMaterialTable(materials);
		else
			pParser->SkipBlock();
	}
	physcollision->DestroyKeyParser(pParser);
	// Set even when no materialtable block was read, which replaces the table with all zeros.
	PhysSetWorldMaterialTable(materials, PHYS_MATERIAL_TABLE_SIZE);
	return pWorldObject;
}
