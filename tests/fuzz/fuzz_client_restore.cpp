// The client's save blocks as the client's restore slots run them through its
// block set ("Entities", "Physics", "ViewEffects"): any bytes as the save's
// header data and bodies must be restored or refused without reading outside
// the data, crashing or hanging; a refused restore leaves no client entity
// behind, the client's physics environment still steps afterwards, and once
// the restored entities are released no body is left in it.
// Input: a 16-bit position where the header data (the block table, the entity
// table, the physics block's header) begins, then the data. Names resolve
// through the token table of a real client save of a save marker and of a
// client entity holding a box body, a ball and a pair of boxes in the client's
// physics environment, so the records the client writes can be reached. Set
// CLIENT_RESTORE_SEED to a file name to write that save as a seed.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/saverestore/c_savemarker.h"
#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"
#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"
#include "cl_dll/clientframework/saverestore/restoredentities.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "engine/services/engineclient.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qphysics/qphysicsfactory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace fuzzclientrestore
{
// A custom field over an array of physics pointers.
fielddesc_t FuzzRestorePointerArray(fielddesc_t entry, int count)
{
	entry.m_nCount = static_cast<short>(count);
	return entry;
}

// A client-only entity saved with bodies of its own: a box, a ball and a pair
// of boxes (an array of two).
class C_FuzzPhysicsHolder final : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_FuzzPhysicsHolder, C_BaseEntity);
	DATADESC_DECLARE();
	C_FuzzPhysicsHolder() { SetClassnameText("client_fuzzphysicsholder"); }
	~C_FuzzPhysicsHolder() override
	{
		PhysDestroyObject(m_pBox);
		PhysDestroyObject(m_pBall);
		PhysDestroyObject(m_pPair[0]);
		PhysDestroyObject(m_pPair[1]);
	}
	int ObjectCaps() override { return BaseClass::ObjectCaps() | FCAP_SAVE_CLIENT_ONLY; }
	bool ShouldSavePhysics() override { return true; }

	IPhysicsObject *m_pBox = nullptr;
	IPhysicsObject *m_pBall = nullptr;
	IPhysicsObject *m_pPair[2] = {};
};

DATADESC_BEGIN(C_FuzzPhysicsHolder)
	DATADESC_CUSTOM(m_pBox, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)),
	DATADESC_CUSTOM(m_pBall, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)),
	FuzzRestorePointerArray(DATADESC_CUSTOM(m_pPair, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)), 2),
DATADESC_END(C_FuzzPhysicsHolder)

ENTITY_FACTORY(client_fuzzphysicsholder, C_FuzzPhysicsHolder);
} // namespace fuzzclientrestore

namespace
{
using fuzzclientrestore::C_FuzzPhysicsHolder;

constexpr int CLIENT_RESTORE_FUZZ_STEPS = 3;

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSharedFrameState g_Globals;
// The names a client save of the seed's entities uses, by token slot.
std::vector<const char *> g_Tokens;

void SetUpClient()
{
	g_pFrameState = &g_Globals;
	g_Globals.m_flFrameTime = 0.015f;
	g_pEngineClient = &EngineClient();
	g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	C_BaseEntity::SetAbsQueriesValid(true);
	if (!ClientPhysicsSystem().Connect(QPhysicsFactory()))
		__builtin_trap();
	AddClientSaveBlockHandlers();
}

// The seed's bodies, in the environment of the moment.
void MakeSeedBodies()
{
	auto *pHolder = new C_FuzzPhysicsHolder;
	if (!pHolder->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY))
		__builtin_trap();
	pHolder->m_pBox = PhysModelCreateBox(pHolder, Vector(-4, -4, -4), Vector(4, 4, 4), Vector(0, 0, 20), false);
	physobjectdesc_t desc;
	desc.pGameData = pHolder;
	pHolder->m_pBall = physenv->CreateSphereObject(6.0f, Vector(20, 0, 20), QAngle(0, 0, 0), &desc, false);
	for (int i = 0; i < 2; ++i)
		pHolder->m_pPair[i] = PhysModelCreateBox(pHolder, Vector(-2, -2, -2), Vector(2, 2, 2),
												 Vector(-20.0f, 10.0f * static_cast<float>(i), 20.0f), false);
	// The box defaults' inertia of 1e24 is no inertia a saved body keeps; an
	// ordinary one stands in for it.
	for (IPhysicsObject *pBox : {pHolder->m_pBox, pHolder->m_pPair[0], pHolder->m_pPair[1]})
		pBox->SetInertia(Vector(10, 10, 10));
}

