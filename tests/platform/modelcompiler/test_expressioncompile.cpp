// The compiler's expression mode: description texts to expression files that
// the file check accepts and that read back as written, its refusals with file
// and line, the committed sample expression files, and a run whose output cannot
// be written whole failing.
#include "modelcompiler/expressioncompile.h"

#include "game_shared/studio/expressionfile.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened gives an empty string and no error, so a missing file shows up only
// when its text is compared.
std::string ReadExpressionTestFile(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed
// compile the test goes on, so callers that read the image should first check that it is not
// empty.
std::vector<unsigned char> CompileExpressionForTest(const std::string &text)
{
	std::vector<unsigned char> bytes;
	std::string error;
	EXPECT_TRUE(CompileExpressionDescription(text, "e.txt", bytes, error)) << error;
	std::string reason;
	EXPECT_TRUE(ValidateExpressionFile(bytes.data(), bytes.size(), reason)) << reason;
	return bytes;
}
} // namespace

TEST(ExpressionCompileTest, RecompilingTheSourcesGivesTheCommittedFiles)
{
	const fs::path sources = fs::path(VANTIRA_GAME_DIR) / "expressionsrc";
	bool bSawOverride = false;
	// Throws if the source directory is missing, which fails the test instead of passing it with
	// nothing compared.
	for (const fs::directory_entry &entry : fs::recursive_directory_iterator(sources))
	{
		if (entry.path().extension() != ".txt")
			continue;
		// Keeps the path below the source directory: expressionsrc/biped/test.txt is compared with
		// expressions/biped/test.qfe.
		fs::path compiled = fs::path(VANTIRA_GAME_DIR) / "expressions" / fs::relative(entry.path(), sources);
		compiled.replace_extension(".qfe");
		std::vector<unsigned char> bytes;
		std::string error;
		ASSERT_TRUE(CompileExpressionDescription(ReadExpressionTestFile(entry.path()), entry.path().string(), bytes,
												 error))
			<< error;
		// The comparison is made inside EXPECT_TRUE so that a mismatch prints the path and the
		// advice, not the binary contents.
		EXPECT_TRUE(ReadExpressionTestFile(compiled) == std::string(bytes.begin(), bytes.end()))
			<< compiled << " differs from its source: run the \"models\" target";
		// Shows that the walk went into subdirectories; without it the loop would still pass if
		// the override had vanished.
		bSawOverride = bSawOverride || fs::relative(compiled, fs::path(VANTIRA_GAME_DIR)) == "expressions/biped/test.qfe";
	}
	EXPECT_TRUE(bSawOverride) << "the biped's override of \"test\"";
}

TEST(ExpressionCompileTest, AnOutputThatCannotBeWrittenWholeFailsTheRun)
{
	// Every write to this device fails once it leaves the stream's buffer.
	const testsupport::ProcessResult result =
		testsupport::RunProcess({testsupport::BinDir() + "/modelcompiler", "-expression",
								 (fs::path(VANTIRA_GAME_DIR) / "expressionsrc" / "random.txt").string(), "/dev/full"});
	// The source is one of those the test above compiles, so the failure has to come from writing
	// the output.
	EXPECT_EQ(result.m_nExitCode, 1) << result.m_Output;
	EXPECT_NE(result.m_Output.find("/dev/full: cannot be written"), std::string::npos) << result.m_Output;
}

