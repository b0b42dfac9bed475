// The "Physics" save block: any bytes read as the block of a save, after
// entities have left physics pointer fields of every kind pending, and the
// same bytes as a solid's override text, without reading outside the data,
// crashing or hanging; the environment still steps afterwards.
//
// Each input first saves a genuine block (two box bodies, a weld between them,
// a spring and a motion controller) under the same names; it is the same for
// every input. An even first byte then reads the input from the fourth byte on
// as the whole block, its headers at the offset the second and third bytes give
// (high byte first); an odd one lays the input from the fourth byte on over the
// genuine block at the offset those bytes give.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/createsavegamedata.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physsaveblockhandler.h"
#include "game_shared/physics/physmodelcreate.h"
#include "game_shared/physics/physmodelsolid.h"
#include "engine/services/engineserver.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicsspring.h"
#include "interfaces/iqphysicssave.h"
#include "ostrum0/dbg.h"
#include "qphysics/qphysicsfactory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int FUZZBLOCK_BUFFER_SIZE = 1 << 16;
constexpr int FUZZBLOCK_ENTITIES = 3;
constexpr int FUZZBLOCK_STEPS = 4;

SpewRetval_t FuzzBlockQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_FuzzBlockGlobals;

// One pointer field of every kind the block restores, on the entities in turn.
struct FuzzBlockField_t
{
	int m_nKind;
	const char *m_pszName;
	int m_nCount;
};
constexpr FuzzBlockField_t FUZZBLOCK_FIELDS[] = {
	{PHYSSAVE_OBJECT, "m_pPhysicsObject", 1},	 {PHYSSAVE_OBJECT, "m_pSecond", 1},
	{PHYSSAVE_CONSTRAINT, "m_pConstraint", 1},	 {PHYSSAVE_SPRING, "m_pSpring", 1},
	{PHYSSAVE_MOTION_CONTROLLER, "m_pController", 1}, {PHYSSAVE_OBJECT, "m_pPair", 2},
	{PHYSSAVE_VEHICLE_CONTROLLER, "m_pVehicle", 1}, {PHYSSAVE_CONSTRAINT_GROUP, "m_pGroup", 1},
};
constexpr int FUZZBLOCK_FIELD_COUNT = static_cast<int>(std::size(FUZZBLOCK_FIELDS));

struct FuzzBlockLevel_t
{
	CBaseEntity *m_pEntities[FUZZBLOCK_ENTITIES] = {};
	entitytable_t m_Rows[FUZZBLOCK_ENTITIES] = {};
	// Two slots per field, enough for the widest.
	void *m_pSaved[FUZZBLOCK_FIELD_COUNT][2] = {};
	void *m_pRestored[FUZZBLOCK_FIELD_COUNT][2] = {};
};

void FuzzBlockMakeLevel(FuzzBlockLevel_t &level)
{
	physenv = g_pPhysics->CreateEnvironment();
	physenv->SetGravity(Vector(0, 0, -600));
	for (int i = 0; i < FUZZBLOCK_ENTITIES; ++i)
	{
		level.m_pEntities[i] = CreateEntityByName("info_landmark");
		level.m_Rows[i].id = i;
		level.m_Rows[i].entityhandle = level.m_pEntities[i];
	}
	IPhysicsObject *pFirst = PhysModelCreateBox(level.m_pEntities[0], Vector(-4, -4, -4), Vector(4, 4, 4),
												Vector(0, 0, 0), false);
	IPhysicsObject *pSecond = PhysModelCreateBox(level.m_pEntities[1], Vector(-2, -2, -2), Vector(2, 2, 2),
												 Vector(0, 0, 16), false);
	pFirst->SetInertia(Vector(10, 10, 10));
	pSecond->SetInertia(Vector(10, 10, 10));
	level.m_pSaved[0][0] = pFirst;
	level.m_pSaved[1][0] = pSecond;
	weldjointdesc_t weld;
	level.m_pSaved[2][0] = physenv->CreateFixedConstraint(pFirst, pSecond, weld);
	springdesc_t spring;
	spring.naturalLength = 16.0f;
	spring.constant = 5.0f;
	level.m_pSaved[3][0] = physenv->CreateSpring(pFirst, pSecond, spring);
	auto *pController = physenv->CreateMotionController(nullptr);
	pController->AttachObject(pFirst, true);
	level.m_pSaved[4][0] = pController;
	level.m_pSaved[5][0] = pFirst;
	level.m_pSaved[5][1] = pSecond;
	level.m_pSaved[7][0] = physenv->CreateConstraintGroup(jointgroupdesc_t());
}

