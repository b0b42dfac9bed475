// The system service "QGUI_System010": the clock moved on by the frames, the
// clipboard kept in memory, dialogs' user settings kept, stored and read back,
// a registry answering nothing, and "open" that lists the text and runs nothing.
#include "support/tempdir.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/machine.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace fs = std::filesystem;
using testsupport::CSpewCapture;

namespace machinetests
{
// Checks a CGuiMachine built anew in each test, so no clock, clipboard or settings carry over. The
// first tests need only the object itself; those for user settings use a fixture that swaps in a
// temporary file system, through which the settings are stored and read. There the order is to
// name the file with SetUserConfigFile, which also reads it, then to change the data
// GetUserConfigData hands out, then to call SaveUserConfigFile. A second machine reading the same
// file shows what was really stored.
TEST(GuiMachineTest, TheClockRunsWithTheFramesOnly)
{
	CGuiMachine machine;
	EXPECT_EQ(machine.GetTimeMillis(), 0);
	for (int i = 0; i < 100; ++i)
		machine.AdvanceClock(0.015);
	EXPECT_EQ(machine.GetTimeMillis(), 1500);
	// 0.015 has no exact binary form, so the summed seconds are compared with a tolerance, while
	// the milliseconds must still come out as exactly 1500.
	EXPECT_NEAR(machine.GetFrameTime(), 1.5, 1e-9);
	// A negative, NaN or infinite step has to be ignored whole: once added to the sum, a NaN or an
	// infinity would never leave it.
	for (double flBad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()})
		machine.AdvanceClock(flBad);
	EXPECT_EQ(machine.GetTimeMillis(), 1500);
}

TEST(GuiMachineTest, ClipboardTextComesBackWholeFromAnOffsetAndCutToTheBuffer)
{
	CGuiMachine machine;
	wchar_t buffer[16];
	EXPECT_EQ(machine.GetClipboardTextCount(), 0);
	// The buffer has not been set yet, so the empty string checked next shows that a terminator is
	// written even when there is no text.
	EXPECT_EQ(machine.GetClipboardText(0, buffer, sizeof(buffer)), 0);
	EXPECT_STREQ(buffer, L"");

	// Takes 6 characters of the text. The count then reads 7 because it includes the terminator,
	// while GetClipboardText returns 6 without it; an empty clipboard counts 0, not 1.
	machine.SetClipboardText(L"Copied text", 6);
	EXPECT_EQ(machine.GetClipboardTextCount(), 7);
	ASSERT_EQ(machine.GetClipboardText(0, buffer, sizeof(buffer)), 6);
	EXPECT_STREQ(buffer, L"Copied");
	EXPECT_EQ(machine.GetClipboardText(2, buffer, sizeof(buffer)), 4);
	EXPECT_STREQ(buffer, L"pied");

	std::wmemset(buffer, L'x', 16);
	// The size is in bytes: room for four wide characters holds "Cop" and the terminator, and
	// buffer[4] must keep its fill.
	EXPECT_EQ(machine.GetClipboardText(0, buffer, 4 * sizeof(wchar_t)), 3);
	EXPECT_STREQ(buffer, L"Cop");
	EXPECT_EQ(buffer[4], L'x');
	// An offset at the very end of the text and a negative one both give no characters.
	EXPECT_EQ(machine.GetClipboardText(6, buffer, sizeof(buffer)), 0);
	EXPECT_EQ(machine.GetClipboardText(-1, buffer, sizeof(buffer)), 0);

	// The text ends at its first zero.
	machine.SetClipboardText(L"ab\0cd", 5);
	// Five characters are offered, but only the "ab" before the zero is kept, and the terminator
	// makes three.
	EXPECT_EQ(machine.GetClipboardTextCount(), 3);
	// A null text empties the clipboard, whatever length comes with it.
	machine.SetClipboardText(nullptr, 4);
	EXPECT_EQ(machine.GetClipboardTextCount(), 0);
}

