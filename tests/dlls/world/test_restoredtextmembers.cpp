// Fixed-size text members through a save whose arrays are full to the last byte,
// as a broken or crafted save can hold them: each comes back ended by a
// terminator within its array, keeping every character before the last.
#include "dlls/entities/saverestore/saverestoretestfixture.h"

#include "dlls/effects/materialmodifycontrol.h"
#include "dlls/effects/sound/envmicrophone.h"
#include "dlls/world/funcsmokevolume.h"
#include "dlls/world/triggers/changelevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace
{
using TextMembers = std::vector<std::span<char>>;

struct RestoredTextCase
{
	const char *m_pszClassName;
	TextMembers (*m_pfnTexts)(CBaseEntity *pEntity);
};

const RestoredTextCase RESTORED_TEXT_CASES[] = {
	{"trigger_changelevel",
	 [](CBaseEntity *pEntity) {
		 auto *pChange = static_cast<CChangeLevel *>(pEntity);
		 return TextMembers{pChange->m_szMapName, pChange->m_szLandmarkName};
	 }},
	{"env_microphone",
	 [](CBaseEntity *pEntity) { return TextMembers{static_cast<CEnvMicrophone *>(pEntity)->m_szLastSound}; }},
	{"material_modify_control",
	 [](CBaseEntity *pEntity) {
		 auto *pControl = static_cast<CMaterialModifyControl *>(pEntity);
		 return TextMembers{pControl->m_szMaterialName, pControl->m_szMaterialVar, pControl->m_szMaterialVarValue};
	 }},
	{"func_smokevolume",
	 [](CBaseEntity *pEntity) { return TextMembers{static_cast<CFuncSmokeVolume *>(pEntity)->m_MaterialName}; }},
};

class RestoredTextTest : public EntitySaveTest
{
};
} // namespace

TEST_F(RestoredTextTest, TextMembersFilledToTheEndComeBackTerminated)
{
	for (const RestoredTextCase &c : RESTORED_TEXT_CASES)
	{
		SCOPED_TRACE(c.m_pszClassName);
		CBaseEntity *pEntity = Create(c.m_pszClassName, c.m_pszClassName);
		ASSERT_NE(pEntity, nullptr);
		for (std::span<char> text : c.m_pfnTexts(pEntity))
			std::fill(text.begin(), text.end(), 'x');

		SaveClearAndLoad();

		CBaseEntity *pLoaded = gEntList.FindEntityByName(nullptr, c.m_pszClassName);
		ASSERT_NE(pLoaded, nullptr);
		ASSERT_STREQ(pLoaded->GetClassname(), c.m_pszClassName);
		for (std::span<const char> text : c.m_pfnTexts(pLoaded))
			EXPECT_EQ(strnlen(text.data(), text.size()), text.size() - 1);
	}
}
