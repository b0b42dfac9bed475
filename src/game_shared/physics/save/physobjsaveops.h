// CPhysObjSaveRestoreOps: the save operations of a data-description field that
// holds physics library pointers of one kind (physsavekind_t), an array of the
// field's element count. The entity block only queues the field (save) or
// empties and remembers it (restore); the "Physics" block writes and reads the
// objects themselves.
#pragma once

#include "game_shared/saverestore/saverestoreops.h"
#include "interfaces/iqphysicssave.h"

class CPhysObjSaveRestoreOps final : public CDefSaveRestoreOps
{
public:
	void SetKind(int kind) { m_nKind = kind; }
	int GetKind() const { return m_nKind; }

	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override;
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override;
	// True when every pointer of the array is null (and always for kind 0).
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override;
	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override;

private:
	int m_nKind = 0;
};

// The operations of the kind (0..10); null outside that range.
ISaveRestoreOps *GetPhysObjSaveRestoreOps(int kind);
