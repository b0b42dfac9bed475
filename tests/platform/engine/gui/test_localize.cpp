// The localisation service "QGUI_Localize003": language files read through the
// UI's file system, tokens by name, index and in order, the UI's own file added
// at first use, conversions into sized buffers and the filling of formats.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/localize.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::CSpewCapture;

namespace localizetests
{
// Every test gets a fixture with its own temporary game directory, and SetUp makes that
// directory's file system the one the UI reads through, so a language file written with WriteFile
// is what the localiser finds. Tests write their files first, since AddFile and the first lookup
// read them, and then compare lookups, indices, warnings and filled buffers with expected values.
// The UI's file system is set outside the fixture, so TearDown puts back the one SetUp saved. A
// test that writes no qgui_english.txt runs with the UI's own file absent.
class LocalizeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Saved before the assertion below, because gtest runs TearDown even after a fatal failure
		// in SetUp and would otherwise put back the null default.
		m_pSavedFileSystem = GuiFileSystem();
		ASSERT_NE(m_Files.Get(), nullptr);
		fs::create_directories(m_Files.GameDir() / "resource");
		SetGuiFileSystem(m_Files.Get());
	}
	void TearDown() override { SetGuiFileSystem(m_pSavedFileSystem); }

	// Binary mode keeps the bytes as given, which the 16-bit file needs, and truncation lets a
	// test write the same name again with other contents. The stream is a temporary that closes at
	// the end of the statement, so the file is complete before the next call reads it. The
	// directory must exist already: SetUp makes only "resource".
	void WriteFile(const char *pszName, const std::string &bytes)
	{
		std::ofstream(m_Files.GameDir() / pszName, std::ios::binary | std::ios::trunc) << bytes;
	}
	// The closing brace follows the tokens directly, so callers end their last entry with a line
	// break to keep the brace on a line of its own.
	static std::string LanguageFile(const std::string &tokens)
	{
		return "\"lang\"\n{\n\"Language\" \"English\"\n\"Tokens\"\n{\n" + tokens + "}\n}\n";
	}

	// Declared before the localiser and so destroyed after it, since members go in reverse order.
	testsupport::CTempGameFileSystem m_Files{"GAME"};
	IQFileSystem *m_pSavedFileSystem = nullptr;
	CGuiLocalize m_Localize;
};

// A lookup ignores case and a leading hash, but the stored name keeps the file's spelling: "tok"
// finds the entry whose name is still given as "Tok".
TEST_F(LocalizeTest, FindsATokenWithOrWithoutHashInAnyCase)
{
	WriteFile("resource/demo_english.txt", LanguageFile("\"Tok\" \"Hello\"\n\"Other\" \"World\"\n"));
	// The "%language%" part is replaced by the current language, and the expanded name is the one
	// GetFileNameByIndex gives back below.
	ASSERT_TRUE(m_Localize.AddFile("resource/demo_%language%.txt"));

	ASSERT_NE(m_Localize.Find("#Tok"), nullptr);
	EXPECT_STREQ(m_Localize.Find("#Tok"), L"Hello");
	EXPECT_STREQ(m_Localize.Find("tok"), L"Hello");
	EXPECT_STREQ(m_Localize.Find("#OTHER"), L"World");
	EXPECT_EQ(m_Localize.Find("#Missing"), nullptr);
	EXPECT_EQ(m_Localize.Find(nullptr), nullptr);

	const HLocalizedString index = m_Localize.FindIndex("#Tok");
	ASSERT_NE(index, INVALID_LOCALIZED_STRING);
	EXPECT_STREQ(m_Localize.GetNameByIndex(index), "Tok");
	EXPECT_STREQ(m_Localize.GetValueByIndex(index), L"Hello");
	EXPECT_STREQ(m_Localize.GetFileNameByIndex(index), "resource/demo_english.txt");
	EXPECT_EQ(m_Localize.FindIndex("#Missing"), INVALID_LOCALIZED_STRING);
	EXPECT_EQ(m_Localize.GetNameByIndex(INVALID_LOCALIZED_STRING), nullptr);
}

