// The engine's text-message table: named records of the game's
// "scripts/text_messages.txt" with their fields and defaults, the six network
// records always there with their 512-byte buffers, malformed records
// reported and skipped, and records that stay in place across reloads.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/engineclient.h"
#include "engine/services/textmessagetable.h"

#include <filesystem>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace textmessagetabletest
{
// A raw string, so the \n in "text" reaches the parser as a backslash and an n. The first record
// sets every field, with a three-number "color2"; the second sets only "text", to show the
// defaults.
constexpr const char *TITLE_FILE = R"("TextMessages"
{
	"GAMETITLE"
	{
		"effect"	"2"
		"color1"	"10 20 30 40"
		"color2"	"50 60 70"
		"x"	"-0.1"
		"y"	"0.35"
		"fadein"	"1.5"
		"fadeout"	"0.25"
		"holdtime"	"4"
		"fxtime"	"0.125"
		"font"	"CenterPrintText"
		"text"	"First line\nSecond"
	}
	"Plain"
	{
		"text"	"#Plain_Token"
	}
}
)";

// Each test gets a fixture of its own, so a table starts without records from another test.
class TextMessageTableTest : public ::testing::Test
{
protected:
	void WriteFile(const std::string &text)
	{
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "text_messages.txt") << text;
	}
	// The console lines of parsing the text.
	std::string ParseReported(const std::string &text)
	{
		// The capture has to be in place before Parse runs; its text is copied into the result
		// before the capture ends.
		testsupport::CSpewCapture spew;
		m_Table.Parse(text, "test.txt");
		return spew.Text();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CTextMessageTable m_Table;
};

TEST_F(TextMessageTableTest, ARecordCarriesEveryFieldOfTheFile)
{
	// The result counts the records taken from the file, here two; the network records are not
	// part of it.
	EXPECT_EQ(m_Table.Parse(TITLE_FILE, "test.txt"), 2);
	// Lookup ignores case: the file spells this name in capitals.
	const EngineTextMessage_t *pTitle = m_Table.Find("gametitle");
	ASSERT_NE(pTitle, nullptr);
	EXPECT_EQ(pTitle->m_nEffect, 2);
	const unsigned char color1[4] = {10, 20, 30, 40};
	// The file gives "color2" three numbers, so the fourth falls back to 255.
	const unsigned char color2[4] = {50, 60, 70, 255};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(pTitle->m_Color1[i], color1[i]) << i;
		EXPECT_EQ(pTitle->m_Color2[i], color2[i]) << i;
	}
	EXPECT_FLOAT_EQ(pTitle->m_flX, -0.1f);
	EXPECT_FLOAT_EQ(pTitle->m_flY, 0.35f);
	EXPECT_FLOAT_EQ(pTitle->m_flFadeIn, 1.5f);
	EXPECT_FLOAT_EQ(pTitle->m_flFadeOut, 0.25f);
	EXPECT_FLOAT_EQ(pTitle->m_flHoldTime, 4.0f);
	EXPECT_FLOAT_EQ(pTitle->m_flEffectTime, 0.125f);
	EXPECT_STREQ(pTitle->m_pszFontName, "CenterPrintText");
	// The record keeps the name as the file spells it, not as Find was asked for it.
	EXPECT_STREQ(pTitle->m_pszName, "GAMETITLE");
	// "\n" in the file is a line feed of the text.
	EXPECT_STREQ(pTitle->m_pszMessage, "First line\nSecond");
}