TEST(GuiMachineTest, OpenOnlyListsTheText)
{
	testsupport::CTempDir dir;
	const fs::path script = dir.Path() / "opened.sh";
	const fs::path marker = dir.Path() / "ran";
	std::ofstream(script) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
	// The script has to be executable, so that a missing marker means it was not run and not that
	// it could not be.
	fs::permissions(script, fs::perms::owner_all);
	CGuiMachine machine;
	CSpewCapture spew;

	machine.ShellOpen("open", script.c_str());
	// The line break inside the text has to be listed as "?", or its second half would stand as a
	// line of its own.
	machine.ShellOpen("open", "http://example.invalid/\nfaked line");

	EXPECT_FALSE(fs::exists(marker));
	const std::string text = spew.Text();
	EXPECT_NE(text.find("qgui open: open " + script.string() + "\n"), std::string::npos) << text;
	EXPECT_NE(text.find("qgui open: open http://example.invalid/?faked line\n"), std::string::npos) << text;
}

TEST(GuiMachineTest, TheRegistryAnswersNothing)
{
	CGuiMachine machine;
	// Both outputs are filled beforehand to show the difference: a failed integer query leaves the
	// caller's value alone, a failed string query empties the buffer, so a default put there is
	// lost.
	int value = 7;
	char text[8] = "kept";
	EXPECT_FALSE(machine.GetRegistryInteger("HKEY_CURRENT_USER\\Software\\Value", value));
	EXPECT_EQ(value, 7);
	EXPECT_FALSE(machine.GetRegistryString("HKEY_CURRENT_USER\\Software\\Value", text, sizeof(text)));
	EXPECT_STREQ(text, "");
}

// Unlike a file system that is only read, this one also gets the write path ID, because
// SaveUserConfigFile writes through it. SetUp makes the "cfg" directory that the tests keep their
// settings file in.
class GuiMachineUserConfigTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Taken before the assertion, as TearDown runs even when SetUp fails and must put back the
		// real one.
		m_pSavedFileSystem = GuiFileSystem();
		ASSERT_NE(m_Files.Get(), nullptr);
		fs::create_directories(m_Files.GameDir() / "cfg");
		SetGuiFileSystem(m_Files.Get());
	}
	void TearDown() override { SetGuiFileSystem(m_pSavedFileSystem); }

	testsupport::CTempGameFileSystem m_Files{"GAME", FILESYSTEM_WRITE_PATH_ID};
	IQFileSystem *m_pSavedFileSystem = nullptr;
};

// Name and ID together are the key: the same pair gives the same pointer, and a change in either
// gives separate data. Data asked for the first time is made empty, while a null name gives null.
TEST_F(GuiMachineUserConfigTest, KeepsSettingsPerDialogNameAndId)
{
	CGuiMachine machine;
	KeyValues *pFirst = machine.GetUserConfigData("Options", 1);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_TRUE(pFirst->HasNoContent());
	EXPECT_EQ(machine.GetUserConfigData("Options", 1), pFirst);
	EXPECT_NE(machine.GetUserConfigData("Options", 2), pFirst);
	EXPECT_NE(machine.GetUserConfigData("Other", 1), pFirst);
	EXPECT_EQ(machine.GetUserConfigData(nullptr, 1), nullptr);
}

TEST_F(GuiMachineUserConfigTest, StoredSettingsAreReadBackIntoTheDataHandedOut)
{
	{
		// The scope ends this machine before the next one reads, so the values found later can
		// come only from the file.
		CGuiMachine machine;
		machine.SetUserConfigFile("cfg/dialogs.vdf", "GAME");
		machine.GetUserConfigData("Options", 3)->SetInt("xpos", 40);
		machine.GetUserConfigData("Options", 4)->SetString("title", "Four");
		machine.SaveUserConfigFile();
	}
	ASSERT_TRUE(fs::exists(m_Files.GameDir() / "cfg" / "dialogs.vdf"));

	CGuiMachine machine;
	// Asked for before the file is read: a holder of this pointer must see the stored values, so
	// reading has to fill the existing data instead of replacing it.
	KeyValues *pHandedOut = machine.GetUserConfigData("Options", 3);
	machine.SetUserConfigFile("cfg/dialogs.vdf", "GAME");
	EXPECT_EQ(machine.GetUserConfigData("Options", 3), pHandedOut);
	EXPECT_EQ(pHandedOut->GetInt("xpos"), 40);
	EXPECT_STREQ(machine.GetUserConfigData("Options", 4)->GetString("title"), "Four");
}