// Four entries make three tokens: "a" meets the stored "A", which keeps its place, its spelling
// and its index, so the walk must not show a fourth.
TEST_F(LocalizeTest, IteratesEveryTokenOnceInTheOrderAdded)
{
	WriteFile("resource/demo_english.txt", LanguageFile("\"A\" \"1\"\n\"B\" \"2\"\n\"a\" \"3\"\n\"C\" \"4\"\n"));
	ASSERT_TRUE(m_Localize.AddFile("resource/demo_english.txt"));

	// Each name is joined with a mark for its text, so one comparison checks order, spelling and
	// which text won. Only the entry with the text "3" gives "3"; the rest give "other".
	std::vector<std::string> names;
	for (HLocalizedString i = m_Localize.GetFirstStringIndex(); i != INVALID_LOCALIZED_STRING;
		 i = m_Localize.GetNextStringIndex(i))
		names.push_back(std::string(m_Localize.GetNameByIndex(i)) + "=" +
						(m_Localize.GetValueByIndex(i)[0] == L'3' ? "3" : "other"));
	// "a" is "A" again: its later text replaces the first one's.
	EXPECT_EQ(names, (std::vector<std::string>{"A=3", "B=other", "C=other"}));
	// Stepping on from the end stays at the end, so a walk that goes one step too far does not
	// begin again at the first token.
	EXPECT_EQ(m_Localize.GetNextStringIndex(INVALID_LOCALIZED_STRING), INVALID_LOCALIZED_STRING);
}

// AddFile is the first use here, and it reads the UI's own file ahead of the one asked for. The
// order decides the result: "Shared" is "ui" in the first file and "hud" in the second, so reading
// them the other way round would leave "ui".
TEST_F(LocalizeTest, AddsTheUisOwnFileAtFirstUseBeforeOthers)
{
	WriteFile("resource/qgui_english.txt", LanguageFile("\"Frame_Untitled\" \"Untitled\"\n\"Shared\" \"ui\"\n"));
	WriteFile("resource/hud_english.txt", LanguageFile("\"Shared\" \"hud\"\n"));

	ASSERT_TRUE(m_Localize.AddFile("resource/hud_%language%.txt"));
	EXPECT_STREQ(m_Localize.Find("#Frame_Untitled"), L"Untitled");
	// The later file's text wins.
	EXPECT_STREQ(m_Localize.Find("#Shared"), L"hud");
	ASSERT_EQ(m_Localize.GetLocalizationFileCount(), 2);
	EXPECT_STREQ(m_Localize.GetLocalizationFileName(0), "resource/qgui_english.txt");
	EXPECT_STREQ(m_Localize.GetLocalizationFileName(1), "resource/hud_english.txt");
	// An index one past the last file gives an empty string, not null.
	EXPECT_STREQ(m_Localize.GetLocalizationFileName(2), "");
	EXPECT_STREQ(m_Localize.GetLanguage(), "english");
}

// Copies the game's real UI texts into the temporary directory. No AddFile call is made, so the
// first Find has to load them.
TEST_F(LocalizeTest, ReadsTheGamesOwnLanguageFile)
{
	std::ifstream in(fs::path(VANTIRA_GAME_DIR) / "resource" / "qgui_english.txt", std::ios::binary);
	ASSERT_TRUE(in);
	// The empty braces make a default stream iterator, which stands for the end of the input, so
	// the whole file is copied byte by byte.
	WriteFile("resource/qgui_english.txt", std::string(std::istreambuf_iterator<char>(in), {}));
	// The capture must start before the first Find, because that lookup reads the file and a
	// warning about one of its entries would come then.
	CSpewCapture spew;

	EXPECT_STREQ(m_Localize.Find("#MessageBox_OK"), L"OK");
	// A lookup gives the text with its places unfilled; putting arguments in is left to
	// ConstructString.
	EXPECT_STREQ(m_Localize.Find("#qgui_TimeLeftMinutesSeconds"), L"%s1 minutes %s2 seconds");
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
}