TEST_F(TextMessageTableTest, FieldsLeftOutTakeTheirDefaults)
{
	m_Table.Parse(TITLE_FILE, "test.txt");
	const EngineTextMessage_t *pPlain = m_Table.Find("PLAIN");
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(pPlain->m_nEffect, 0);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(pPlain->m_Color1[i], 255);
		EXPECT_EQ(pPlain->m_Color2[i], 255);
	}
	EXPECT_FLOAT_EQ(pPlain->m_flX, -1.0f);
	EXPECT_FLOAT_EQ(pPlain->m_flY, -1.0f);
	EXPECT_FLOAT_EQ(pPlain->m_flFadeIn, 0.5f);
	EXPECT_FLOAT_EQ(pPlain->m_flFadeOut, 0.5f);
	EXPECT_FLOAT_EQ(pPlain->m_flHoldTime, 2.0f);
	EXPECT_FLOAT_EQ(pPlain->m_flEffectTime, 0.25f);
	// A font left out is a null pointer, not an empty string, so a reader has to test for null.
	EXPECT_EQ(pPlain->m_pszFontName, nullptr);
	EXPECT_STREQ(pPlain->m_pszMessage, "#Plain_Token");
	EXPECT_EQ(m_Table.Find("Nothing"), nullptr);
	EXPECT_EQ(m_Table.Find(nullptr), nullptr);
}

TEST_F(TextMessageTableTest, TheSixNetworkRecordsAlwaysExistWith512ByteBuffers)
{
	// An empty text, an empty block, a good file and a text that does not parse: none of them may
	// remove the network records or spoil their buffers.
	for (const char *pszText : {"", "\"TextMessages\" { }", TITLE_FILE, "not key values {"})
	{
		m_Table.Parse(pszText, "test.txt");
		for (int n = 1; n <= CTextMessageTable::NETWORK_RECORD_COUNT; ++n)
		{
			const std::string name = "__NETMESSAGE__" + std::to_string(n);
			const EngineTextMessage_t *pRecord = m_Table.Find(name.c_str());
			ASSERT_NE(pRecord, nullptr) << name;
			// Looking up by name and by number, which starts at 1, gives the same record.
			EXPECT_EQ(pRecord, m_Table.NetworkRecord(n));
			EXPECT_STREQ(pRecord->m_pszName, name.c_str());
			ASSERT_NE(pRecord->m_pszMessage, nullptr);
			// The client writes the whole buffer.
			char *pszBuffer = const_cast<char *>(pRecord->m_pszMessage);
			// 511 characters and the closing null, copied by the size() + 1 below, fill the 512
			// bytes exactly.
			std::string filled(CTextMessageTable::NETWORK_TEXT_SIZE - 1, 'x');
			std::memcpy(pszBuffer, filled.c_str(), filled.size() + 1);
			EXPECT_EQ(std::string(m_Table.Find(name.c_str())->m_pszMessage), filled);
		}
	}
	EXPECT_EQ(m_Table.Find("__NETMESSAGE__7"), nullptr);
	// Numbers run from 1 to 6, so 0 and 7, just outside either end, give null.
	EXPECT_EQ(m_Table.NetworkRecord(0), nullptr);
	EXPECT_EQ(m_Table.NetworkRecord(7), nullptr);
}