// Saves a marker and the bodies' holder through the block set as the client's
// save slots do and keeps the token table; writes the data as a seed when
// asked to.
void LearnTokens()
{
	ClientPhysicsSystem().CreateEnvironment();
	C_SaveMarker::Create(Vector(1.0f, 2.0f, 3.0f), "seed");
	MakeSeedBodies();
	CSaveGameData *pData = ClientSaveInit(0);
	g_pGameSaveRestoreBlockSet->PreSave(pData);
	int headerStart = 0;
	{
		CSave save(pData);
		g_pGameSaveRestoreBlockSet->Save(&save);
		headerStart = save.GetWritePos();
		g_pGameSaveRestoreBlockSet->WriteSaveHeaders(&save);
	}
	g_pGameSaveRestoreBlockSet->PostSave();
	g_Tokens.assign(pData->m_pTokens, pData->m_pTokens + pData->m_nTokenCount);
	if (const char *pszSeed = getenv("CLIENT_RESTORE_SEED"))
	{
		std::ofstream seed(pszSeed, std::ios::binary);
		const auto start = static_cast<uint16_t>(headerStart);
		seed.write(reinterpret_cast<const char *>(&start), sizeof(start));
		seed.write(pData->m_pBaseData, pData->m_nUsedBytes);
	}
	g_pEngineClient->SaveFreeMemory(pData->m_pTokens);
	g_pEngineClient->SaveFreeMemory(pData);
	g_pFrameState->m_pSaveData = nullptr;
	ClientEntityList().Release();
	ClientPhysicsSystem().DestroyEnvironment();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pInput, size_t size)
{
	SpewOutputFunc(QuietSpew);
	if (!g_pFrameState)
	{
		SetUpClient();
		LearnTokens();
	}
	if (size < 2)
		return 0;
	const int headerStart = pInput[0] | (pInput[1] << 8);
	const size_t nData = size - 2;
	// An exact-size copy, so that a read past the data is caught.
	auto data = std::make_unique<char[]>(nData ? nData : 1);
	memcpy(data.get(), pInput + 2, nData);
	std::vector<const char *> tokens = g_Tokens;

	CSaveGameData record{};
	record.m_pBaseData = data.get();
	record.m_pCurrentData = data.get();
	record.m_nBufferSize = static_cast<int>(nData);
	record.m_nTokenCount = static_cast<int>(tokens.size());
	record.m_pTokens = tokens.data();
	record.m_pLevelInfo = &record.m_GameInfo;

	ClientPhysicsSystem().CreateEnvironment();
	CEntitySaveRestoreBlockHandler &handler = EntitySaveRestoreBlockHandler();
	// The client's restore slots, in the engine's order.
	g_pGameSaveRestoreBlockSet->PreRestore();
	{
		CRestore restore(&record);
		restore.SetReadPos(headerStart);
		if (restore.GetReadPos() == headerStart)
			g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
		if (!restore.IsValid())
			handler.AbandonRestore("the block headers are cut short");
	}
	{
		CRestore restore(&record);
		g_pGameSaveRestoreBlockSet->Restore(&restore, false);
		g_pGameSaveRestoreBlockSet->PostRestore();
		if (!restore.IsValid())
			handler.AbandonRestore("the blocks are cut short");
	}
	handler.FinishRestore();
	if (handler.IsRestoreAbandoned() && (RestoredEntityCount() != 0 || ClientEntityList().NumberOfEntities(true) != 0))
		__builtin_trap();
	DispatchRestoredEntities();
	for (int i = 0; i < CLIENT_RESTORE_FUZZ_STEPS; ++i)
		ClientPhysicsSystem().PhysicsSimulate();
	ClientEntityList().Release();
	// Every restored body belonged to a restored entity, and went with it.
	if (physenv->GetObjectCount() != 0)
		__builtin_trap();
	ClientPhysicsSystem().DestroyEnvironment();
	g_GameStringPool.ReleaseAll();
	return 0;
}
