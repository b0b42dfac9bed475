/*
 * Carries physics objects through a save in a block apart from the entities that own them. When
 * saving, QueueField collects slots, Save writes them and leaves its counts in m_BlockHeader, and
 * WriteSaveHeaders must come afterwards to store those counts. When restoring, ReadRestoreHeaders
 * compares versions, and Restore then either reads the records into the slots noted by
 * RememberField or has the entities create their physics anew. PostRestore does the latter if
 * Restore never ran, then drops the remembered slots.
 */
#include "game_shared/physics/save/physsaveblockhandler.h"

#include "game_shared/physics/physmodelcreate.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/physics/save/physsavedmodels.h"
#include "game_shared/physics/save/physsaveside.h"
#include "game_shared/physics/save/physsavestreams.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savelibraryhooks.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicssave.h"
#include "ostrum0/dbg.h"
#ifdef CLIENT_DLL
#include "interfaces/iqmodelinfoclient.h"
#else
#include "interfaces/iqmodelinfoserver.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// How far a ball's volume may stray from 4/3 pi r^3 for a model to count as a ball.
constexpr float PHYSBLOCK_BALL_VOLUME_TOLERANCE = 0.01f;
// The names of the block around a field's objects and of each object's block
// (a save file holds no empty name).
constexpr const char *PHYSBLOCK_FIELD_BLOCK_NAME = "PhysObjects";
constexpr const char *PHYSBLOCK_OBJECT_BLOCK_NAME = "PhysObject";

const char *PhysBlockText(string_t text)
{
	return text != STRING_NONE ? STRING(text) : "";
}

const char *PhysBlockModelName(int modelIndex)
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	return pModel ? g_pModelInfo->GetModelName(pModel) : "";
}

void PhysBlockCollideBounds(const CPhysCollide *pCollide, Vector &mins, Vector &maxs)
{
	// Taken at zero position and angles, so the bounds are in the model's own space and can be
	// compared between two collision models.
	physcollision->CollideGetAABB(&mins, &maxs, pCollide, Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
}

// The position in the set of the solid whose collision model is the same as
// the object's copy of it (same volume, centre and bounds); -1 when none is.
int PhysBlockSolidPosition(const CPhysCollisionSet *pSet, const CPhysCollide *pCollide)
{
	if (!pSet || !pCollide || !physcollision)
		return -1;
	const float volume = physcollision->CollideVolume(pCollide);
	const Vector centre = physcollision->CollideMassCenter(pCollide);
	Vector mins, maxs;
	PhysBlockCollideBounds(pCollide, mins, maxs);
	for (int i = 0; i < physcollision->CollisionSetSolidCount(pSet); ++i)
	{
		const CPhysCollide *pSolid = physcollision->CollisionSetSolid(pSet, i);
		// The comparison is exact, and the bounds are worked out only for solids that agree in
		// volume and centre. Of two identical solids the earlier position is returned.
		if (!pSolid || physcollision->CollideVolume(pSolid) != volume ||
			physcollision->CollideMassCenter(pSolid) != centre)
			continue;
		Vector solidMins, solidMaxs;
		PhysBlockCollideBounds(pSolid, solidMins, solidMaxs);
		if (solidMins == mins && solidMaxs == maxs)
			return i;
	}
	return -1;
}

// The radius of a ball about the model's origin; 0 for any other model.
float PhysBlockBallRadius(const CPhysCollide *pCollide)
{
	if (!pCollide || !physcollision)
		return 0.0f;
	Vector mins, maxs;
	PhysBlockCollideBounds(pCollide, mins, maxs);
	const float radius = maxs.x;
	// Requires a positive extent that is equal on all three axes and mirrored in the minimum.
	// Written as a negated comparison, the first test also turns away a NaN.
	if (!(radius > 0.0f) || maxs.y != radius || maxs.z != radius || mins != -maxs)
		return 0.0f;
	const float ballVolume = 4.0f / 3.0f * std::numbers::pi_v<float> * radius * radius * radius;
	const float volume = physcollision->CollideVolume(pCollide);
	// The volume separates a ball from a cube, which passes the bounds test as well. At radius 10
	// a ball has about 4189 units of volume with some 42 allowed either way, while the cube has
	// 8000.
	return std::fabs(volume - ballVolume) <= ballVolume * PHYSBLOCK_BALL_VOLUME_TOLERANCE ? radius : 0.0f;
}

bool PhysBlockIsZero(const Vector &value)
{
	return value.x == 0.0f && value.y == 0.0f && value.z == 0.0f;
}
} // namespace

