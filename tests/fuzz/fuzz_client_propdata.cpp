// The client's prop data and its own level props: any bytes split at their
// first three zero bytes into "scripts/propdata.txt", a model's key-value
// text, a collision text with "break" blocks and a level's entity text must
// apply (or refuse) the prop data on a client-side prop, pick chunk models
// only from the file's chunk sets, read break pieces with names within their
// limits and scan the entity text for client-side props, without crashing or
// hanging.
#include "fuzzgame.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/clientsideprops.h"
#include "cl_dll/clientworld/physprops/c_physpropclientside.h"
#include "game_shared/physics/propdata/breakblocks.h"
#include "game_shared/physics/propdata/propdata.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qphysics/qphysicsfactory.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSharedFrameState g_FuzzClientPropGlobals;

// Sections and chunk-set prefixes a file is likely to name, and some it cannot.
constexpr const char *FUZZ_CLIENT_PROPDATA_NAMES[] = {"Wooden.Medium", "BreakableModels", "WoodChunks", "Wood", "",
													  "{"};

// The part of the input up to the next zero byte (or its end); moves past it.
std::string NextClientPropPart(const uint8_t *&pData, const uint8_t *pEnd)
{
	const uint8_t *pZero = static_cast<const uint8_t *>(std::memchr(pData, 0, static_cast<size_t>(pEnd - pData)));
	const uint8_t *pPartEnd = pZero ? pZero : pEnd;
	std::string part(reinterpret_cast<const char *>(pData), static_cast<size_t>(pPartEnd - pData));
	pData = pZero ? pZero + 1 : pEnd;
	return part;
}

void ApplyClientModelText(C_PhysPropClientside *pProp, const std::string &text)
{
	auto *pTree = new KeyValues("");
	if (pTree->LoadFromBuffer("fuzz.mdl", text.c_str()))
	{
		for (KeyValues *pBlock = pTree; pBlock; pBlock = pBlock->GetNextKey())
		{
			const int result = PropData().ApplyPropSection(pProp, pBlock, pTree);
			if (result < PROPDATA_APPLIED || result > PROPDATA_BAD)
				__builtin_trap();
		}
	}
	pTree->Destroy();
}

void CheckClientChunkPicks(C_PhysPropClientside *pProp)
{
	for (const char *pszName : FUZZ_CLIENT_PROPDATA_NAMES)
	{
		if (PropData().ApplyBaseSection(pProp, pszName) > PROPDATA_BAD)
			__builtin_trap();
		const int maxIndices[] = {-1, 0, pProp->GetMaxBreakPieceSize()};
		for (int maxIndex : maxIndices)
			PropData().PickBreakableChunkModel(pszName, maxIndex);
	}
}

void CheckClientBreakBlocks(const std::string &text)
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
	static const CFuzzGame s_Game("fuzz_client_propdata");
	g_pFrameState = &g_FuzzClientPropGlobals;
	g_pFileSystem = s_Game.FileSystem();
	g_pSpatialPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	physcollision = static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
	C_BaseEntity::SetAbsQueriesValid(true);

	const uint8_t *pEnd = pData + size;
	const std::string dataFile = NextClientPropPart(pData, pEnd);
	const std::string modelText = NextClientPropPart(pData, pEnd);
	const std::string collisionText = NextClientPropPart(pData, pEnd);
	const std::string entityText = NextClientPropPart(pData, pEnd);

	s_Game.Write("propdata.txt", reinterpret_cast<const uint8_t *>(dataFile.data()), dataFile.size());
	PropData().LoadPropDataFile();
	C_PhysPropClientside *pProp = C_PhysPropClientside::CreateLimited(true);
	ApplyClientModelText(pProp, modelText);
	CheckClientChunkPicks(pProp);
	pProp->Release();
	CheckClientBreakBlocks(collisionText);
	// No model is known here: every prop of the text is released once read.
	MapEntity_ParseAllEntities(entityText.c_str());
	if (!C_PhysPropClientside::LiveProps().empty())
		__builtin_trap();

	PropData().Shutdown();
	ClientEntityList().Release();
	g_GameStringPool.ReleaseAll();
	return 0;
}