TEST_F(GuiMachineUserConfigTest, BadStoredEntriesAreSkippedWithAWarning)
{
	// Three entries are bad: "three" is no number, 99999999999 does not fit a 32-bit ID, and
	// "Loose" is a value where a block is expected. Each costs one warning, and the good ID 5
	// between them is still read.
	std::ofstream(m_Files.GameDir() / "cfg" / "dialogs.vdf")
		<< "\"UserConfig\"\n{\n\t\"Options\"\n\t{\n\t\t\"three\" { \"xpos\" \"1\" }\n\t\t\"5\" { \"xpos\" \"5\" }\n"
		   "\t\t\"99999999999\" { \"xpos\" \"9\" }\n\t}\n\t\"Loose\" \"value\"\n}\n";
	CGuiMachine machine;
	CSpewCapture spew;
	machine.SetUserConfigFile("cfg/dialogs.vdf", "GAME");

	EXPECT_EQ(machine.GetUserConfigData("Options", 5)->GetInt("xpos"), 5);
	const std::string warnings = spew.TextOf(SPEW_WARNING);
	EXPECT_EQ(testsupport::CountOf(warnings, "\n"), 3) << warnings;
	EXPECT_NE(warnings.find("cfg/dialogs.vdf: dialog \"Options\": \"three\""), std::string::npos) << warnings;
	EXPECT_NE(warnings.find("\"Loose\" holds no dialog settings"), std::string::npos) << warnings;
}
TEST_F(GuiMachineUserConfigTest, EmptySettingsQuotesAndLineBreaksComeBackWithoutWarnings)
{
	{
		CGuiMachine machine;
		machine.SetUserConfigFile("cfg/dialogs.vdf", "GAME");
		// Asking for the data is enough to create it, so saving meets a dialog with no settings.
		machine.GetUserConfigData("Options", 1);
		// A quote, a line break and a backslash could each end or change the value in the file, so
		// they have to survive both writing and reading.
		machine.GetUserConfigData("Options", 2)->SetString("note", "say \"hi\"\nthen \\ go");
		machine.SaveUserConfigFile();
	}
	CGuiMachine machine;
	CSpewCapture spew;
	machine.SetUserConfigFile("cfg/dialogs.vdf", "GAME");

	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
	EXPECT_TRUE(machine.GetUserConfigData("Options", 1)->HasNoContent());
	EXPECT_STREQ(machine.GetUserConfigData("Options", 2)->GetString("note"), "say \"hi\"\nthen \\ go");
}

TEST_F(GuiMachineUserConfigTest, TextThatIsNotASettingsBlockGivesOneWarningNamingTheFile)
{
	// In turn: no block at all, a block of another name, and a right block with a second one after
	// it.
	const char *texts[] = {
		"not settings at all\n",
		"\"Other\" { \"Options\" { \"1\" { \"xpos\" \"1\" } } }\n",
		"\"UserConfig\" { \"Options\" { \"1\" { \"xpos\" \"1\" } } }\n\"More\" { }\n",
	};
	for (const char *pszText : texts)
	{
		SCOPED_TRACE(pszText);
		std::ofstream(m_Files.GameDir() / "cfg" / "dialogs.vdf", std::ios::trunc) << pszText;
		CGuiMachine machine;
		CSpewCapture spew;
		machine.SetUserConfigFile("cfg/dialogs.vdf", "GAME");

		const std::string warnings = spew.TextOf(SPEW_WARNING);
		EXPECT_EQ(testsupport::CountOf(warnings, "\n"), 1) << warnings;
		EXPECT_NE(warnings.find("User settings file cfg/dialogs.vdf: not a single \"UserConfig\" block"),
				  std::string::npos)
			<< warnings;
		// A refused file gives nothing, not even the well-formed settings of the last text.
		EXPECT_TRUE(machine.GetUserConfigData("Options", 1)->HasNoContent());
	}
}
} // namespace machinetests
