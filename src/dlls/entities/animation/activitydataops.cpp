#include "dlls/entities/animation/activitydataops.h"

#include "game_shared/animation/activity.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestoreops.h"

#include <cstring>

namespace
{
// A saved activity is its name: one int, this tag in its upper half and the
// name's length with its zero in the lower, then the name and the zero. An int
// without the tag is a plain activity number.
constexpr unsigned int SAVED_ACTIVITY_NAME_TAG = 0x80800000u;
constexpr unsigned int SAVED_ACTIVITY_TAG_MASK = 0xFFFF0000u;
constexpr unsigned int SAVED_ACTIVITY_LENGTH_MASK = 0x0000FFFFu;
// The buffer a saved name is read into; a longer stored length is skipped.
constexpr int SAVED_ACTIVITY_NAME_BUFFER = 1024;
constexpr int SAVED_ACTIVITY_MAX_LENGTH = SAVED_ACTIVITY_NAME_BUFFER - 1;

class CActivityDataOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		const char *pszName = ActivityRegistry_NameForIndex(*static_cast<const int *>(fieldInfo.m_pField));
		if (!pszName)
			pszName = ActivityRegistry_NameForIndex(ACT_RESET);
		if (!pszName)
			pszName = "ACT_RESET";
		const int nTagged =
			static_cast<int>(SAVED_ACTIVITY_NAME_TAG | static_cast<unsigned int>(std::strlen(pszName) + 1));
		pSave->WriteInt(&nTagged);
		pSave->WriteString(pszName);
	}
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		int &nActivity = *static_cast<int *>(fieldInfo.m_pField);
		const int nSaved = pRestore->ReadInt();
		const auto nBits = static_cast<unsigned int>(nSaved);
		if ((nBits & SAVED_ACTIVITY_TAG_MASK) != SAVED_ACTIVITY_NAME_TAG)
		{
			nActivity = nSaved;
			return;
		}
		const int nLength = static_cast<int>(nBits & SAVED_ACTIVITY_LENGTH_MASK);
		if (nLength > SAVED_ACTIVITY_MAX_LENGTH)
		{
			// No activity has so long a name: the bytes are passed over so the
			// fields after it still read, and the field takes activity 0.
			pRestore->ReadData(nullptr, nLength, nLength);
			nActivity = ACT_RESET;
			return;
		}
		char szName[SAVED_ACTIVITY_NAME_BUFFER] = {};
		pRestore->ReadData(szName, nLength, nLength);
		szName[nLength] = '\0';
		const int nFound = ActivityRegistry_IndexForName(szName);
		nActivity = nFound < 0 ? ACT_RESET : nFound;
	}
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		return *static_cast<const int *>(fieldInfo.m_pField) == ACT_RESET;
	}
	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		*static_cast<int *>(fieldInfo.m_pField) = ACT_RESET;
	}
};
} // namespace

ISaveRestoreOps *GetActivityDataOps()
{
	static CActivityDataOps s_Ops;
	return &s_Ops;
}
