#include "dlls/entities/animation/activitydataops.h"

#include "game_shared/animation/activity.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestoreops.h"

namespace
{
// The longest activity name a save holds.
constexpr int MAX_SAVED_ACTIVITY_NAME = 256;

class CActivityDataOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		const char *pszName = ActivityRegistry_NameForIndex(*static_cast<const int *>(fieldInfo.m_pField));
		pSave->WriteString(pszName ? pszName : "");
	}
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		char name[MAX_SAVED_ACTIVITY_NAME] = {};
		pRestore->ReadString(name, sizeof(name), 0);
		*static_cast<int *>(fieldInfo.m_pField) = name[0] ? ActivityRegistry_IndexForName(name) : ACT_INVALID;
	}
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		return *static_cast<const int *>(fieldInfo.m_pField) == ACT_INVALID;
	}
	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		*static_cast<int *>(fieldInfo.m_pField) = ACT_INVALID;
	}
};
} // namespace

ISaveRestoreOps *GetActivityDataOps()
{
	static CActivityDataOps s_Ops;
	return &s_Ops;
}
