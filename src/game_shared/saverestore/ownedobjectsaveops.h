// The save operations of an object an entity owns through a unique pointer
// (a vehicle's server vehicle, an NPC's motor or expresser): the object's own
// fields, written and read through its data description. The entity makes the
// object when it is constructed, before a load, so a restore only reads into
// it; without one the record is left unread.
#pragma once

#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestoreops.h"

#include <memory>

template <typename OBJECT> class COwnedObjectSaveOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		if (OBJECT *pObject = Object(fieldInfo))
			pSave->WriteAll(pObject, pObject->GetDataDescMap());
	}
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		if (OBJECT *pObject = Object(fieldInfo))
			pRestore->ReadAll(pObject, pObject->GetDataDescMap());
	}
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { return !Object(fieldInfo); }
	void MakeEmpty(const SaveCustomFieldInfo_t &) override {}

private:
	static OBJECT *Object(const SaveCustomFieldInfo_t &fieldInfo)
	{
		return static_cast<std::unique_ptr<OBJECT> *>(fieldInfo.m_pField)->get();
	}
};

template <typename OBJECT> ISaveRestoreOps *OwnedObjectSaveOps()
{
	static COwnedObjectSaveOps<OBJECT> s_Ops;
	return &s_Ops;
}