// Saves the genuine block; answers where its headers start.
int FuzzBlockSaveGenuine(FuzzBlockLevel_t &level, CSaveGameData *pData)
{
	pData->m_GameInfo.SetEntityTable(level.m_Rows, FUZZBLOCK_ENTITIES);
	CPhysSaveRestoreBlockHandler &handler = PhysSaveBlockHandler();
	handler.PreSave(pData);
	for (int i = 0; i < FUZZBLOCK_FIELD_COUNT; ++i)
	{
		const FuzzBlockField_t &field = FUZZBLOCK_FIELDS[i];
		handler.QueueField(level.m_pEntities[i % FUZZBLOCK_ENTITIES], field.m_nKind, field.m_pszName, field.m_nCount,
						   level.m_pSaved[i]);
	}
	CSave save(pData);
	handler.Save(&save);
	const int headerStart = save.GetWritePos();
	handler.WriteSaveHeaders(&save);
	handler.PostSave();
	return headerStart;
}

void FuzzBlockRestore(FuzzBlockLevel_t &level, CSaveGameData *pData, int headerStart)
{
	CPhysSaveRestoreBlockHandler &handler = PhysSaveBlockHandler();
	handler.PreRestore();
	for (int i = 0; i < FUZZBLOCK_FIELD_COUNT; ++i)
	{
		const FuzzBlockField_t &field = FUZZBLOCK_FIELDS[i];
		handler.RememberField(level.m_pEntities[i % FUZZBLOCK_ENTITIES], field.m_nKind, field.m_pszName,
							  field.m_nCount, level.m_pRestored[i]);
	}
	{
		CRestore restore(pData);
		restore.SetReadPos(std::clamp(headerStart, 0, pData->m_nBufferSize));
		handler.ReadRestoreHeaders(&restore);
		if (restore.GetReadPos() < 0 || restore.GetReadPos() > pData->m_nBufferSize)
			__builtin_trap();
	}
	CRestore restore(pData);
	handler.Restore(&restore, true);
	if (restore.GetReadPos() < 0 || restore.GetReadPos() > pData->m_nBufferSize)
		__builtin_trap();
	handler.PostRestore();
}

void FuzzBlockEndLevel()
{
	for (int i = 0; i < FUZZBLOCK_STEPS; ++i)
		physenv->Simulate(0.015f);
	g_pPhysics->DestroyEnvironment(physenv);
	physenv = nullptr;
	GetPhysSaveRestoreManager()->ForgetAllModels();
	gEntList.Clear();
}

void FuzzBlockOverride(const uint8_t *pBytes, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pBytes), size);
	physsoliddesc_t solid;
	PhysGetDefaultSolid(solid);
	PhysSolidOverride(solid, AllocPooledString(text.c_str()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	SpewOutputFunc(FuzzBlockQuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_FuzzBlockGlobals;
	g_pPhysics = static_cast<IQPhysics *>(QPhysicsFactory()(QPHYSICS_INTERFACE_VERSION, nullptr));
	physcollision = static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
	if (!g_pPhysics || !physcollision)
		__builtin_trap();
	if (size < 3)
		return 0;
	FuzzBlockOverride(pBytes + 1, size - 1);

	FuzzBlockLevel_t level;
	FuzzBlockMakeLevel(level);
	CSaveGameData *pGenuine = CreateSaveGameData(FUZZBLOCK_BUFFER_SIZE);
	const int genuineHeaders = FuzzBlockSaveGenuine(level, pGenuine);

	// The block read has exactly its buffer, so that a read past it is caught.
	std::vector<char> buffer;
	int headerStart = 0;
	if (pBytes[0] % 2 == 0)
	{
		buffer.assign(pBytes + 3, pBytes + size);
		headerStart = static_cast<int>((static_cast<size_t>(pBytes[1]) << 8 | pBytes[2]) % (buffer.size() + 1));
	}
	else
	{
		buffer.assign(pGenuine->m_pBaseData, pGenuine->m_pBaseData + pGenuine->m_nUsedBytes);
		const size_t at = (static_cast<size_t>(pBytes[1]) << 8 | pBytes[2]) % (buffer.size() + 1);
		const size_t count = std::min(size - 3, buffer.size() - at);
		memcpy(buffer.data() + at, pBytes + 3, count);
		headerStart = genuineHeaders;
	}
	CSaveGameData data{};
	data.m_pBaseData = buffer.data();
	data.m_pCurrentData = buffer.data();
	data.m_nBufferSize = static_cast<int>(buffer.size());
	data.m_nTokenCount = pGenuine->m_nTokenCount;
	data.m_pTokens = pGenuine->m_pTokens;
	data.m_GameInfo.SetEntityTable(level.m_Rows, FUZZBLOCK_ENTITIES);
	FuzzBlockRestore(level, &data, headerStart);

	FuzzBlockEndLevel();
	g_pEngineServer->SaveFreeMemory(pGenuine->m_pTokens);
	g_pEngineServer->SaveFreeMemory(pGenuine);
	GameStringPool_LevelShutdown();
	return 0;
}
