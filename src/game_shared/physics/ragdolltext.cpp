// What the client's ragdolls read of a model's collision text on their own:
// the bone of each solid and the animated joint friction.
#include "game_shared/physics/ragdoll.h"

#include "game_shared/physics/ragdollphysicsservices.h"
#include "game_shared/physics/ragdollkeyhandlers.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicskeys.h"

#include <strings.h>

// Fills the array in the order of the text, not by solid index: blocks for solids 2 and 0 land in
// slots 0 and 1. The caller's array needs room for RAGDOLL_MAX_ELEMENTS entries.
int RagdollListBoneIndices(int *pBoneIndices, const StudioHeader_t &studioHdr, const CPhysCollisionSet *pCollide)
{
	if (!pCollide || !physcollision)
		return 0;
	const int solidCount = physcollision->CollisionSetSolidCount(pCollide);
	IQPhysicsKeyParser *pParser =
		physcollision->CreateKeyParser(physcollision->CollisionSetText(pCollide), studioHdr.ModelName());
	int listed = 0;
	while (!pParser->IsFinished())
	{
		if (strcasecmp(pParser->GetCurrentBlockName(), "solid"))
		{
			pParser->SkipBlock();
			continue;
		}
		physsoliddesc_t solid;
		// ReadSolid stands first in the condition so that the block is consumed even when the list
		// is full; otherwise the parser would stay on it and the loop would not end.
		if (pParser->ReadSolid(&solid, nullptr) && solid.index >= 0 && solid.index < solidCount &&
			listed < RAGDOLL_MAX_ELEMENTS)
			pBoneIndices[listed++] = Studio_BoneIndexForName(studioHdr, solid.name);
	}
	physcollision->DestroyKeyParser(pParser);
	return listed;
}

void RagdollReadFrictionRamp(IPhysicsEnvironment *, RagdollObjectList &ragdoll, int modelIndex)
{
	const CPhysCollisionSet *pCollide = PhysModelCollisionSet(modelIndex);
	if (!pCollide)
		return;
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(physcollision->CollisionSetText(pCollide), "ragdoll");
	// One handler takes all the "animatedfriction" blocks of the text, and it works on the
	// caller's ragdoll by way of this constructor argument.
	CRagdollAnimatedFriction friction(ragdoll);
	while (!pParser->IsFinished())
	{
		if (strcasecmp(pParser->GetCurrentBlockName(), "animatedfriction"))
			pParser->SkipBlock();
		else
			pParser->ReadCustom(nullptr, &friction);
	}
	physcollision->DestroyKeyParser(pParser);
}
