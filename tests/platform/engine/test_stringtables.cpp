// The server's string tables "QEngineServerStringTable001" as the server library
// creates and fills them, and the change stamps the client side reads.
#include "support/testsupport.h"

#include "engine/services/stringtableset.h"

#include <cstring>
#include <gtest/gtest.h>

using testsupport::CSpewCapture;

namespace
{
// Each test gets a fresh, empty container, so table numbers start at 0 in every one of them.
class StringTableTest : public ::testing::Test
{
protected:
	CStringTableSet m_Container;
	// The same object seen through the server library's interface. Tests create and fill tables
	// here and go to m_Container for the tick and the change stamps. It must stay declared after
	// m_Container, which it is bound to during construction.
	IQEngineServerStringTable &m_Tables = m_Container;
};

TEST_F(StringTableTest, TablesAreNumberedAndFoundByName)
{
	const struct
	{
		const char *m_pszName;
		int m_nMax;
	} created[] = {{"EffectDispatch", 1024}, {"QguiScreen", 256}, {"Materials", 1024}, {"InfoPanel", 128}};
	// The order of creation gives the numbers: EffectDispatch is 0 and InfoPanel is 3, so
	// Materials must answer to 2 below.
	for (const auto &table : created)
		ASSERT_NE(m_Tables.CreateStringTable(table.m_pszName, table.m_nMax), nullptr) << table.m_pszName;

	EXPECT_EQ(m_Tables.GetNumTables(), 4);
	// Table names are matched without regard to case, yet the table keeps the spelling it was
	// created with.
	IQStringTable *pMaterials = m_Tables.FindTable("materials");
	ASSERT_NE(pMaterials, nullptr);
	EXPECT_STREQ(pMaterials->GetTableName(), "Materials");
	EXPECT_EQ(pMaterials->GetTableId(), 2);
	EXPECT_EQ(pMaterials->GetMaxStrings(), 1024);
	EXPECT_EQ(m_Tables.GetTable(2), pMaterials);
	// Four tables use the numbers 0 to 3, so 4 is the first one past the end.
	EXPECT_EQ(m_Tables.GetTable(4), nullptr);
	EXPECT_EQ(m_Tables.GetTable(-1), nullptr);
	EXPECT_EQ(m_Tables.FindTable("GameRulesCreation"), nullptr);
}

TEST_F(StringTableTest, BadTablesAreRefusedWithAWarning)
{
	ASSERT_NE(m_Tables.CreateStringTable("InfoPanel", 128), nullptr);
	const struct
	{
		const char *m_pszName;
		int m_nMax;
		const char *m_pszMessage;
	} refused[] = {{"INFOPANEL", 8, "already exists"},
				   {"Empty", 0, "cannot hold 0 entries"},
				   {"Huge", 65536, "cannot hold 65536 entries"},
				   {"", 8, "needs a name"}};
	for (const auto &table : refused)
	{
		// A capture for each row keeps an earlier row's warning from satisfying a later one.
		CSpewCapture capture;
		EXPECT_EQ(m_Tables.CreateStringTable(table.m_pszName, table.m_nMax), nullptr) << table.m_pszName;
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find(table.m_pszMessage), std::string::npos) << capture.Text();
	}
	// A refused table takes no number; only the first InfoPanel counts.
	EXPECT_EQ(m_Tables.GetNumTables(), 1);
}

TEST_F(StringTableTest, StringsKeepTheirIndicesAndUserData)
{
	// Room for three strings, so that the table is full once "motd" is in and the refusal further
	// down can be reached.
	IQStringTable *pTable = m_Tables.CreateStringTable("InfoPanel", 3);
	EXPECT_EQ(pTable->AddString("debug/debugempty"), 0);
	EXPECT_EQ(pTable->AddString("models/keeper"), 1);
	EXPECT_EQ(pTable->AddString("debug/debugempty"), 0);
	EXPECT_EQ(pTable->FindStringIndex("models/keeper"), 1);
	// Unlike table names, the strings in a table are matched by exact case.
	EXPECT_EQ(pTable->FindStringIndex("Models/Keeper"), INVALID_STRING_INDEX);
	EXPECT_EQ(pTable->FindStringIndex(nullptr), INVALID_STRING_INDEX);
	EXPECT_STREQ(pTable->GetString(1), "models/keeper");
	// Index 2 is within the table's capacity but not yet filled, and that too gives null.
	EXPECT_EQ(pTable->GetString(2), nullptr);

	// 2046 letters and the terminator make 2047 bytes. The size passed includes the terminator,
	// which the string comparison below relies on.
	char motd[2047];
	memset(motd, 'x', sizeof(motd) - 1);
	motd[sizeof(motd) - 1] = '\0';
	EXPECT_EQ(pTable->AddString("motd", sizeof(motd), motd), 2);
	int length = 0;
	const void *pData = pTable->GetStringUserData(2, &length);
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(length, 2047);
	EXPECT_STREQ(static_cast<const char *>(pData), motd);

	EXPECT_EQ(pTable->AddString("one too many"), INVALID_STRING_INDEX);
	EXPECT_EQ(pTable->AddString(nullptr), INVALID_STRING_INDEX);
	EXPECT_EQ(pTable->GetNumStrings(), 3);

	// The table is full here, but a known string needs no new place: it keeps index 2 and gets the
	// new data, with the length going from 2047 to 3.
	EXPECT_EQ(pTable->AddString("motd", 3, "new"), 2) << "user data of a known string is replaced";
	EXPECT_EQ(memcmp(pTable->GetStringUserData(2, &length), "new", 3), 0);
	EXPECT_EQ(length, 3);
	// A null pointer with length 0 removes the data, after which reading gives null and sets the
	// length to 0.
	pTable->SetStringUserData(2, 0, nullptr);
	EXPECT_EQ(pTable->GetStringUserData(2, &length), nullptr);
	EXPECT_EQ(length, 0);
	EXPECT_EQ(pTable->GetStringUserData(9, &length), nullptr);
}

TEST_F(StringTableTest, ChangesAreStampedWithTheTick)
{
	m_Container.SetTick(5);
	IQStringTable *pTable = m_Tables.CreateStringTable("EffectDispatch", 1024);
	// The change stamps are read from the concrete table, found by the number the interface
	// reports.
	CNetworkStringTable *pStamped = m_Container.Table(pTable->GetTableId());
	// Creating a table is no change to its strings: -1 stands until the first one is added, even
	// though the tick is already 5.
	EXPECT_EQ(pStamped->LastChangedTick(), -1);
	pTable->AddString("Impact");
	pTable->AddString("TracerSound");
	pTable->AddString("GlassImpact");
	EXPECT_EQ(pStamped->LastChangedTick(), 5);

	m_Container.SetTick(9);
	pTable->AddString("TracerSound", 2, "ab");
	// String 0 has had no user data, so removing it alters nothing and its stamp stays at 5. Only
	// string 1 moves to 9.
	pTable->SetStringUserData(0, 0, nullptr);
	// The tick asked about is itself excluded. With stamps 5, 9 and 5, asking since 5 gives string
	// 1, since 4 gives all three and since 9 gives none.
	EXPECT_EQ(pStamped->ChangedSince(5), (std::vector<int>{1})) << "unchanged user data stamps nothing";
	EXPECT_EQ(pStamped->ChangedSince(4), (std::vector<int>{0, 1, 2}));
	EXPECT_TRUE(pStamped->ChangedSince(9).empty());
	EXPECT_EQ(pStamped->LastChangedTick(), 9);

	m_Container.RemoveAllTables();
	EXPECT_EQ(m_Tables.GetNumTables(), 0);
}
} // namespace
