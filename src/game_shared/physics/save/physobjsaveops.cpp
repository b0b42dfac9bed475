/*
 * Connects pointer fields in entity data to the physics save block. Save and Restore take the
 * entity being processed from the save info and pass the field's kind, name, count and slot
 * address to PhysSaveBlockHandler. They move no object data themselves, so the slots must stay
 * valid until the block's own pass. Operations objects are shared, one for each kind.
 */
#include "game_shared/physics/save/physobjsaveops.h"

#include "game_shared/physics/save/physsaveblockhandler.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savegamedata.h"
#include "interfaces/iqphysicssave.h"

namespace
{
int PhysOpsElementCount(const SaveCustomFieldInfo_t &fieldInfo)
{
	// A field without a description counts as a single pointer.
	return fieldInfo.m_pTypeDesc ? fieldInfo.m_pTypeDesc->m_nCount : 1;
}

void **PhysOpsPointers(const SaveCustomFieldInfo_t &fieldInfo)
{
	return static_cast<void **>(fieldInfo.m_pField);
}

const char *PhysOpsFieldName(const SaveCustomFieldInfo_t &fieldInfo)
{
	return fieldInfo.m_pTypeDesc && fieldInfo.m_pTypeDesc->m_pszFieldName ? fieldInfo.m_pTypeDesc->m_pszFieldName
																		   : "";
}
} // namespace

void CPhysObjSaveRestoreOps::Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave)
{
	const int count = PhysOpsElementCount(fieldInfo);
	const CSaveGameInfo *pInfo = pSave->GetGameSaveInfo();
	// Kind 0, or a save with no current entity, queues nothing, as the block could not tell whose
	// field it is.
	if (m_nKind != PHYSSAVE_UNKNOWN && pInfo && pInfo->m_pCurrentEntity)
		PhysSaveBlockHandler().QueueField(pInfo->m_pCurrentEntity, m_nKind, PhysOpsFieldName(fieldInfo), count,
										  PhysOpsPointers(fieldInfo));
}

void CPhysObjSaveRestoreOps::Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore)
{
	// Emptied before the test below, so a field that is not remembered also ends up null. The
	// block later fills only null slots, and a stale pointer would keep the object from being
	// restored.
	MakeEmpty(fieldInfo);
	const CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
	if (m_nKind != PHYSSAVE_UNKNOWN && pInfo && pInfo->m_pCurrentEntity)
		PhysSaveBlockHandler().RememberField(pInfo->m_pCurrentEntity, m_nKind, PhysOpsFieldName(fieldInfo),
											 PhysOpsElementCount(fieldInfo), PhysOpsPointers(fieldInfo));
}

bool CPhysObjSaveRestoreOps::IsEmpty(const SaveCustomFieldInfo_t &fieldInfo)
{
	if (m_nKind == PHYSSAVE_UNKNOWN)
		return true;
	void **ppObjects = PhysOpsPointers(fieldInfo);
	for (int i = 0; i < PhysOpsElementCount(fieldInfo); ++i)
	{
		if (ppObjects[i])
			return false;
	}
	return true;
}

void CPhysObjSaveRestoreOps::MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo)
{
	void **ppObjects = PhysOpsPointers(fieldInfo);
	for (int i = 0; i < PhysOpsElementCount(fieldInfo); ++i)
		ppObjects[i] = nullptr;
}

ISaveRestoreOps *GetPhysObjSaveRestoreOps(int kind)
{
	static CPhysObjSaveRestoreOps s_Ops[PHYSSAVE_KIND_COUNT];
	// The initialiser of this static runs once, on the first call, so each entry has its kind
	// before a pointer to it is handed out. An entry's index equals its kind.
	static const bool s_bKindsSet = [] {
		for (int i = 0; i < PHYSSAVE_KIND_COUNT; ++i)
			s_Ops[i].SetKind(i);
		return true;
	}();
	(void)s_bKindsSet;
	if (kind < 0 || kind >= PHYSSAVE_KIND_COUNT)
		return nullptr;
	return &s_Ops[kind];
}