void CPhysSaveRestoreBlockHandler::PreSave(CSaveGameData *)
{
	// Entries left over from an earlier save would otherwise be written again with this one.
	m_SaveQueue.clear();
	m_BlockHeader.nSaved = 0;
	m_BlockHeader.pWorldObject = 0;
}

void CPhysSaveRestoreBlockHandler::QueueField(CBaseEntity *pEntity, int kind, const char *pszFieldName, int count,
											  void **ppObjects)
{
	// Keeps the address of the slots, not the pointers in them, so Save writes whatever they hold
	// by then.
	QueuedField_t queued{PhysObjectHeader_t(), ppObjects};
	PhysObjectHeader_t &header = queued.m_Header;
	header.type = kind;
	header.hEntity = pEntity;
	header.fieldName = PooledSaveString(pszFieldName);
	const bool bSavePhysics = pEntity->ShouldSavePhysics();
	// An entity that does not save its physics still gets a record, with no objects. RestoreField
	// takes the zero as the sign to have the entity create its physics.
	header.nObjects = bSavePhysics ? count : 0;
	// Only the first object is described, as the header has room for one model. RestoreField uses
	// the description to rebuild a single object.
	if (kind == PHYSSAVE_OBJECT && bSavePhysics && count > 0 && ppObjects[0])
		DescribeObjectModel(header, static_cast<const IPhysicsObject *>(ppObjects[0]), pEntity);
	m_SaveQueue.push_back(queued);
}

void CPhysSaveRestoreBlockHandler::DescribeObjectModel(PhysObjectHeader_t &header, const IPhysicsObject *pObject,
													   CBaseEntity *pEntity) const
{
	int modelIndex = 0;
	// Sources are tried in order: a noted model, a noted box, then a ball recognised by its shape.
	// RebuildObject tests the header in the same order.
	if (PhysSavedModels().FindModelIndex(pObject, modelIndex))
	{
		header.modelName = PooledSaveString(PhysBlockModelName(modelIndex));
		// This is -1 when no solid of the model matches, and RebuildObject then finds no collision
		// model.
		header.iCollide = PhysBlockSolidPosition(PhysModelCollisionSet(modelIndex), pObject->GetCollide());
		return;
	}
	if (PhysSavedModels().FindBox(pObject, header.bbox.mins, header.bbox.maxs))
		return;
	header.sphere.radius = PhysBlockBallRadius(pObject->GetCollide());
	if (header.sphere.radius == 0.0f)
		Warning("Don't know how to save model for physics object (class \"%s\")\n", pEntity->GetClassname());
}

void CPhysSaveRestoreBlockHandler::Save(ISave *pSave)
{
	CPhysSaveWriter writer(pSave);
	int nWritten = 0;
	for (const QueuedField_t &queued : m_SaveQueue)
	{
		CBaseEntity *pEntity = queued.m_Header.hEntity.Get();
		// The slots of an entity that is gone must not be read. Skipping it before anything is
		// written keeps nWritten equal to the number of records, which is how many Restore will
		// read.
		if (!pEntity)
			continue;
		pSave->WriteAll(&queued.m_Header, &PhysObjectHeader_t::m_DataMap);
		pSave->StartBlock(PHYSBLOCK_FIELD_BLOCK_NAME);
		for (int i = 0; i < queued.m_Header.nObjects; ++i)
		{
			// A block is opened for a null pointer too, so the block at position i belongs to slot
			// i when the array is read back.
			pSave->StartBlock(PHYSBLOCK_OBJECT_BLOCK_NAME);
			if (queued.m_ppObjects[i] && physenv)
				physenv->SaveObject({&writer, queued.m_ppObjects[i], queued.m_Header.type, pEntity});
			pSave->EndBlock();
		}
		pSave->EndBlock();
		++nWritten;
	}
	m_SaveQueue.clear();
	m_BlockHeader.nSaved = nWritten;
	m_BlockHeader.nFluidTimers = PhysSaveWriteSideRecords(pSave);
}

