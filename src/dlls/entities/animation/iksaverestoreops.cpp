/*
 * Saves an inverse-kinematics pointer as one bool and restores it as a new state or null. The
 * emptiness test and the clearing come from the base class, and one shared object without state of
 * its own serves every caller.
 */
#include "dlls/entities/animation/iksaverestoreops.h"

#include "dlls/entities/animation/classptrsaverestoreops.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/studio/studioik.h"

namespace
{
class CIKSaveRestoreOps final : public CClassPtrSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		const bool bHasIK = *static_cast<CIKState **>(fieldInfo.m_pField) != nullptr;
		pSave->WriteBool(&bHasIK);
	}
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		bool bHasIK = false;
		pRestore->ReadBool(&bHasIK, 1, 0);
		CIKState *&pIK = *static_cast<CIKState **>(fieldInfo.m_pField);
		// The member owns its state, so the old one is freed before the pointer is overwritten;
		// deleting null does nothing.
		delete pIK;
		pIK = bHasIK ? new CIKState : nullptr;
	}
};
} // namespace

ISaveRestoreOps *GetIKSaveRestoreOps()
{
	static CIKSaveRestoreOps s_Ops;
	return &s_Ops;
}
