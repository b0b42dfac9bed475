// Prop data: any bytes split at their first two zero bytes into
// "scripts/propdata.txt", a model's key-value text and a collision text with
// "break" blocks must apply (or refuse) the model's prop data, pick chunk
// models only from the file's chunk sets and read break pieces with names
// within their limits, without crashing or hanging.
#include "fuzzgame.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "engine/services/engineserver.h"
#include "game_shared/physics/propdata/breakblocks.h"
#include "game_shared/physics/propdata/propdata.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qphysics/qphysicsfactory.h"
#include "support/propdatabreakable.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

ENTITY_FACTORY(fuzz_propdata_breakable, CPropDataTestBreakable);

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_FuzzPropDataGlobals;

// Sections and chunk-set prefixes a file is likely to name, and some it cannot.
constexpr const char *FUZZ_PROPDATA_NAMES[] = {"Wooden.Medium", "BreakableModels", "WoodChunks", "Wood", "", "{"};

// The part of the input up to the next zero byte (or its end); moves past it.
std::string NextPart(const uint8_t *&pData, const uint8_t *pEnd)
{
	const uint8_t *pZero = static_cast<const uint8_t *>(std::memchr(pData, 0, static_cast<size_t>(pEnd - pData)));
	const uint8_t *pPartEnd = pZero ? pZero : pEnd;
	std::string part(reinterpret_cast<const char *>(pData), static_cast<size_t>(pPartEnd - pData));
	pData = pZero ? pZero + 1 : pEnd;
	return part;
}

void ApplyModelText(CBaseEntity *pEntity, const std::string &text)
{
	auto *pTree = new KeyValues("");
	if (pTree->LoadFromBuffer("fuzz.mdl", text.c_str()))
	{
		for (KeyValues *pBlock = pTree; pBlock; pBlock = pBlock->GetNextKey())
		{
			const int result = PropData().ApplyPropSection(pEntity, pBlock, pTree);
			if (result < PROPDATA_APPLIED || result > PROPDATA_BAD)
				__builtin_trap();
		}
	}
	pTree->Destroy();
}

void CheckChunkPicks(CPropDataTestBreakable *pEntity)
{
	for (const char *pszName : FUZZ_PROPDATA_NAMES)
	{
		if (PropData().ApplyBaseSection(pEntity, pszName) > PROPDATA_BAD)
			__builtin_trap();
		const int maxIndices[] = {-1, 0, pEntity->GetMaxBreakPieceSize()};
		for (int maxIndex : maxIndices)
			PropData().PickBreakableChunkModel(pszName, maxIndex);
	}
}

void CheckBreakBlocks(const std::string &text)
{
	std::vector<BreakModelDesc_t> pieces;
	ReadBreakBlocksFromText(pieces, text.c_str(), "fuzz", 1.0f, 0);
	for (const BreakModelDesc_t &piece : pieces)
	{
		if (piece.m_ModelName.size() > BREAK_NAME_MAX_LENGTH + 11 ||
			piece.m_PlacementName.size() > BREAK_NAME_MAX_LENGTH)
			__builtin_trap();
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	static const CFuzzGame s_Game("fuzz_propdata");
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_FuzzPropDataGlobals;
	g_pFileSystem = s_Game.FileSystem();
	physcollision = static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
	CBaseEntity::SetAllowPrecache(true);

	const uint8_t *pEnd = pData + size;
	const std::string dataFile = NextPart(pData, pEnd);
	const std::string modelText = NextPart(pData, pEnd);
	const std::string collisionText = NextPart(pData, pEnd);

	s_Game.Write("propdata.txt", reinterpret_cast<const uint8_t *>(dataFile.data()), dataFile.size());
	PropData().LoadPropDataFile();
	auto *pEntity = static_cast<CPropDataTestBreakable *>(CreateEntityByName("fuzz_propdata_breakable"));
	if (!pEntity)
		__builtin_trap();
	ApplyModelText(pEntity, modelText);
	CheckChunkPicks(pEntity);
	CheckBreakBlocks(collisionText);

	PropData().Shutdown();
	gEntList.Clear();
	GameStringPool_LevelShutdown();
	EngineServer().ClearLevel();
	return 0;
}
