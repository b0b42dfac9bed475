// The save operations of a component an NPC owns through a unique pointer
// (its motor, its expresser): the component's own fields, written and read
// through its data description. The NPC makes its components when it is
// constructed, before a load, so a restore only reads into them.
#pragma once

#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestoreops.h"

#include <memory>

template <typename COMPONENT> class CAI_ComponentSaveOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		if (COMPONENT *pComponent = Component(fieldInfo))
			pSave->WriteAll(pComponent, pComponent->GetDataDescMap());
	}
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		if (COMPONENT *pComponent = Component(fieldInfo))
			pRestore->ReadAll(pComponent, pComponent->GetDataDescMap());
	}
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { return !Component(fieldInfo); }
	void MakeEmpty(const SaveCustomFieldInfo_t &) override {}

private:
	static COMPONENT *Component(const SaveCustomFieldInfo_t &fieldInfo)
	{
		return static_cast<std::unique_ptr<COMPONENT> *>(fieldInfo.m_pField)->get();
	}
};

template <typename COMPONENT> ISaveRestoreOps *AI_ComponentSaveOps()
{
	static CAI_ComponentSaveOps<COMPONENT> s_Ops;
	return &s_Ops;
}