TEST_F(TextMessageTableTest, MalformedRecordsAreReportedAndSkipped)
{
	struct Case
	{
		const char *m_pszRecord;
		const char *m_pszReason;
	};
	// Apart from the cases about a missing block or missing "text", each record has a "text" key,
	// so the reason reported is the one defect under test.
	const Case cases[] = {
		{"\"Bad\" \"just a value\"", "it is a value, not a block"},
		{"\"Bad\" { \"effect\" \"1\" }", "it has no \"text\""},
		{"\"Bad\" { \"text\" \"t\" \"colour\" \"1 2 3\" }", "it has an unknown field"},
		{"\"Bad\" { \"text\" \"t\" \"effect\" \"one\" }", "\"effect\" is no whole number"},
		{"\"Bad\" { \"text\" \"t\" \"effect\" \"1.5\" }", "\"effect\" is no whole number"},
		{"\"Bad\" { \"text\" \"t\" \"color1\" \"1 2\" }", "a colour is not three or four numbers 0..255"},
		{"\"Bad\" { \"text\" \"t\" \"color2\" \"1 2 256\" }", "a colour is not three or four numbers 0..255"},
		{"\"Bad\" { \"text\" \"t\" \"color1\" \"1 2 3 4 5\" }", "a colour is not three or four numbers 0..255"},
		{"\"Bad\" { \"text\" \"t\" \"x\" \"nan\" }", "a position is no finite number"},
		{"\"Bad\" { \"text\" \"t\" \"holdtime\" \"-1\" }", "a time is no finite number >= 0"},
		{"\"Bad\" { \"text\" \"t\" \"fadein\" \"inf\" }", "a time is no finite number >= 0"},
		{"\"Bad\" { \"text\" \"t\" \"text\" \"u\" }", "a field is given twice"},
		{"\"Bad\" { \"text\" { \"a\" \"b\" } }", "a field is a block"},
		{"\"__netmessage__3\" { \"text\" \"t\" }", "the name is one of the engine's network records"},
	};
	// All cases share one table. Each Parse replaces the file records of the one before, so
	// nothing piles up from case to case.
	for (const Case &c : cases)
	{
		// The good record comes after the bad one, so finding it shows that parsing goes on past a
		// skipped record.
		const std::string text = std::string("\"TextMessages\" { ") + c.m_pszRecord + " \"Good\" { \"text\" \"g\" } }";
		const std::string reported = ParseReported(text);
		EXPECT_NE(reported.find(std::string("skipped: ") + c.m_pszReason), std::string::npos)
			<< c.m_pszRecord << "\n"
			<< reported;
		EXPECT_NE(reported.find("test.txt"), std::string::npos) << reported;
		EXPECT_EQ(m_Table.Find("Bad"), nullptr) << c.m_pszRecord;
		ASSERT_NE(m_Table.Find("Good"), nullptr) << c.m_pszRecord;
		// Only "Good" may count. For the last case, whose record is not named "Bad", this is the
		// check that it was not taken as a file record.
		EXPECT_EQ(m_Table.FileRecordCount(), 1) << c.m_pszRecord;
	}
}

TEST_F(TextMessageTableTest, TooLongNamesAndSecondRecordsOfANameAreSkippedAndLongTextsCut)
{
	// One character over the limit, the shortest name that must be refused.
	const std::string longName(CTextMessageTable::MAX_NAME_LENGTH + 1, 'n');
	// Exactly at the limit, so "Full" has to come through whole, while "Long" has three more
	// characters to lose.
	const std::string fullText(CTextMessageTable::MAX_TEXT_LENGTH, 't');
	const std::string text = "\"TextMessages\" { \"" + longName + "\" { \"text\" \"a\" } \"Full\" { \"text\" \"" +
							 fullText + "\" } \"Long\" { \"text\" \"" + fullText +
							 "uvw\" } \"Twice\" { \"text\" \"first\" } \"TWICE\" { \"text\" \"second\" } }";
	const std::string reported = ParseReported(text);
	EXPECT_NE(reported.find("its name is empty or too long"), std::string::npos) << reported;
	EXPECT_NE(reported.find("a record of that name came before"), std::string::npos) << reported;
	EXPECT_EQ(m_Table.Find(longName.c_str()), nullptr);
	ASSERT_NE(m_Table.Find("Full"), nullptr);
	EXPECT_EQ(std::string(m_Table.Find("Full")->m_pszMessage), fullText);
	ASSERT_NE(m_Table.Find("Long"), nullptr);
	// A text that is too long costs only its tail: "uvw" is cut and the record stays, unlike a
	// name that is too long, which loses the whole record.
	EXPECT_EQ(std::string(m_Table.Find("Long")->m_pszMessage), fullText);
	ASSERT_NE(m_Table.Find("twice"), nullptr);
	// Names that differ only in case are the same name, and the first record wins.
	EXPECT_STREQ(m_Table.Find("twice")->m_pszMessage, "first");
}

TEST_F(TextMessageTableTest, OnlyTheTextMessagesBlockHoldsRecords)
{
	// The foreign block comes first, so finding "B" shows that it is reported and passed over
	// without ending the parse.
	const std::string reported =
		ParseReported("\"UnrelatedBlock\" { \"A\" { \"text\" \"a\" } } \"TextMessages\" { \"B\" { \"text\" \"b\" } }");
	EXPECT_NE(reported.find("\"UnrelatedBlock\" is not a \"TextMessages\" block"), std::string::npos) << reported;
	EXPECT_EQ(m_Table.Find("A"), nullptr);
	EXPECT_NE(m_Table.Find("B"), nullptr);
}