TEST_F(LocalizeTest, ReadsUtf8AndSixteenBitFiles)
{
	// "Größe" and a character beyond the 16-bit range.
	const std::wstring expected = L"Gr\u00f6\u00dfe \U0001F600";
	// The literal is split after \x9F because a hex escape takes in every hex digit that follows,
	// and the next letter, "e", is one.
	const std::string utf8 = LanguageFile("\"Size\" \"Gr\xC3\xB6\xC3\x9F" "e \xF0\x9F\x98\x80\"\n");
	// The same token as 16-bit little-endian units after their mark.
	std::string utf16 = "\xFF\xFE";
	const std::u16string units = u"\"lang\" { \"Tokens\" { \"Size\" \"Gr\u00f6\u00dfe \U0001F600\" } }";
	for (char16_t unit : units)
	{
		// The low byte goes first: U+00F6 becomes F6 00. The last character needs two units, D83D
		// and DE00, which the reader has to join again.
		utf16 += static_cast<char>(unit & 0xFF);
		utf16 += static_cast<char>(unit >> 8);
	}
	const struct
	{
		const char *m_pszCase;
		std::string m_Bytes;
	} cases[] = {
		{"UTF-8", utf8},
		{"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
		{"16-bit", utf16},
	};
	for (const auto &test : cases)
	{
		SCOPED_TRACE(test.m_pszCase);
		// A new localiser for each case: all cases use the same file and token names, so a text
		// left by the case before could hide a failed read.
		CGuiLocalize localize;
		WriteFile("resource/text_english.txt", test.m_Bytes);
		ASSERT_TRUE(localize.AddFile("resource/text_english.txt"));
		// Building a std::wstring from a null pointer is undefined, so a missing token has to end
		// the test here.
		ASSERT_NE(localize.Find("#Size"), nullptr);
		EXPECT_EQ(std::wstring(localize.Find("#Size")), expected);
	}
}

TEST_F(LocalizeTest, AFileThatCannotBeReadOrHoldsNoTokensGivesOneLine)
{
	// A well-formed file that names only its language: it is found and read, and refused only for
	// want of tokens.
	WriteFile("resource/empty_english.txt", "\"lang\" { \"Language\" \"English\" }\n");
	const struct
	{
		const char *m_pszFile;
		const char *m_pszLine;
	} cases[] = {
		{"resource/absent_english.txt", "Localisation file resource/absent_english.txt: not found"},
		{"resource/empty_english.txt", "resource/empty_english.txt: holds no \"Tokens\" block"},
	};
	for (const auto &test : cases)
	{
		SCOPED_TRACE(test.m_pszFile);
		// The UI's own file (absent here) is asked for first, outside the capture.
		m_Localize.GetFirstStringIndex();
		CSpewCapture spew;
		EXPECT_FALSE(m_Localize.AddFile(test.m_pszFile));
		const std::string warnings = spew.TextOf(SPEW_WARNING);
		// A warning ends in a line break, so counting the breaks counts the warnings.
		EXPECT_EQ(testsupport::CountOf(warnings, "\n"), 1) << warnings;
		EXPECT_NE(warnings.find(test.m_pszLine), std::string::npos) << warnings;
	}
}

// An index taken before a reload has to stay good after it. The new file puts "New" ahead of
// "Tok", so a list rebuilt in file order would leave the old index pointing at "New".
TEST_F(LocalizeTest, ReloadTakesTheFilesNewTextsAndKeepsIndices)
{
	WriteFile("resource/demo_english.txt", LanguageFile("\"Tok\" \"old\"\n"));
	ASSERT_TRUE(m_Localize.AddFile("resource/demo_english.txt"));
	const HLocalizedString index = m_Localize.FindIndex("Tok");

	WriteFile("resource/demo_english.txt", LanguageFile("\"New\" \"added\"\n\"Tok\" \"new\"\n"));
	m_Localize.ReloadLocalizationFiles();

	EXPECT_EQ(m_Localize.FindIndex("Tok"), index);
	EXPECT_STREQ(m_Localize.GetValueByIndex(index), L"new");
	EXPECT_STREQ(m_Localize.Find("#New"), L"added");
}

TEST_F(LocalizeTest, AddStringAndSetValueByIndexReplaceTexts)
{
	m_Localize.AddString("#Added", L"first", "code");
	const HLocalizedString index = m_Localize.FindIndex("Added");
	ASSERT_NE(index, INVALID_LOCALIZED_STRING);
	EXPECT_STREQ(m_Localize.GetFileNameByIndex(index), "code");

	// The same name in another case replaces the text under the old index instead of adding a
	// token, and a null file name is accepted.
	m_Localize.AddString("added", L"second", nullptr);
	EXPECT_EQ(m_Localize.FindIndex("Added"), index);
	EXPECT_STREQ(m_Localize.Find("#Added"), L"second");
	m_Localize.SetValueByIndex(index, L"third");
	EXPECT_STREQ(m_Localize.Find("#Added"), L"third");
	// Nothing is checked after this call: the test passes as long as it returns.
	m_Localize.SetValueByIndex(INVALID_LOCALIZED_STRING, L"ignored");
}

// Names from files and from code follow one rule. "#" has nothing left once its hash is dropped,
// so it is not stored, yet the file holding it still loads.
TEST_F(LocalizeTest, ALeadingHashIsDroppedFromStoredNamesAndAHashAloneIsRefused)
{
	WriteFile("resource/hash_english.txt", LanguageFile("\"#FromFile\" \"read\"\n\"#\" \"no name\"\n"));
	ASSERT_TRUE(m_Localize.AddFile("resource/hash_english.txt"));
	m_Localize.AddString("#", L"no name either", "code");

	const HLocalizedString index = m_Localize.FindIndex("#FromFile");
	ASSERT_NE(index, INVALID_LOCALIZED_STRING);
	EXPECT_STREQ(m_Localize.GetNameByIndex(index), "FromFile");
	EXPECT_STREQ(m_Localize.Find("fromfile"), L"read");
	// The step after the first token is already the end, so "FromFile" is the only token and
	// neither nameless entry was stored.
	EXPECT_EQ(m_Localize.GetNextStringIndex(m_Localize.GetFirstStringIndex()), INVALID_LOCALIZED_STRING);
	EXPECT_EQ(m_Localize.FindIndex("#"), INVALID_LOCALIZED_STRING);
}

// Sizes are given in bytes, for wide buffers too, and include the terminator, while the result
// leaves it out. With 3 bytes, "a" and the terminator leave one byte for a character that needs
// two, so it is dropped whole; with 4 bytes it fits exactly.
TEST_F(LocalizeTest, ConvertsIntoBuffersCutToFitAndTerminated)
{
	const struct
	{
		const char *m_pszCase;
		const wchar_t *m_pszWide;
		std::size_t m_nBytes;
		const char *m_pszNarrow;
	} narrowCases[] = {
		{"fits", L"abc", 8, "abc"},
		{"cut at the buffer", L"abcdef", 4, "abc"},
		{"a two-byte character is not split", L"a\u00e9", 3, "a"},
		{"a two-byte character that fits", L"a\u00e9", 4, "a\xC3\xA9"},
		{"only the terminator fits", L"abc", 1, ""},
	};
	for (const auto &test : narrowCases)
	{
		SCOPED_TRACE(test.m_pszCase);
		char buffer[16];
		// The fill turns the byte just past the given size into a guard: for a size of 4,
		// buffer[4] must still be 'x'.
		std::memset(buffer, 'x', sizeof(buffer));
		const int written = m_Localize.ConvertUnicodeToANSI(test.m_pszWide, buffer, test.m_nBytes);
		EXPECT_STREQ(buffer, test.m_pszNarrow);
		EXPECT_EQ(written, static_cast<int>(std::strlen(test.m_pszNarrow)));
		EXPECT_EQ(buffer[test.m_nBytes], 'x');
	}

	wchar_t wide[8];
	std::wmemset(wide, L'x', 8);
	// Room for four wide characters holds "abc" and the terminator, so 3 is returned and wide[4]
	// is not touched.
	EXPECT_EQ(m_Localize.ConvertANSIToUnicode("abcdef", wide, 4 * sizeof(wchar_t)), 3);
	EXPECT_STREQ(wide, L"abc");
	EXPECT_EQ(wide[4], L'x');
	EXPECT_EQ(m_Localize.ConvertANSIToUnicode("Gr\xC3\xB6\xC3\x9F" "e", wide, sizeof(wide)), 5);
	EXPECT_STREQ(wide, L"Gr\u00f6\u00dfe");
	// A buffer too small for a character leaves it alone.
	EXPECT_EQ(m_Localize.ConvertANSIToUnicode("abc", wide, sizeof(wchar_t) - 1), 0);
	// The 'G' of the conversion before is still there, so not even a terminator was written.
	EXPECT_EQ(wide[0], L'G');
}

// The number after "%s" picks an argument, counted from 1, wherever it stands in the format. The
// count passed before the arguments tells how many there are.
TEST_F(LocalizeTest, ConstructStringPutsArgumentsInTheirPlaces)
{
	wchar_t output[64];
	m_Localize.ConstructString(output, sizeof(output), L"%s1 minutes %s2 seconds", 2, L"2", L"5");
	EXPECT_STREQ(output, L"2 minutes 5 seconds");
	m_Localize.ConstructString(output, sizeof(output), L"%s2 before %s1", 2, L"one", L"two");
	EXPECT_STREQ(output, L"two before one");
	// An argument past the count, or a null one, gives nothing; "%s" without a number stays.
	m_Localize.ConstructString(output, sizeof(output), L"[%s1|%s3|%s]", 1, L"a");
	EXPECT_STREQ(output, L"[a||%s]");
	m_Localize.ConstructString(output, sizeof(output), L"[%s1]", 1, static_cast<const wchar_t *>(nullptr));
	EXPECT_STREQ(output, L"[]");
	// Cut to the buffer.
	wchar_t small[6];
	// Five of the six characters are offered: "59 seconds" is cut to the four of "59 s" and the
	// terminator, and the sixth must keep its fill.
	std::wmemset(small, L'x', 6);
	m_Localize.ConstructString(small, 5 * sizeof(wchar_t), L"%s1 seconds", 1, L"59");
	EXPECT_STREQ(small, L"59 s");
	EXPECT_EQ(small[5], L'x');
}

// This form takes a token's name or plain text and puts the value of the key of that name in place
// of each "%name%". "count" is stored as a number and comes out as "3"; "missing" has no value, so
// "left%missing%." becomes "left.".
TEST_F(LocalizeTest, ConstructStringFillsNamedVariablesOfAToken)
{
	WriteFile("resource/demo_english.txt", LanguageFile("\"Greeting\" \"Hello %name%, %count% left%missing%.\"\n"));
	ASSERT_TRUE(m_Localize.AddFile("resource/demo_english.txt"));
	// The test owns the variables through all the calls and releases them with Destroy, not
	// delete.
	KeyValues *pVariables = new KeyValues("DialogVariables");
	pVariables->SetString("name", "Ann");
	pVariables->SetInt("count", 3);
	wchar_t output[64];

	m_Localize.ConstructString(output, sizeof(output), "#Greeting", pVariables);
	EXPECT_STREQ(output, L"Hello Ann, 3 left.");
	m_Localize.ConstructString(output, sizeof(output), "Greeting", pVariables);
	EXPECT_STREQ(output, L"Hello Ann, 3 left.");

	// A text that is no token is filled as it stands; a lone '%' is kept.
	pVariables->SetWideString("who", L"Gr\u00f6\u00dfe");
	// The sign after "100" must not pair with the one before "NAME", or the space between them
	// would be taken as a variable and "%NAME%" would be lost. "NAME" finds "name", as case does
	// not count.
	m_Localize.ConstructString(output, sizeof(output), "%who% is 100% %NAME%", pVariables);
	EXPECT_STREQ(output, L"Gr\u00f6\u00dfe is 100% Ann");
	// No token has this name, so the string itself is the text, hash included.
	m_Localize.ConstructString(output, sizeof(output), "#Unknown %name%", pVariables);
	EXPECT_STREQ(output, L"#Unknown Ann");
	// Without variables nothing is filled, and even "%missing%" stays, which became nothing in the
	// first call.
	m_Localize.ConstructString(output, sizeof(output), "#Greeting", nullptr);
	EXPECT_STREQ(output, L"Hello %name%, %count% left%missing%.");
	pVariables->Destroy();
}
} // namespace localizetests