TEST(ExpressionCompileTest, SettingsGroupsAndControllersReadBackAsWritten)
{
	// The group names "Calm" before the setting "calm" is written, so entries are resolved after
	// the whole text is read and without regard to case. Indices follow the text: "either" is 0,
	// "calm" 1, "still" 2.
	std::vector<unsigned char> bytes = CompileExpressionForTest(
		"{ \"name\" \"faces\"\n"
		"\"group\" { \"name\" \"either\" \"entry\" { \"setting\" \"Calm\" \"weight\" \"3\" } \"entry\" { \"weight\" \"1\" } }\n"
		"\"setting\" { \"name\" \"calm\" \"weight\" { \"controller\" \"jaw\" \"value\" \"-0.25\" }\n"
		"  \"weight\" { \"controller\" \"brow\" \"value\" \"2\" } }\n"
		"\"setting\" { \"name\" \"still\" \"weight\" { \"controller\" \"JAW\" \"value\" \"1\" } }\n"
		"}\n");
	ASSERT_FALSE(bytes.empty());
	const CExpressionFileView file(bytes.data());
	EXPECT_STREQ(file.Header().m_szName, "faces");
	ASSERT_EQ(file.SettingCount(), 3);
	// Three weights but two controllers: "JAW" shares the entry of "jaw", and controllers are
	// numbered by first use.
	ASSERT_EQ(file.ControllerCount(), 2);
	EXPECT_STREQ(file.ControllerName(0), "jaw");
	EXPECT_STREQ(file.ControllerName(1), "brow");
	EXPECT_EQ(file.ControllerName(2), nullptr);

	const ExpressionSetting &group = *file.Setting(0);
	ASSERT_TRUE(group.IsGroup());
	ASSERT_EQ(group.m_nCount, 2);
	EXPECT_EQ(file.Entries(group)[0].m_nSetting, 1);
	EXPECT_EQ(file.Entries(group)[0].m_nWeight, 3);
	// An entry without a "setting" is legal and stands for choosing none, with its weight still
	// counted.
	EXPECT_EQ(file.Entries(group)[1].m_nSetting, EXPRESSION_NO_SETTING);
	EXPECT_EQ(file.FindSetting("STILL"), 2);
	EXPECT_EQ(file.FindSetting("none"), -1);

	struct Pair
	{
		int m_nSetting, m_nWeight, m_nController;
		float m_flValue;
	};
	// Here m_nWeight is the position of a weight within its setting, so {1, 1, 1, 2.0f} is the
	// second weight of "calm", on "brow". The values are exact in binary, so they can be compared
	// with ==.
	const Pair pairs[] = {{1, 0, 0, -0.25f}, {1, 1, 1, 2.0f}, {2, 0, 0, 1.0f}};
	for (const Pair &p : pairs)
	{
		int controller = -1;
		float value = 0.0f;
		ASSERT_TRUE(file.SettingWeight(p.m_nSetting, p.m_nWeight, controller, value));
		EXPECT_EQ(controller, p.m_nController);
		EXPECT_EQ(value, p.m_flValue);
	}
}

TEST(ExpressionCompileTest, TheNameDefaultsToTheFilesLastName)
{
	std::vector<unsigned char> bytes;
	std::string error;
	// The text names nothing, so "dir/plain.txt" loses its directory and extension and gives
	// "plain". It also shows that a file without settings is valid.
	ASSERT_TRUE(CompileExpressionDescription("{ }\n", "dir/plain.txt", bytes, error)) << error;
	EXPECT_STREQ(CExpressionFileView(bytes.data()).Header().m_szName, "plain");
	EXPECT_EQ(CExpressionFileView(bytes.data()).SettingCount(), 0);
}

TEST(ExpressionCompileTest, FaultsAreRefusedWithFileAndLine)
{
	struct Case
	{
		std::string m_Text;
		const char *m_pszError;
	};
	// Lines count from 1 and the message gives the line of the faulty block, not of the setting
	// around it. Groups and settings share one set of names that ignores case, so group "A"
	// clashes with setting "a". The weight total must fit an int: 2147483647 + 1 is refused at the
	// second entry. A controller's name of 64 characters is one too long.
	const Case cases[] = {
		{"{\n\"setting\" { \"weight\" { \"controller\" \"a\" \"value\" \"1\" } }\n}\n", "e.txt:2: a setting without a name"},
		{"{\n\"setting\" { \"name\" \"a\" }\n\"group\" { \"name\" \"A\" }\n}\n",
		 "e.txt:3: setting \"A\" is written twice"},
		{"{\n\"setting\" { \"name\" \"a\"\n\"weight\" { \"controller\" \"c\" \"value\" \"x\" } }\n}\n",
		 "e.txt:3: \"x\" is not a number"},
		{"{\n\"setting\" { \"name\" \"a\"\n\"weight\" { \"value\" \"1\" } }\n}\n",
		 "e.txt:3: a weight needs a \"controller\" and a \"value\""},
		{"{\n\"group\" { \"name\" \"g\"\n\"entry\" { \"setting\" \"missing\" \"weight\" \"1\" } }\n}\n",
		 "e.txt:3: no setting \"missing\" in the file"},
		{"{\n\"group\" { \"name\" \"g\"\n\"entry\" { \"weight\" \"-1\" } }\n}\n",
		 "e.txt:3: an entry's weight must be a whole number from 0"},
		{"{\n\"group\" { \"name\" \"g\"\n\"entry\" { } }\n}\n", "e.txt:3: an entry needs a \"weight\""},
		{"{\n\"group\" { \"name\" \"g\"\n\"entry\" { \"weight\" \"2147483647\" }\n\"entry\" { \"weight\" \"1\" } }\n}\n",
		 "e.txt:4: the group's weights add up past 2147483647"},
		{"{\n\"group\" { \"name\" \"g\"\n\"weight\" { \"controller\" \"c\" \"value\" \"1\" } }\n}\n",
		 "e.txt:3: unknown key \"weight\" in a group"},
		{"{\n\"flexcontroller\" { }\n}\n", "e.txt:2: unknown key \"flexcontroller\""},
		{"{\n\"setting\" { \"name\" \"a\"\n\"weight\" { \"controller\" \"" + std::string(64, 'c') + "\" \"value\" \"1\" } }\n}\n",
		 "e.txt:3: a controller's name must have 1 to 63 characters"},
	};
	for (const Case &c : cases)
	{
		std::vector<unsigned char> bytes;
		std::string error;
		EXPECT_FALSE(CompileExpressionDescription(c.m_Text, "e.txt", bytes, error)) << c.m_Text;
		EXPECT_EQ(error, c.m_pszError);
		// A refusal must not leave a partial image that a caller could write out.
		EXPECT_TRUE(bytes.empty());
	}
}

