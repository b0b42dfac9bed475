// The "Templates" save block: the registry and the instance number come back
// from a save, a block of another version leaves the registry alone, and a
// record whose buffer would not hold its text is refused and keeps its place.
#include "dlls/world/worldtestfixture.h"
#include "dlls/entities/scopedsavedata.h"

#include "dlls/world/templates/templateregistry.h"
#include "dlls/world/templates/templatesaverestore.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class TemplateSaveRestoreTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		TemplateRegistry_Clear();
	}
	void TearDown() override
	{
		TemplateRegistry_Clear();
		TemplateRegistry_SetCurrentInstance(0);
		WorldTest::TearDown();
	}

	void Register(const char *pszName, const char *pszText)
	{
		CBaseEntity *pEntity = Spawn<CBaseEntity>("logic_relay", {{"targetname", pszName}});
		RegisterTemplateEntity(pEntity, pszText, static_cast<int>(strlen(pszText)));
	}

	// Writes the block (with the given version in its header) into the data.
	static void SaveBlock(CScopedSaveData &data, short version)
	{
		CSave save(data.Get());
		save.WriteShort(&version);
		GetTemplateSaveRestoreBlockHandler()->Save(&save);
	}

	static void RestoreBlock(CScopedSaveData &data)
	{
		data.Rewind();
		CRestore restore(data.Get());
		ISaveRestoreBlockHandler *pHandler = GetTemplateSaveRestoreBlockHandler();
		pHandler->PreRestore();
		pHandler->ReadRestoreHeaders(&restore);
		pHandler->Restore(&restore, false);
		pHandler->PostRestore();
	}
};

TEST_F(TemplateSaveRestoreTest, TheRegistryAndTheInstanceNumberComeBack)
{
	Register("crate", "{ \"classname\" \"logic_relay\" \"targetname\" \"crate&0000\" }");
	Register("lid", "{ \"classname\" \"logic_relay\" \"targetname\" \"lid\" }");
	TemplateRegistry_SetCurrentInstance(42);
	CScopedSaveData data(1 << 16);
	SaveBlock(data, TEMPLATE_SAVE_RESTORE_VERSION);
	TemplateRegistry_Clear();
	TemplateRegistry_SetCurrentInstance(0);

	RestoreBlock(data);
	ASSERT_EQ(TemplateRegistry_Count(), 2);
	EXPECT_EQ(TemplateRegistry_CurrentInstance(), 42);
	EXPECT_STREQ(TemplateRegistry_Get(0)->szTemplateName, "crate");
	EXPECT_STREQ(TemplateRegistry_Get(1)->pszMapText, "{ \"classname\" \"logic_relay\" \"targetname\" \"lid\" }");
	TemplateRegistry_NextInstance();
	EXPECT_NE(std::string(TemplateRegistry_GetFixedText(0)).find("crate&0043"), std::string::npos);
}

TEST_F(TemplateSaveRestoreTest, ABlockOfAnotherVersionLeavesTheRegistryAsTheLevelBuiltIt)
{
	Register("saved", "{ \"classname\" \"logic_relay\" \"targetname\" \"saved\" }");
	TemplateRegistry_SetCurrentInstance(5);
	CScopedSaveData data(1 << 16);
	SaveBlock(data, TEMPLATE_SAVE_RESTORE_VERSION + 1);
	TemplateRegistry_Clear();
	Register("level", "{ \"classname\" \"logic_relay\" \"targetname\" \"level\" }");
	TemplateRegistry_SetCurrentInstance(3);

	RestoreBlock(data);
	ASSERT_EQ(TemplateRegistry_Count(), 1);
	EXPECT_STREQ(TemplateRegistry_Get(0)->szTemplateName, "level");
	EXPECT_EQ(TemplateRegistry_CurrentInstance(), 3);
}

TEST_F(TemplateSaveRestoreTest, ARecordWhoseBufferIsNotAboveItsTextIsRefused)
{
	const char *pszText = "{ \"classname\" \"logic_relay\" \"targetname\" \"short\" }";
	const int textLength = static_cast<int>(strlen(pszText));
	struct Case
	{
		int bufferSize;
		bool kept;
	};
	for (const Case &c : {Case{textLength + 1, true}, Case{textLength, false}, Case{4, false}, Case{-1, false},
						  Case{1 << 30, false}})
	{
		SCOPED_TRACE(c.bufferSize);
		CScopedSaveData data(1 << 16);
		{
			CSave save(data.Get());
			const short version = TEMPLATE_SAVE_RESTORE_VERSION;
			save.WriteShort(&version);
			const int instance = 1;
			save.WriteInt(&instance);
			const short count = 2;
			save.WriteShort(&count);
			TemplateEntityData_t fields;
			for (int record = 0; record < count; ++record)
			{
				fields.iMapDataLength = record == 0 ? c.bufferSize : textLength + 1;
				save.WriteAll(&fields, fields.GetDataDescMap());
				save.WriteString(record == 0 ? "short" : "next");
				save.WriteString(pszText);
			}
		}
		RestoreBlock(data);
		// A refused record keeps its place, with no text, so that the saved
		// indices of the templates after it still name their own records.
		ASSERT_EQ(TemplateRegistry_Count(), 2);
		EXPECT_STREQ(TemplateRegistry_Get(0)->szTemplateName, "short");
		EXPECT_STREQ(TemplateRegistry_Get(0)->pszMapText, c.kept ? pszText : "");
		EXPECT_STREQ(TemplateRegistry_Get(1)->szTemplateName, "next")
			<< "the record after a refused one is read from its place";
	}
}
} // namespace
