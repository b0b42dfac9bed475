// Every saved member of every registered class is found by its name when a
// save is read back: a restore looks a record's name up in its map, so an entry
// of the same name that is not saved must not stand in front of the saved one.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/datadesc/datadesc.h"
#include "qstdlib/strtools.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Names of saved entries that an unsaved entry of the same name comes before.
std::vector<std::string> ShadowedSavedNames(const datadescmap_t *pMap)
{
	std::vector<std::string> shadowed;
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			const fielddesc_t &saved = pMap->m_pEntries[i];
			if (!(saved.m_nFlags & FIELDFLAG_SAVE) || !saved.m_pszFieldName)
				continue;
			for (int j = 0; j < i; ++j)
			{
				const fielddesc_t &earlier = pMap->m_pEntries[j];
				if (!(earlier.m_nFlags & FIELDFLAG_SAVE) && earlier.m_pszFieldName &&
					Q_stricmp(earlier.m_pszFieldName, saved.m_pszFieldName) == 0)
					shadowed.push_back(std::string(pMap->m_pszClassName) + "::" + saved.m_pszFieldName);
			}
		}
	}
	return shadowed;
}
} // namespace

using SavedFieldNameTest = EntityTest;

TEST_F(SavedFieldNameTest, NoSavedMemberIsHiddenBehindAnUnsavedEntryOfItsName)
{
	const std::vector<std::string> classNames = EntityFactoryDictionary()->ClassNames();
	ASSERT_FALSE(classNames.empty());
	for (const std::string &className : classNames)
	{
		CBaseEntity *pEntity = CreateEntityByName(className.c_str());
		if (!pEntity)
			continue;
		EXPECT_EQ(ShadowedSavedNames(pEntity->GetDataDescMap()), std::vector<std::string>()) << className;
		UTIL_RemoveImmediate(pEntity);
	}
}
