// The editing controls' sample end to end through the host: game/maps/ui_demo.map
// with the test dialog opened from game/resource/ui/controls2_demo.res (a text
// entry of at most 12 characters, a read-only combo box of three colours, a
// check button, three radio buttons, a rich text with a text file and an
// appended line of links, an image panel and a label with a tooltip), played
// by game/input/controls2_demo.txt. The dialog's lines tell the entry's texts
// after each change, the combo box's choices and the buttons' changes; the
// clipboard holds what was copied; the tooltip hangs beside the resting
// pointer; the picture shows the check mark and the chosen radio button's dot.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"
#include "testdialogrun.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace controls2demotest
{
using testdialogrun::IsLightPixel;
using testsupport::ProbePicture_t;

// The dialog is centred on the 1024 x 768 screen: c-240 c-180, 480 x 360.
constexpr int DIALOG_X = 272;
constexpr int DIALOG_Y = 204;
// The check and radio buttons' rectangles inside the dialog: 200 x 24 at x 20.
constexpr int BUTTON_X = 20, BUTTON_TALL = 24;
constexpr int CHECK_Y = 120, SMALL_Y = 160, MEDIUM_Y = 190, LARGE_Y = 220;
// Where the check box and the radio circle are drawn: the buttons' first
// 24 pixels (their texts begin further right).
constexpr int MARK_WIDE = 24;
// The rich text's rectangle inside the dialog, without its scroll bar.
constexpr int NOTES_X = 240, NOTES_Y = 40, NOTES_WIDE = 200, NOTES_TALL = 120;
// "Orange" of the scheme, the appended links' colour.
constexpr int LINK_RED = 255, LINK_GREEN = 155, LINK_BLUE = 0;
// Where the script rests the pointer on the label with the tooltip, for its
// last 40 frames; the run's one tick after the script adds one more, so the
// pointer rests 0.615 s in all, past the tooltip's delay of 0.5 s.
constexpr int REST_X = 600, REST_Y = 476;

// The texts the dialog printed for one child, in order.
std::vector<std::string> TextsOf(const std::vector<std::string> &lines, const std::string &child)
{
	const std::string prefix = "text " + child + " \"";
	std::vector<std::string> texts;
	for (const std::string &line : lines)
		if (line.compare(0, prefix.size(), prefix) == 0 && line.back() == '"')
			texts.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
	return texts;
}

std::string LowerCase(std::string text)
{
	for (char &ch : text)
		ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
	return text;
}

// The lines of messages of that name whose keys include every key=value given
// (in any letter case: key names print as the key-value system first met them).
std::vector<std::string> MessagesWith(const std::vector<std::string> &lines, const std::string &message,
									  const std::vector<std::string> &keys)
{
	std::vector<std::string> found;
	for (const std::string &line : lines)
	{
		if (line.compare(0, message.size() + 1, message + " ") != 0)
			continue;
		const std::string rest = LowerCase(line.substr(message.size()) + " ");
		bool bAll = true;
		for (const std::string &key : keys)
			bAll = bAll && rest.find(" " + LowerCase(key) + " ") != std::string::npos;
		if (bAll)
			found.push_back(line);
	}
	return found;
}

bool IsWhite(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 247 && rgba[1] >= 247 && rgba[2] >= 247;
}

bool IsLinkColour(const std::array<int, 4> &rgba)
{
	return std::abs(rgba[0] - LINK_RED) <= 8 && std::abs(rgba[1] - LINK_GREEN) <= 8 &&
		   std::abs(rgba[2] - LINK_BLUE) <= 8;
}

// The pixels of the rich text's rectangle, its top half or its bottom half,
// that pass the test.
int NotesPixels(const ProbePicture_t &picture, bool bTopHalf, bool (*pfnTest)(const std::array<int, 4> &))
{
	const int y0 = DIALOG_Y + NOTES_Y + (bTopHalf ? 0 : NOTES_TALL / 2);
	int nCount = 0;
	for (int y = y0; y < y0 + NOTES_TALL / 2; ++y)
		for (int x = DIALOG_X + NOTES_X; x < DIALOG_X + NOTES_X + NOTES_WIDE; ++x)
			nCount += pfnTest(picture.Rgba(x, y)) ? 1 : 0;
	return nCount;
}

// The white pixels of the mark area of the button whose top is at that y.
int WhitePixelsInMark(const ProbePicture_t &picture, int nButtonY)
{
	int nWhite = 0;
	for (int y = DIALOG_Y + nButtonY; y < DIALOG_Y + nButtonY + BUTTON_TALL; ++y)
		for (int x = DIALOG_X + BUTTON_X; x < DIALOG_X + BUTTON_X + MARK_WIDE; ++x)
			nWhite += IsWhite(picture.Rgba(x, y)) ? 1 : 0;
	return nWhite;
}

class Controls2DemoTest : public testdialogrun::CTestDialogSuite<testdialogrun::TestDialogRun_t>
{
protected:
	static void SetUpTestSuite()
	{
		StartRun({"+map", "ui_demo", "+sv_cheats", "1", "+ui_testdialog", "resource/ui/controls2_demo.res",
				  "+ui_testdialog_append", "NotesText", "resource/ui/controls2_demo_links.txt", "+input_play",
				  "controls2_demo", "-ticks", "1", "+ui_tree", "+ui_clipboard", "+screenshot", "controls2_demo"},
				 "controls2_demo");
	}
};

TEST_F(Controls2DemoTest, RunsCleanAndMakesEveryControlOfTheFile)
{
	const std::string &all = Run().m_strAll;
	const std::string &output = Run().m_Result.m_Output;
	ASSERT_TRUE(testdialogrun::RanClean(Run().m_Result));
	EXPECT_EQ(all.find("RichText: textfile parameter"), std::string::npos) << all;
	EXPECT_TRUE(std::regex_search(output, std::regex("ui_testdialog: opened panel [0-9]+ \"controls2_demo\" from "
													 "resource/ui/controls2_demo.res\\n")))
		<< all;
	EXPECT_TRUE(std::regex_search(output, std::regex("ui_testdialog_append: appended [0-9]+ bytes of "
													 "resource/ui/controls2_demo_links.txt to NotesText\\n")))
		<< all;
	EXPECT_TRUE(std::regex_search(output, std::regex("\\n    panel [0-9]+ \"controls2_demo\" class EditablePanel "
													 "bounds 272 204 480 360 visible 1 popup 1 z 0 alpha 255\\n")))
		<< output;
	for (const char *pszLine : {"\"NameEntry\" class TextEntry bounds 20 40 200 24",
								"\"ColourCombo\" class ComboBox bounds 20 80 200 24",
								"\"GridCheck\" class CheckButton bounds 20 120 200 24",
								"\"SmallRadio\" class RadioButton bounds 20 160 200 24",
								"\"MediumRadio\" class RadioButton bounds 20 190 200 24",
								"\"LargeRadio\" class RadioButton bounds 20 220 200 24",
								"\"NotesText\" class RichText bounds 240 40 220 120",
								"\"SwatchImage\" class ImagePanel bounds 240 180 64 64",
								"\"HelpLabel\" class Label bounds 240 260 220 24"})
		EXPECT_TRUE(std::regex_search(output, std::regex("\\n      panel [0-9]+ " + std::string(pszLine) +
														 " visible 1 popup 0 z [0-9-]+ alpha 255\\n")))
			<< pszLine << "\n"
			<< output;
}

TEST_F(Controls2DemoTest, TheEntryTakesTypingCopyPasteAndUndoUpToItsMaximum)
{
	const std::vector<std::string> texts = TextsOf(Lines(), "NameEntry");
	ASSERT_FALSE(texts.empty()) << Run().m_strAll;
	// Typed, then the edit menu's paste of the copy at the end, then undone
	// (an undo announces nothing), then typed on: " world!!" is one character
	// more than the twelve the entry takes, and without the undo the entry
	// would end "HelloHello w". (Characters typed in one frame may be announced
	// together.)
	const std::vector<std::string> expected = {"Hello", "HelloHello", "Hello world!"};
	size_t nFound = 0;
	for (const std::string &text : texts)
		if (nFound < expected.size() && text == expected[nFound])
			++nFound;
	EXPECT_EQ(nFound, expected.size()) << Run().m_strAll;
	EXPECT_EQ(std::count(texts.begin(), texts.end(), "HelloHello"), 1) << Run().m_strAll;
	EXPECT_EQ(texts.back(), "Hello world!") << Run().m_strAll;
	for (const std::string &text : texts)
		EXPECT_LE(text.size(), 12u) << text;
	// The copy of the whole text is still on the clipboard.
	EXPECT_NE(Run().m_Result.m_Output.find("\nui_clipboard: \"Hello\"\n"), std::string::npos) << Run().m_strAll;
}

TEST_F(Controls2DemoTest, TheComboBoxChoosesFromItsListAndByTheFirstLetter)
{
	const std::vector<std::string> lines = Lines();
	const std::vector<std::string> changes = MessagesWith(lines, "TextChanged", {"panel=ColourCombo"});
	std::vector<std::string> chosen;
	const std::regex text(".* text=([A-Za-z]*)( .*)?");
	for (const std::string &line : changes)
	{
		std::smatch match;
		chosen.push_back(std::regex_match(line, match, text) ? match.str(1) : line);
	}
	// The click on the list's second row, then "b" after "Green".
	EXPECT_EQ(chosen, (std::vector<std::string>{"Green", "Blue"})) << Run().m_strAll;
	EXPECT_EQ(TextsOf(lines, "ColourCombo"), (std::vector<std::string>{"Green", "Blue"})) << Run().m_strAll;
}

TEST_F(Controls2DemoTest, TheCheckAndRadioButtonsTellTheDialog)
{
	const std::vector<std::string> lines = Lines();
	EXPECT_EQ(MessagesWith(lines, "CheckButtonChecked", {"panel=GridCheck", "state=1"}).size(), 1u)
		<< Run().m_strAll;
	EXPECT_EQ(MessagesWith(lines, "CheckButtonChecked", {"state=0"}).size(), 0u) << Run().m_strAll;
	std::vector<std::string> radios;
	for (const std::string &line : MessagesWith(lines, "RadioButtonChecked", {"tabposition=4"}))
	{
		std::smatch match;
		if (std::regex_search(line, match, std::regex(" panel=([A-Za-z]+)")))
			radios.push_back(match.str(1));
	}
	EXPECT_EQ(radios, (std::vector<std::string>{"MediumRadio", "LargeRadio"})) << Run().m_strAll;
}

TEST_F(Controls2DemoTest, TheTooltipHangsBelowTheRestingPointer)
{
	// The shared window, a read-only text entry below the label it belongs to,
	// placed on the screen 20 pixels below the pointer.
	const std::regex tooltip("\\n *panel [0-9]+ \"tooltip\" class TextEntry bounds (-?[0-9]+) (-?[0-9]+) ([0-9]+) "
							 "([0-9]+) visible 1 popup 1 ");
	std::smatch match;
	ASSERT_TRUE(std::regex_search(Run().m_Result.m_Output, match, tooltip)) << Run().m_strAll;
	EXPECT_EQ(std::stoi(match.str(1)), REST_X);
	EXPECT_EQ(std::stoi(match.str(2)), REST_Y + 20);
	const int nWide = std::stoi(match.str(3)), nTall = std::stoi(match.str(4));
	EXPECT_GT(nTall, 0);
	EXPECT_GE(nWide, 2 * nTall) << nWide << " x " << nTall;
}

TEST_F(Controls2DemoTest, ThePictureShowsTheMarksOfTheChosenButtonsAndTheScrolledNotes)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	ASSERT_TRUE(Run().m_strPictureError.empty()) << Run().m_strPictureError;
	const ProbePicture_t &picture = Run().m_Picture;
	ASSERT_EQ(picture.m_nWidth, 1024);
	ASSERT_EQ(picture.m_nHeight, 768);
	// The marks are "CheckButton.Check", white; the boxes and circles around
	// them are greys (and the buttons' texts, further right, off-white or orange).
	EXPECT_GE(WhitePixelsInMark(picture, CHECK_Y), 6);
	EXPECT_GE(WhitePixelsInMark(picture, LARGE_Y), 4);
	EXPECT_EQ(WhitePixelsInMark(picture, SMALL_Y), 0);
	EXPECT_EQ(WhitePixelsInMark(picture, MEDIUM_Y), 0);
	// The wheel scrolled the notes down to the appended links, drawn below the
	// file's last lines in the scheme's text colour.
	EXPECT_GE(NotesPixels(picture, true, IsLightPixel), 40);
	EXPECT_EQ(NotesPixels(picture, true, IsLinkColour), 0);
	EXPECT_GE(NotesPixels(picture, false, IsLinkColour), 40);
}
} // namespace controls2demotest