// Pointers from Find are held across a Parse here, so the table must reuse the record of a name it
// knows and must not free one that is dropped.
TEST_F(TextMessageTableTest, AReloadKeepsRecordsInPlaceAndDropsThoseNoLongerNamed)
{
	m_Table.Parse(TITLE_FILE, "test.txt");
	const EngineTextMessage_t *pTitle = m_Table.Find("GAMETITLE");
	const EngineTextMessage_t *pPlain = m_Table.Find("Plain");
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(m_Table.Parse("\"TextMessages\" { \"gametitle\" { \"text\" \"New title\" } }", "test.txt"), 1);
	// The record the client may hold is the same one, with the new file's fields.
	EXPECT_EQ(m_Table.Find("GAMETITLE"), pTitle);
	// Read through the pointer taken before the reload, which now shows the new text.
	EXPECT_STREQ(pTitle->m_pszMessage, "New title");
	// Fields the new file leaves out go back to their defaults instead of keeping old values: the
	// font was "CenterPrintText" and the effect 2.
	EXPECT_EQ(pTitle->m_pszFontName, nullptr);
	EXPECT_EQ(pTitle->m_nEffect, 0);
	// One no longer named is not found, but still holds what it held.
	EXPECT_EQ(m_Table.Find("Plain"), nullptr);
	// A dropped record leaves the lookup but not memory, so a caller still holding it reads its
	// old text.
	EXPECT_STREQ(pPlain->m_pszMessage, "#Plain_Token");
	EXPECT_EQ(m_Table.FileRecordCount(), 1);
}

TEST_F(TextMessageTableTest, LoadReadsTheGameFileAndAMissingOneLeavesTheNetworkRecords)
{
	WriteFile(TITLE_FILE);
	EXPECT_TRUE(m_Table.Load(m_FileSystem.Get()));
	EXPECT_NE(m_Table.Find("GAMETITLE"), nullptr);
	std::filesystem::remove(m_FileSystem.GameDir() / "scripts" / "text_messages.txt");
	// A failed load also drops the file records read before, so the title found above is gone
	// while the network records stay.
	EXPECT_FALSE(m_Table.Load(m_FileSystem.Get()));
	EXPECT_EQ(m_Table.Find("GAMETITLE"), nullptr);
	EXPECT_NE(m_Table.Find("__NETMESSAGE__1"), nullptr);
	// Without a file system the load reports failure, just as it does for a missing file.
	EXPECT_FALSE(m_Table.Load(nullptr));
}

TEST_F(TextMessageTableTest, TheEngineClientAnswersFromItsTable)
{
	// An engine client of the test's own, so that the host's one keeps the
	// records its last start read for the host tests that follow.
	const auto pEngineClient = std::make_unique<CEngineClient>();
	pEngineClient->TextMessages().Parse(TITLE_FILE, "test.txt");
	// The table is filled through the concrete class and read through the interface, the way a
	// caller that only has IQEngineClient sees it.
	IQEngineClient &engine = *pEngineClient;
	const EngineTextMessage_t *pTitle = engine.TextMessageGet("GAMETITLE");
	ASSERT_NE(pTitle, nullptr);
	EXPECT_STREQ(pTitle->m_pszMessage, "First line\nSecond");
	EXPECT_NE(engine.TextMessageGet("__NETMESSAGE__6"), nullptr);
	EXPECT_EQ(engine.TextMessageGet("nothing"), nullptr);
	// An empty text drops the file records, and the interface answers from the table as it is now,
	// not from an earlier result.
	pEngineClient->TextMessages().Parse("", "test.txt");
	EXPECT_EQ(engine.TextMessageGet("GAMETITLE"), nullptr);
}
} // namespace textmessagetabletest