void CPhysSaveRestoreBlockHandler::WriteSaveHeaders(ISave *pSave)
{
	const short version = PHYSICS_SAVE_BLOCK_VERSION;
	pSave->WriteShort(&version, 1);
	// The world's id goes into the header so that Restore can tie it to the world object of the
	// running game. Without an environment PHYSSAVE_NO_ID is stored.
	const unsigned int worldId = physenv ? physenv->GetObjectSaveId(PhysSaveWorldObject()) : PHYSSAVE_NO_ID;
	m_BlockHeader.pWorldObject = static_cast<int>(worldId);
	pSave->WriteAll(&m_BlockHeader, &PhysBlockHeader_t::m_DataMap);
}

void CPhysSaveRestoreBlockHandler::PostSave()
{
	m_SaveQueue.clear();
}

void CPhysSaveRestoreBlockHandler::PreRestore()
{
	PhysSaveRestoreBegins(*this);
	// These flags describe one restore only. If no header or body follows, they stay false, and
	// PostRestore sees that the body was not read.
	m_bHeaderRead = false;
	m_bRestoreMatched = false;
	m_bBodyRestored = false;
	m_BlockHeader = PhysBlockHeader_t();
	if (physenv)
		physenv->PreRestore({PHYSRESTORE_BEGIN, PHYSSAVE_NO_ID, nullptr});
}

void CPhysSaveRestoreBlockHandler::ReadRestoreHeaders(IRestore *pRestore)
{
	m_nStoredVersion = pRestore->ReadShort();
	m_bHeaderRead = true;
	// A different version only rules out the body; the header is read either way.
	m_bRestoreMatched = m_nStoredVersion == PHYSICS_SAVE_BLOCK_VERSION;
	m_BlockHeader = PhysBlockHeader_t();
	pRestore->ReadAll(&m_BlockHeader, &PhysBlockHeader_t::m_DataMap);
}

void CPhysSaveRestoreBlockHandler::RememberField(CBaseEntity *pEntity, int kind, const char *pszFieldName, int count,
												 void **ppObjects)
{
	PhysSaveRestoreBegins(*this);
	// The first field of an entity creates its record, and later fields are added to it.
	PendingEntity_t &pending = m_PendingRestores[pEntity];
	// A record left by an entity that went away at this address (the client
	// keeps them until the restore ends) holds fields of freed memory.
	if (pending.m_hEntity.Get() != pEntity)
		pending = PendingEntity_t();
	pending.m_hEntity = pEntity;
	// The name is kept as a pointer, not copied, so its text must last until the restore ends.
	pending.m_Fields.push_back({kind, pszFieldName, count, ppObjects});
}

