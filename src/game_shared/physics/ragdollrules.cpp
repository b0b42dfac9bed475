/*
 * Decides which element pairs of a ragdoll may collide, in one rule table shared by every ragdoll
 * of a model index. RagdollApplyCollisionRules gets a fresh table with each pair switched off,
 * then lets the "collisionrules" blocks of the model's text change it through
 * CRagdollCollisionRules. A text without such a block gets a default instead.
 */
#include "game_shared/physics/ragdollrules.h"

#include "game_shared/physics/ragdollphysicsservices.h"
#include "game_shared/physics/ragdoll.h"
#include "game_shared/physics/ragdollkeyhandlers.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicskeys.h"

#include <string>
#include <strings.h>

jointgroupdesc_t RagdollConstraintGroupParams()
{
	jointgroupdesc_t params;
	params.additionalIterations = 0;
	params.minErrorTicks = 15;
	params.errorTolerance = 3.0f;
	return params;
}

IPhysicsSolidPairRules *RagdollFindOrCreatePairRules(int modelIndex, int elementCount)
{
	if (!g_pPhysics)
		return nullptr;
	if (IPhysicsSolidPairRules *pRules = g_pPhysics->FindSolidPairRules(modelIndex))
		return pRules;
	IPhysicsSolidPairRules *pRules = g_pPhysics->FindOrCreateSolidPairRules(modelIndex, elementCount);
	if (!pRules)
		return nullptr;
	for (int i = 0; i < elementCount; ++i)
	{
		// Starting at i + 1 visits each unordered pair once: three elements give (0,1), (0,2) and
		// (1,2).
		for (int j = i + 1; j < elementCount; ++j)
			pRules->DisableCollisions(i, j);
	}
	return pRules;
}

void RagdollApplyCollisionRules(const RagdollObjectList &ragdoll, const CPhysCollisionSet *pCollide, int modelIndex)
{
	// An existing table ends the work here. The test must come before
	// RagdollFindOrCreatePairRules, whose result does not tell a new table from an old one.
	if (!pCollide || !g_pPhysics || !physcollision || g_pPhysics->FindSolidPairRules(modelIndex))
		return;
	IPhysicsSolidPairRules *pRules = RagdollFindOrCreatePairRules(modelIndex, ragdoll.listCount);
	if (!pRules)
		return;
	const std::string name = "model " + std::to_string(modelIndex);
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(physcollision->CollisionSetText(pCollide), name.c_str());
	bool bRulesFound = false;
	while (!pParser->IsFinished())
	{
		if (strcasecmp(pParser->GetCurrentBlockName(), "collisionrules"))
		{
			pParser->SkipBlock();
			continue;
		}
		bRulesFound = true;
		CRagdollCollisionRules rules(pRules, ragdoll.listCount, name.c_str());
		pParser->ReadCustom(nullptr, &rules);
	}
	physcollision->DestroyKeyParser(pParser);
	if (bRulesFound)
		return;
	// Without rules in the text, everything collides except a child with its parent. The enabling
	// loop has to run first, or it would undo the parent exceptions.
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		for (int j = i + 1; j < ragdoll.listCount; ++j)
			pRules->EnableCollisions(i, j);
	}
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		if (ragdoll.list[i].parentIndex >= 0)
			pRules->DisableCollisions(i, ragdoll.list[i].parentIndex);
	}
}
