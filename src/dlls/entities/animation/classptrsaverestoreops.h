// CClassPtrSaveRestoreOps: the save operations of a pointer member that is
// never written to a save: empty while all of its pointers are null, and
// emptied by setting them all to null. Operations that do save something about
// the pointer derive from it.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/saverestore/saverestoreops.h"

class CClassPtrSaveRestoreOps : public CDefSaveRestoreOps
{
public:
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		void *const *ppPointers = static_cast<void *const *>(fieldInfo.m_pField);
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
		{
			if (ppPointers[i])
				return false;
		}
		return true;
	}
	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		void **ppPointers = static_cast<void **>(fieldInfo.m_pField);
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
			ppPointers[i] = nullptr;
	}

protected:
	~CClassPtrSaveRestoreOps() = default;
};