void CPhysSaveRestoreBlockHandler::Restore(IRestore *pRestore, bool)
{
	// Set even when the version does not match, because the pending physics is handled right here
	// and PostRestore must not do it a second time.
	m_bBodyRestored = true;
	if (!m_bRestoreMatched)
	{
		MakePendingPhysicsAfresh();
		return;
	}
	// The saved world id is mapped to the present world object before any record is read, since a
	// record may refer to the world.
	if (physenv)
		physenv->PreRestore(
			{PHYSRESTORE_MAP_WORLD, static_cast<unsigned int>(m_BlockHeader.pWorldObject), PhysSaveWorldObject()});
	for (int i = 0; i < m_BlockHeader.nSaved; ++i)
	{
		const int before = pRestore->GetReadPos();
		PhysObjectHeader_t header;
		// A read that fails or does not move the position means there are no more usable records.
		// Stopping here avoids running through the rest of a wrong count, and the side records are
		// left unread too.
		if (!pRestore->ReadAll(&header, &PhysObjectHeader_t::m_DataMap) || pRestore->GetReadPos() == before)
			return;
		SaveFieldHeader_t block;
		pRestore->StartBlock(&block);
		// The block is opened and closed even when the entity no longer exists, which keeps the
		// reading in step with the blocks Save wrote.
		if (CBaseEntity *pEntity = header.hEntity.Get())
			RestoreField(pEntity, header, pRestore);
		pRestore->EndBlock();
	}
	PhysSaveReadSideRecords(pRestore, m_BlockHeader.nFluidTimers);
}

void CPhysSaveRestoreBlockHandler::RestoreField(CBaseEntity *pEntity, const PhysObjectHeader_t &header,
												IRestore *pRestore)
{
	PendingEntity_t *pPending = FindPending(pEntity);
	if (!pPending)
		return;
	if (!pEntity->ShouldSavePhysics() || header.nObjects < 1)
	{
		// Each field of such an entity has its own empty record. With three fields this is reached
		// three times, but the entity is asked to create its physics once.
		if (!pPending->m_bMadeAfresh)
		{
			pPending->m_bMadeAfresh = true;
			PhysSaveCreatePhysics(pEntity);
		}
		return;
	}
	const char *pszFieldName = PhysBlockText(header.fieldName);
	const auto it = std::find_if(pPending->m_Fields.begin(), pPending->m_Fields.end(),
								 [pszFieldName](const PendingField_t &field) {
									 return strcmp(field.m_pszFieldName, pszFieldName) == 0;
								 });
	if (it == pPending->m_Fields.end())
		return;
	// Fields of one name (the records of an embedded array) are filled in the order they were saved.
	const PendingField_t field = *it;
	// The field was copied first because erasing ends the iterator's validity. Once erased it
	// cannot match again, so the next record of the same name goes to the next field.
	pPending->m_Fields.erase(it);
	// A slot of another kind would receive a pointer of the wrong type.
	if (field.m_nKind != header.type)
	{
		Warning("Physics field %s of %s holds kind %d, the save kind %d: left empty\n", field.m_pszFieldName,
				PhysSaveEntityName(pEntity), field.m_nKind, header.type);
		return;
	}
	// The array may have changed length since the save: four saved objects and two slots restore
	// two, and two saved objects leave the last two of four slots null.
	const int count = std::min(header.nObjects, field.m_nCount);
	if (field.m_nKind == PHYSSAVE_OBJECT && count == 1)
	{
		RebuildObject(pEntity, header, field, pRestore);
		return;
	}
	for (int i = 0; i < count; ++i)
	{
		SaveFieldHeader_t block;
		pRestore->StartBlock(&block);
		RestoreThing(pEntity, field.m_nKind, &field.m_ppObjects[i], PhysBlockText(header.modelName), nullptr,
					 block.size, pRestore);
		pRestore->EndBlock();
		auto *pController = static_cast<IPhysicsMotionController *>(field.m_ppObjects[i]);
		auto *pHandler = dynamic_cast<IMotionEvent *>(pEntity);
		// The kind is tested first because the cast above means something only for motion
		// controllers. An entity that implements IMotionEvent becomes the controller's handler
		// again.
		if (field.m_nKind == PHYSSAVE_MOTION_CONTROLLER && pController && pHandler)
			pController->SetEventHandler(pHandler);
	}
}