TEST(ExpressionCompileTest, PhonemesMapToTheSettingsThatAreTheirVisemes)
{
	std::vector<unsigned char> bytes = CompileExpressionForTest(
		"{ \"setting\" { \"name\" \"aa\" \"phoneme\" \"3\" \"weight\" { \"controller\" \"jaw\" \"value\" \"1\" } }\n"
		"\"setting\" { \"name\" \"plain\" \"weight\" { \"controller\" \"jaw\" \"value\" \"0.5\" } }\n"
		"\"group\" { \"name\" \"oo\" \"phoneme\" \"1\" \"entry\" { \"setting\" \"aa\" \"weight\" \"1\" } } }\n");
	const CExpressionFileView file(bytes.data());
	// The map runs from 0 to the highest phoneme used, here 3, so it has four entries.
	EXPECT_EQ(file.Header().m_nPhonemeMapCount, 4);
	// Phoneme 1 belongs to "oo", index 2, and phoneme 3 to "aa", index 0. Codes 0 and 2 are gaps
	// in the map and 4 lies past its end; all three give -1.
	const int expected[] = {-1, 2, -1, 0, -1};
	for (int code = 0; code < 5; ++code)
		EXPECT_EQ(file.SettingForPhoneme(code), expected[code]) << code;

	std::vector<unsigned char> none =
		CompileExpressionForTest("{ \"setting\" { \"name\" \"plain\" \"weight\" { \"controller\" \"jaw\" \"value\" \"1\" } } }\n");
	EXPECT_EQ(CExpressionFileView(none.data()).Header().m_nPhonemeMapCount, 0);

	struct Case
	{
		const char *m_pszText;
		const char *m_pszError;
	};
	// 4096 is the first value past the limit. The last case gives phoneme 2 to two settings: the
	// error carries the line of the second and names the first.
	const Case faults[] = {
		{"{ \"setting\" { \"name\" \"a\" \"phoneme\" \"-1\" } }", "e.txt:1: a phoneme must be a whole number from 0 to 4095"},
		{"{ \"setting\" { \"name\" \"a\" \"phoneme\" \"4096\" } }", "e.txt:1: a phoneme must be a whole number from 0 to 4095"},
		{"{ \"setting\" { \"name\" \"a\" \"phoneme\" \"2\" }\n\"setting\" { \"name\" \"b\" \"phoneme\" \"2\" } }",
		 "e.txt:2: phoneme 2 already has setting \"a\""},
	};
	for (const Case &c : faults)
	{
		std::vector<unsigned char> out;
		std::string error;
		EXPECT_FALSE(CompileExpressionDescription(c.m_pszText, "e.txt", out, error)) << c.m_pszText;
		EXPECT_EQ(error, c.m_pszError);
	}
}
