/*
 * Reads solid descriptions from key text with the collision library's parser, either from a
 * model's collision text or from a designer's override. PhysModelCollisionSet finds the set, one
 * PhysModelParseSolid overload picks a block from it, and the overload taking a model index adds
 * the mass rule for brush models. Every parser created here is destroyed in the same function,
 * after its last read.
 */
#include "game_shared/physics/physmodelsolid.h"

#include "game_shared/physics/physicsside.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// "solid { "key" "value" ... }" from the comma-separated override, or empty
// (with a warning) when it cannot be taken.
std::string SolidOverrideBlock(const char *pszOverride)
{
	// The text "mass,50,damping,0.1" becomes: solid { "mass" "50" "damping" "0.1" }. Keys and
	// values are not told apart here; their order alone pairs them.
	std::string block = "solid { ";
	const char *pszToken = pszOverride;
	while (true)
	{
		const char *pszEnd = strchr(pszToken, ',');
		const std::string token = pszEnd ? std::string(pszToken, pszEnd) : std::string(pszToken);
		// A quote inside a token would close it early and shift every key and value after it.
		if (token.find('"') != std::string::npos)
		{
			Warning("Solid override \"%s\": a value holds a double quote; override ignored\n", pszOverride);
			return {};
		}
		block += "\"" + token + "\" ";
		if (!pszEnd)
			break;
		pszToken = pszEnd + 1;
	}
	block += "}";
	// The limit counts the finished block, wrapping and quotes included, and leaves room for the
	// terminating zero: 4095 characters pass, 4096 are refused.
	if (block.size() >= PHYS_SOLID_OVERRIDE_SIZE)
	{
		Warning("Solid override \"%.64s...\" is longer than %d characters; override ignored\n", pszOverride,
				PHYS_SOLID_OVERRIDE_SIZE - 1);
		return {};
	}
	return block;
}

// Reads a solid's mass as written, -1 when its block names none.
class CWrittenMassKeys final : public IQPhysicsKeyHandler
{
public:
	void ParseKeyValue(void *, const char *, const char *) override {}
	// A negative start value tells "not written" from a written mass of 0, which counts as named.
	void SetDefaults(void *pData) override { static_cast<physsoliddesc_t *>(pData)->params.mass = -1.0f; }
};

// Whether the set's solid of the index names its mass.
bool SolidWritesMass(const CPhysCollisionSet *pSet, int solidIndex)
{
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(physcollision->CollisionSetText(pSet), "mass");
	CWrittenMassKeys handler;
	bool bWritten = false;
	while (!pParser->IsFinished())
	{
		physsoliddesc_t solid;
		if (strcasecmp(pParser->GetCurrentBlockName(), "solid"))
			pParser->SkipBlock();
		else if (pParser->ReadSolid(&solid, &handler) && solid.index == solidIndex)
			bWritten = solid.params.mass >= 0.0f;
	}
	physcollision->DestroyKeyParser(pParser);
	return bWritten;
}
} // namespace

CPhysCollisionSet *PhysModelCollisionSet(int modelIndex)
{
	const modeldata_t *pModel = g_pModelInfo && physcollision ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	if (!pModel)
		return nullptr;
	const char *pszText = g_pModelInfo->GetCollisionText(pModel);
	if (!pszText || !*pszText)
		return nullptr;
	return physcollision->GetModelCollisionSet(g_pModelInfo->GetModelName(pModel), pszText);
}

bool PhysModelParseSolid(physsoliddesc_t &solid, CBaseEntity *pEntity, const CPhysCollisionSet *pSet, int solidIndex)
{
	solid = physsoliddesc_t();
	solid.params = g_PhysDefaultObjectParams;
	bool bFound = false;
	if (pSet && physcollision)
	{
		IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(physcollision->CollisionSetText(pSet), "solid");
		while (!bFound && !pParser->IsFinished())
		{
			if (strcasecmp(pParser->GetCurrentBlockName(), "solid"))
			{
				pParser->SkipBlock();
				continue;
			}
			physsoliddesc_t parsed;
			// A block that cannot be read is passed over, and as it was read into a separate
			// solid, nothing of it reaches the caller's.
			if (pParser->ReadSolid(&parsed, &PhysSolidSetDefaults()) && (solidIndex < 0 || parsed.index == solidIndex))
			{
				solid = parsed;
				bFound = true;
			}
		}
		physcollision->DestroyKeyParser(pParser);
	}
	// Set after the search, because copying the parsed solid would overwrite them, and set on
	// failure too, so PhysModelCreateUnmoveable can go on with the defaults.
	solid.params.enableCollisions = true;
	solid.params.pGameData = pEntity;
	solid.params.pName = PhysEntityModelName(pEntity);
	return bFound;
}

bool PhysModelParseSolid(physsoliddesc_t &solid, CBaseEntity *pEntity, int modelIndex, int solidIndex)
{
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(modelIndex);
	// A null set makes this fail, so below this point g_pModelInfo and physcollision are known to
	// exist.
	if (!PhysModelParseSolid(solid, pEntity, pSet, solidIndex))
		return false;
	// The host's brush collision names no masses: the library weighs such a
	// solid by its volume and surface density.
	if (g_pModelInfo->GetModelType(g_pModelInfo->GetModel(modelIndex)) == MODELKIND_BRUSH &&
		!SolidWritesMass(pSet, solid.index))
		solid.params.mass = 0.0f;
	return true;
}

bool PhysSolidOverride(physsoliddesc_t &solid, string_t overrideText)
{
	const char *pszOverride = STRING(overrideText);
	if (!*pszOverride || !physcollision)
		return false;
	const std::string block = SolidOverrideBlock(pszOverride);
	if (block.empty())
		return false;
	// Kept across the read and put back even when it fails, so no override text can switch
	// collisions on or off.
	const bool bCollisions = solid.params.enableCollisions;
	CSkipKeys skipKeys;
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(block.c_str(), "solid override");
	const bool bRead = pParser->ReadSolid(&solid, &skipKeys);
	physcollision->DestroyKeyParser(pParser);
	solid.params.enableCollisions = bCollisions;
	return bRead;
}