void CPhysSaveRestoreBlockHandler::RebuildObject(CBaseEntity *pEntity, const PhysObjectHeader_t &header,
												 const PendingField_t &field, IRestore *pRestore)
{
	SaveFieldHeader_t block;
	pRestore->StartBlock(&block);
	const char *pszModelName = PhysBlockText(header.modelName);
	const CPhysCollide *pCollide = nullptr;
	const CPhysCollide *pBoxCollide = nullptr;
	int modelIndex = 0;
	if (*pszModelName)
	{
		modelIndex = PhysSaveRebuildModelIndex(pEntity, pszModelName);
		const CPhysCollisionSet *pSet = PhysModelCollisionSet(modelIndex);
		// The index may be -1 from the save, or beyond the solids the model has now; either leaves
		// pCollide null and leads to the warning below.
		if (pSet && physcollision && header.iCollide >= 0 &&
			header.iCollide < physcollision->CollisionSetSolidCount(pSet))
			pCollide = physcollision->CollisionSetSolid(pSet, header.iCollide);
	}
	else if (!PhysBlockIsZero(header.bbox.mins) || !PhysBlockIsZero(header.bbox.maxs))
	{
		pBoxCollide = PhysCreateBbox(header.bbox.mins, header.bbox.maxs);
		pCollide = pBoxCollide;
	}
	// A ball has no collision model to pass on, so pCollide stays null and the library's record
	// has to supply the shape. It is considered only when neither a model name nor a box was
	// saved.
	const bool bBall = !*pszModelName && !pBoxCollide && header.sphere.radius != 0.0f;
	void **ppSlot = &field.m_ppObjects[0];
	if (!pCollide && !bBall)
		Warning("Failed to reestablish collision model for object\n");
	else if (*ppSlot)
		Warning("Physics object pointer unexpectedly non-null before restore. Should be creating physics object in "
				"CreatePhysics()?\n");
	else
	{
		RestoreThing(pEntity, PHYSSAVE_OBJECT, ppSlot, pszModelName, pCollide, block.size, pRestore);
		// A rebuilt object is registered again with PhysSavedModels, which DescribeObjectModel
		// asks at the next save. A ball needs no entry, as its radius is worked out from its
		// shape.
		auto *pObject = static_cast<IPhysicsObject *>(*ppSlot);
		if (!pObject)
			Warning("Failed to restore physics object\n");
		else if (pBoxCollide)
			PhysSavedModels().AssociateModel(pObject, pBoxCollide);
		else if (*pszModelName)
			PhysSavedModels().AssociateModel(pObject, modelIndex);
	}
	// Reached on the warning paths as well, so a refused object does not leave its block open.
	pRestore->EndBlock();
}

void CPhysSaveRestoreBlockHandler::RestoreThing(CBaseEntity *pEntity, int kind, void **ppSlot,
												const char *pszModelName, const CPhysCollide *pCollide, int blockSize,
												IRestore *pRestore)
{
	// A filled slot is left alone, so an object that already exists is not replaced and lost.
	if (!physenv || *ppSlot)
		return;
	CPhysRestoreReader reader(pRestore, blockSize);
	physrestoreparams_t params;
	params.pReader = &reader;
	params.kind = kind;
	params.ppObject = ppSlot;
	params.pGameData = pEntity;
	params.pszModelName = PhysSaveRestoreName(pszModelName);
	params.pCollide = pCollide;
	params.pGameTrace = PhysSaveGameTrace();
	physenv->RestoreObject(params);
}

void CPhysSaveRestoreBlockHandler::PostRestore()
{
	// The body was never offered, for example because the save has no such block. This must happen
	// before the remembered fields are cleared below.
	if (!m_bBodyRestored)
		MakePendingPhysicsAfresh();
	if (physenv)
		physenv->PostRestore();
	m_PendingRestores.clear();
	PhysSaveRestoreEnds(*this);
	m_bHeaderRead = false;
	m_bRestoreMatched = false;
	m_bBodyRestored = false;
}

