// CPhysSaveRestoreBlockHandler: the "Physics" save block, one in each library.
// While the entity block is written, every physics pointer field is queued;
// the block's body then holds, per field, a PhysObjectHeader_t and the
// library's records of its objects. While the entity block is read, the
// fields are emptied and remembered per entity; the block's restore makes the
// objects again into the remembered fields (an object from its model, box or
// ball, everything else from the library's record alone), and the remembered
// fields wait until the restore ends. Each side may add records of its own
// after the fields (the server's fluid timers). A save of another version is
// not read: each entity with a pending object field builds its physics afresh.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "game_shared/physics/save/physsaverecords.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/saverestore/saverestoreblockhandler.h"

#ifndef CLIENT_DLL
#include "dlls/entities/list/entitylist.h"
#endif

#include <map>
#include <vector>

// The server's handler also listens to the entity list (OnEntityDeleted); the
// client's has no such part.
class CPhysSaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler,
#ifndef CLIENT_DLL
										   public IEntityListener,
#endif
										   public IPhysSaveRestoreManager
{
public:
	const char *GetBlockName() override { return "Physics"; }
	void PreSave(CSaveGameData *pSaveData) override;
	void Save(ISave *pSave) override;
	void WriteSaveHeaders(ISave *pSave) override;
	void PostSave() override;
	void PreRestore() override;
	void ReadRestoreHeaders(IRestore *pRestore) override;
	void Restore(IRestore *pRestore, bool bCreatePlayers) override;
	void PostRestore() override;

	void NoteBBox(const Vector &mins, const Vector &maxs, CPhysCollide *pCollide) override;
	void AssociateModel(IPhysicsObject *pObject, const CPhysCollide *pBoxCollide) override;
	void AssociateModel(IPhysicsObject *pObject, int modelIndex) override;
	void ForgetModel(IPhysicsObject *pObject) override;
	void ForgetAllModels() override;

#ifndef CLIENT_DLL
	// A deleted entity's remembered fields are forgotten.
	void OnEntityDeleted(CBaseEntity *pEntity) override;
#endif

	// A pointer field of the entity being written: its objects are written
	// with the block's body.
	void QueueField(CBaseEntity *pEntity, int kind, const char *pszFieldName, int count, void **ppObjects);
	// A pointer field of the entity being read, already emptied: the block's
	// restore fills it.
	void RememberField(CBaseEntity *pEntity, int kind, const char *pszFieldName, int count, void **ppObjects);
	// Entities with remembered fields, kept until the restore ends.
	int PendingEntityCount() const { return static_cast<int>(m_PendingRestores.size()); }

private:
	struct QueuedField_t
	{
		PhysObjectHeader_t m_Header;
		void **m_ppObjects;
	};
	struct PendingField_t
	{
		int m_nKind;
		const char *m_pszFieldName;
		int m_nCount;
		void **m_ppObjects;
	};
	struct PendingEntity_t
	{
		EHANDLE m_hEntity;
		std::vector<PendingField_t> m_Fields;
		// CreatePhysics has been asked once already.
		bool m_bMadeAfresh = false;
	};

	// Names the model, box or ball a single object was made from.
	void DescribeObjectModel(PhysObjectHeader_t &header, const IPhysicsObject *pObject, CBaseEntity *pEntity) const;
	void RestoreField(CBaseEntity *pEntity, const PhysObjectHeader_t &header, IRestore *pRestore);
	void RebuildObject(CBaseEntity *pEntity, const PhysObjectHeader_t &header, const PendingField_t &field,
					   IRestore *pRestore);
	// Reads one thing's record (the block just opened, of that size) into the slot.
	void RestoreThing(CBaseEntity *pEntity, int kind, void **ppSlot, const char *pszModelName,
					  const CPhysCollide *pCollide, int blockSize, IRestore *pRestore);
	void MakePendingPhysicsAfresh();
	void MakeAfresh(PendingEntity_t &pending);
	PendingEntity_t *FindPending(CBaseEntity *pEntity);

	std::vector<QueuedField_t> m_SaveQueue;
	// Keyed by the entity's address: the handle tells whether it is still that entity.
	std::map<CBaseEntity *, PendingEntity_t> m_PendingRestores;
	PhysBlockHeader_t m_BlockHeader;
	short m_nStoredVersion = 0;
	bool m_bHeaderRead = false;
	// The stored version matched: the body is read.
	bool m_bRestoreMatched = false;
	bool m_bBodyRestored = false;
};

CPhysSaveRestoreBlockHandler &PhysSaveBlockHandler();