namespace controls2demotest
{
TEST(Controls2DemoCommandsTest, WrongAppendsPrintWhatIsWrongAndTheRunGoesOn)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result =
		probe.Run({"+map", "ui_demo", "+sv_cheats", "1", "+ui_testdialog_append", "NotesText",
				   "resource/ui/controls2_demo_links.txt", "+ui_testdialog", "resource/ui/controls2_demo.res",
				   "+ui_testdialog_append", "NotesText", "+ui_testdialog_append", "NoSuchText",
				   "resource/ui/controls2_demo_links.txt", "+ui_testdialog_append", "NameEntry",
				   "resource/ui/controls2_demo_links.txt", "+ui_testdialog_append", "NotesText", "nosuch.txt",
				   "+ui_testdialog_append", "NotesText", "../outside.txt", "-ticks", "3"});
	const std::string all = result.m_Output + result.m_Errors;
	ASSERT_TRUE(testdialogrun::RanClean(result));
	// In the order of the command line; a text entry is not a rich text.
	const std::vector<std::string> expected = {
		"ui_testdialog_append: no test dialog is open",
		"ui_testdialog_append CONTROL FILE: appends a text file of the game directory to the test dialog's rich "
		"text, links recognised",
		"ui_testdialog_append: the test dialog has no rich text \"NoSuchText\"",
		"ui_testdialog_append: the test dialog has no rich text \"NameEntry\"",
		"ui_testdialog_append: cannot read nosuch.txt (at most 65536 bytes)",
		"ui_testdialog_append: cannot read ../outside.txt (at most 65536 bytes)"};
	ASSERT_TRUE(testdialogrun::PrintedInOrder(result, expected));
	EXPECT_EQ(result.m_Output.find("ui_testdialog_append: appended"), std::string::npos) << all;
}
} // namespace controls2demotest