void CPhysSaveRestoreBlockHandler::MakePendingPhysicsAfresh()
{
	// The version is reported only if a header was read; otherwise there is no stored number to
	// show.
	if (m_bHeaderRead && !m_PendingRestores.empty())
		Warning("Physics save block of version %d is not read (this game reads version %d): physics is made afresh\n",
				m_nStoredVersion, PHYSICS_SAVE_BLOCK_VERSION);
	// Handles are gathered first and physics is created in a second loop. Creating it can run
	// entity code that deletes entities, and removing their records would upset a walk over the
	// map.
	std::vector<EHANDLE> entities;
	for (const auto &[pEntity, pending] : m_PendingRestores)
	{
		// The fields of an entity that went away lie in freed memory.
		if (pending.m_hEntity.Get() != pEntity)
			continue;
		// An entity whose own restore made its body again needs nothing more.
		const bool bLacksObject =
			std::any_of(pending.m_Fields.begin(), pending.m_Fields.end(), [](const PendingField_t &field) {
				return field.m_nKind == PHYSSAVE_OBJECT && field.m_nCount > 0 && !field.m_ppObjects[0];
			});
		if (bLacksObject)
			entities.push_back(pending.m_hEntity);
	}
	for (const EHANDLE &hEntity : entities)
	{
		// Looked up again by handle, since work on an earlier entity may have removed this one or
		// its record.
		if (PendingEntity_t *pPending = FindPending(hEntity.Get()))
			MakeAfresh(*pPending);
	}
	m_PendingRestores.clear();
}

void CPhysSaveRestoreBlockHandler::MakeAfresh(PendingEntity_t &pending)
{
	CBaseEntity *pEntity = pending.m_hEntity.Get();
	if (pending.m_bMadeAfresh || !pEntity)
		return;
	// Marked before the call, so a failure is not tried again and a nested request does not repeat
	// it.
	pending.m_bMadeAfresh = true;
	if (!PhysSaveCreatePhysics(pEntity))
		Warning("Physics of %s (%s) could not be made afresh after a restore\n", PhysSaveEntityName(pEntity),
				pEntity->GetClassname());
}

CPhysSaveRestoreBlockHandler::PendingEntity_t *CPhysSaveRestoreBlockHandler::FindPending(CBaseEntity *pEntity)
{
	// The address alone is not enough: a new entity may occupy the memory of an old one, and the
	// stored handle then no longer resolves to it.
	const auto it = m_PendingRestores.find(pEntity);
	if (!pEntity || it == m_PendingRestores.end() || it->second.m_hEntity.Get() != pEntity)
		return nullptr;
	return &it->second;
}

// This and the four methods after it pass straight on to PhysSavedModels, so the handler keeps no
// model records of its own.
void CPhysSaveRestoreBlockHandler::NoteBBox(const Vector &mins, const Vector &maxs, CPhysCollide *pCollide)
{
	PhysSavedModels().NoteBBox(mins, maxs, pCollide);
}

void CPhysSaveRestoreBlockHandler::AssociateModel(IPhysicsObject *pObject, const CPhysCollide *pBoxCollide)
{
	PhysSavedModels().AssociateModel(pObject, pBoxCollide);
}

void CPhysSaveRestoreBlockHandler::AssociateModel(IPhysicsObject *pObject, int modelIndex)
{
	PhysSavedModels().AssociateModel(pObject, modelIndex);
}

void CPhysSaveRestoreBlockHandler::ForgetModel(IPhysicsObject *pObject)
{
	PhysSavedModels().ForgetModel(pObject);
}

void CPhysSaveRestoreBlockHandler::ForgetAllModels()
{
	PhysSavedModels().ForgetAll();
}

// The handler is created on the first call and shared from then on. The two getters below return
// this same object through different interfaces, so all callers work on one queue and one set of
// remembered fields.
CPhysSaveRestoreBlockHandler &PhysSaveBlockHandler()
{
	static CPhysSaveRestoreBlockHandler s_Handler;
	return s_Handler;
}

IPhysSaveRestoreManager *GetPhysSaveRestoreManager()
{
	return &PhysSaveBlockHandler();
}

ISaveRestoreBlockHandler *GetPhysSaveRestoreBlockHandler()
{
	return &PhysSaveBlockHandler();
}
