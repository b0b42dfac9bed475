// The hint display: a localised hint split at percent signs into text labels
// (small font) and command labels showing the bound key in upper case (large
// font), laid out in two columns, the panel sized around them and kept at its
// right or bottom edge when aligned there; the "HintText" reader shows it with
// "HintMessageShow" or starts "HintMessageHide" for a token it cannot show.
#include "cl_dll/hud/hudsoundrecordfixture.h"

#include "cl_dll/hud/hudhintdisplay.h"
#include "interfaces/iqgameuiservices.h"
#include "interfaces/iqguilocalize.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/label.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hudhintdisplaytest
{
// Key bindings by command name, with the names asked for.
class CHintKeyBindings final : public IQGameUIServices
{
public:
	bool IsKeyDown(const char *, bool &bIsDown) override
	{
		bIsDown = false;
		return false;
	}
	const char *Key_NameForBinding(const char *pszBinding) override
	{
		// The name is recorded before the lookup, so a test also sees requests for commands that
		// have no key.
		m_Asked.emplace_back(pszBinding ? pszBinding : "");
		const auto found = m_Keys.find(m_Asked.back());
		// A null result means the command has no key, which the hint shows as "< NOT BOUND >".
		return found == m_Keys.end() ? nullptr : found->second.c_str();
	}
	const char *Key_BindingForKey(int) override { return nullptr; }

	std::map<std::string, std::string> m_Keys;
	std::vector<std::string> m_Asked;
};

std::string LabelText(qgui::Label &label)
{
	// Text beyond this buffer would be cut, so the helper suits short labels only.
	char szText[256];
	label.GetText(szText, sizeof(szText));
	return szText;
}

class HudHintDisplayTest : public hudsoundrecordtest::HudSoundRecordTest
{
protected:
	void SetUp() override
	{
		HudSoundRecordTest::SetUp();
		// The scheme, animations, bindings and strings are all put in place before the element is
		// made at the end of SetUp.
		WriteTestScheme("\"White\" \"255 255 255 255\"",
						"\"HudHintTextSmall\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"12\" } }\n"
						"\"HudHintTextLarge\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"20\" } }");
		// The two events leave different alphas, 255 and 7, at once because their delay and
		// duration are 0. Tests start from 100, so the final alpha tells which event ran, or that
		// none did.
		WriteAnimations("event HintMessageShow { animate HudHintDisplay alpha 255 linear 0 0 }\n"
						"event HintMessageHide { animate HudHintDisplay alpha 7 linear 0 0 }\n");
		// "use" is left without a key on purpose, for the unbound case.
		m_Bindings.m_Keys = {{"jump", "space"}, {"attack", "mouse1"}};
		g_pGameUIFuncs = &m_Bindings;
		qgui::localize()->AddString("Hint_Jump", L"Press %+jump% to jump", "resource/hint_test.txt");
		qgui::localize()->AddString("Hint_Use", L"%+use%", "resource/hint_test.txt");
		qgui::localize()->AddString("Hint_Empty", L"", "resource/hint_test.txt");
		m_pHint = MakeElement<CHudHintDisplay>("CHudHintDisplay", 100, 50, 300, 100);
	}
	void TearDown() override
	{
		// The global goes back to the saved services before m_Bindings is destroyed together with
		// the fixture.
		g_pGameUIFuncs = m_pSavedBindings;
		HudSoundRecordTest::TearDown();
	}
	// A "HintText" message: the string count, then the token.
	void SendHint(int nStrings, const char *pszToken)
	{
		uint8_t buffer[256] = {};
		CBitWriter writer(buffer, sizeof(buffer));
		writer.WriteUInt8(static_cast<unsigned int>(nStrings));
		// One string is written whatever count was given, so a wrong count reaches the reader with
		// an otherwise usable message.
		writer.WriteString(pszToken);
		CBitReader reader(buffer, writer.GetNumBytesWritten());
		m_pHint->MsgFunc_HintText(reader);
	}
	// The alpha the started animation events leave on the panel.
	int AnimatedAlpha()
	{
		// The started events are taken up at the current time first, then run to their end, so the
		// alpha read below is the final one.
		m_pController->UpdateAnimations(m_Globals.m_flCurTime);
		m_pController->RunAllAnimationsToCompletion();
		return m_pHint->GetAlpha();
	}

	CHintKeyBindings m_Bindings;
	// The initialiser runs when the fixture is constructed, before SetUp replaces the global, so
	// it captures the earlier pointer.
	IQGameUIServices *m_pSavedBindings = g_pGameUIFuncs;
	CHudHintDisplay *m_pHint = nullptr;
};

TEST_F(HudHintDisplayTest, AWordACommandAndTwoWordsMakeThreeLabelsOnTwoRows)
{
	ASSERT_TRUE(m_pHint->SetHintText("Hint_Jump"));
	const CUtlVector<qgui::Label *> &labels = m_pHint->GetLabels();
	ASSERT_EQ(labels.Count(), 3);
	// The spaces beside the percent signs stay with the text labels, which is why this one ends in
	// a space and the third begins with one.
	EXPECT_EQ(LabelText(*labels[0]), "Press ");
	EXPECT_EQ(LabelText(*labels[1]), "SPACE");
	EXPECT_EQ(LabelText(*labels[2]), " to jump");
	EXPECT_EQ(labels[0]->GetFont(), SchemeFont("HudHintTextSmall", true));
	EXPECT_EQ(labels[1]->GetFont(), SchemeFont("HudHintTextLarge", true));
	EXPECT_EQ(labels[2]->GetFont(), SchemeFont("HudHintTextSmall", true));
	ASSERT_NE(SchemeFont("HudHintTextSmall", true), SchemeFont("HudHintTextLarge", true));

	// Columns from text_xpos 8 with a gap of 8; rows from text_ypos 8, a large line and a gap of 8 apart.
	const int nFirstColumn = std::max(labels[0]->GetWide(), labels[2]->GetWide());
	// " to jump" has 8 characters of 8 pixels, 64 in all. "Press " has only 6, so the third label
	// sets the width of the first column.
	EXPECT_EQ(labels[2]->GetWide(), 8 * 8) << "sized to its content";
	// With a first column of 64 the second one starts at 8 + 64 + 8 = 80.
	const int x2 = 8 + nFirstColumn + 8;
	EXPECT_EQ(qguitest::PanelXPos(*labels[0]), 8);
	EXPECT_EQ(qguitest::PanelYPos(*labels[0]), 8);
	EXPECT_EQ(qguitest::PanelXPos(*labels[1]), x2);
	EXPECT_EQ(qguitest::PanelYPos(*labels[1]), 8) << "the test surface's fonts are all one height";
	EXPECT_EQ(qguitest::PanelXPos(*labels[2]), 8);
	// The text after the command starts a new row in the first column, at y 32.
	EXPECT_EQ(qguitest::PanelYPos(*labels[2]), 8 + 16 + 8);
	EXPECT_EQ(m_pHint->GetWide(), x2 + labels[1]->GetWide() + 8);
	EXPECT_EQ(m_pHint->GetTall(), 8 + 16 + 8);
	EXPECT_EQ(qguitest::PanelXPos(*m_pHint), 100) << "not aligned: the panel stays where it is";
	EXPECT_EQ(qguitest::PanelYPos(*m_pHint), 50);
}

TEST_F(HudHintDisplayTest, ACommandShowsItsKeyInUpperCaseLookedUpWithoutItsPlus)
{
	const struct
	{
		const wchar_t *m_pwszText;
		const char *m_pszAsked;
		const char *m_pszShown;
	} cases[] = {
		{L"%+jump%", "jump", "SPACE"},
		{L"%attack%", "attack", "MOUSE1"},
		{L"%+use%", "use", "< NOT BOUND >"},
	};
	for (const auto &c : cases)
	{
		// Each case adds the same token again, so the new text has to replace the one before it.
		qgui::localize()->AddString("Hint_Case", c.m_pwszText, "resource/hint_test.txt");
		m_Bindings.m_Asked.clear();
		ASSERT_TRUE(m_pHint->SetHintText("Hint_Case"));
		ASSERT_EQ(m_pHint->GetLabels().Count(), 1);
		EXPECT_EQ(LabelText(*m_pHint->GetLabels()[0]), c.m_pszShown);
		// The whole list is compared, so the command must be looked up exactly once and without
		// its plus.
		EXPECT_EQ(m_Bindings.m_Asked, std::vector<std::string>{c.m_pszAsked});
	}
}

TEST_F(HudHintDisplayTest, TheMessageShowsAKnownHintAndHidesForAnUnknownOrEmptyOne)
{
	m_pHint->SetAlpha(100);
	SendHint(1, "Hint_Jump");
	EXPECT_TRUE(m_pHint->IsVisible());
	EXPECT_EQ(m_pHint->GetLabels().Count(), 3);
	EXPECT_EQ(AnimatedAlpha(), 255) << "HintMessageShow";

	// A token without a string and a token whose string is empty end the same way: the labels of
	// the earlier hint go, the token is still stored and the hide event starts.
	for (const char *pszToken : {"Hint_Missing", "Hint_Empty"})
	{
		m_pHint->SetAlpha(100);
		SendHint(1, pszToken);
		EXPECT_EQ(m_pHint->GetLabels().Count(), 0) << pszToken;
		EXPECT_STREQ(m_pHint->GetHintToken(), pszToken);
		EXPECT_EQ(AnimatedAlpha(), 7) << "HintMessageHide for " << pszToken;
	}
}

TEST_F(HudHintDisplayTest, AStringCountOtherThanOneIsReportedAndChangesNothing)
{
	ASSERT_TRUE(m_pHint->SetHintText("Hint_Jump"));
	// The report is a developer message, so the level is raised for it to reach the captured
	// output.
	SetDeveloperLevel(1);
	for (int nStrings : {0, 2})
	{
		m_pHint->SetAlpha(100);
		testsupport::CSpewCapture spew;
		// Hint_Use would make a single label, so finding three afterwards shows that the earlier
		// hint was left alone.
		SendHint(nStrings, "Hint_Use");
		EXPECT_NE(spew.Text().find("CHudHintDisplay::MsgFunc_HintText: string count != 1.\n"), std::string::npos);
		EXPECT_EQ(m_pHint->GetLabels().Count(), 3);
		EXPECT_EQ(AnimatedAlpha(), 100) << "no event started";
	}
}

TEST_F(HudHintDisplayTest, ARightOrBottomAlignedPanelKeepsItsEdgeAsItsSizeChanges)
{
	const struct
	{
		const char *m_pszXPos;
		const char *m_pszYPos;
		bool m_bRight;
		bool m_bBottom;
	} cases[] = {{"r340", "50", true, false}, {"100", "r430", false, true}, {"r340", "r430", true, true}};
	for (const auto &c : cases)
	{
		KeyValues *pSettings = new KeyValues("HudHintDisplay");
		pSettings->SetString("xpos", c.m_pszXPos);
		pSettings->SetString("ypos", c.m_pszYPos);
		pSettings->SetString("wide", "300");
		pSettings->SetString("tall", "100");
		m_pHint->ApplySettings(pSettings);
		// The settings are destroyed straight after use, so the panel may not keep a pointer into
		// them.
		pSettings->Destroy();
		// The alignment is asserted first because the edge checks below mean nothing if the "r"
		// positions were not recognised.
		ASSERT_EQ(m_pHint->IsRightAligned(), c.m_bRight);
		ASSERT_EQ(m_pHint->IsBottomAligned(), c.m_bBottom);
		int x = 0, y = 0;
		m_pHint->GetPos(x, y);
		// The edges are taken before the hint resizes the panel. With a right edge at 600, for
		// example, a new width of 128 would have to move x to 472.
		const int nRight = x + m_pHint->GetWide();
		const int nBottom = y + m_pHint->GetTall();

		ASSERT_TRUE(m_pHint->SetHintText("Hint_Jump"));
		int xAfter = 0, yAfter = 0;
		m_pHint->GetPos(xAfter, yAfter);
		// The width has to change, otherwise a panel that never moved would pass the right edge
		// check too.
		EXPECT_NE(m_pHint->GetWide(), 300);
		if (c.m_bRight)
			EXPECT_EQ(xAfter + m_pHint->GetWide(), nRight) << c.m_pszXPos;
		else
			EXPECT_EQ(xAfter, x);
		if (c.m_bBottom)
			EXPECT_EQ(yAfter + m_pHint->GetTall(), nBottom) << c.m_pszYPos;
		else
			EXPECT_EQ(yAfter, y);
	}
}

TEST_F(HudHintDisplayTest, LabelsFollowThePanelsForegroundAndResetClearsTheHint)
{
	ASSERT_TRUE(m_pHint->SetHintText("Hint_Jump"));
	m_pHint->SetFgColor(Color(1, 2, 3, 4));
	// The labels take the panel's colour during OnThink, so setting it on the panel is not enough
	// by itself.
	m_pHint->OnThink();
	for (qgui::Label *pLabel : m_pHint->GetLabels())
		EXPECT_EQ(pLabel->GetFgColor(), Color(1, 2, 3, 4));

	// The alpha is set to 200 first so that the 0 expected below can only come from Reset.
	m_pHint->SetAlpha(200);
	m_pHint->Reset();
	EXPECT_EQ(m_pHint->GetLabels().Count(), 0);
	EXPECT_STREQ(m_pHint->GetHintToken(), "");
	EXPECT_EQ(m_pHint->GetAlpha(), 0);
}
} // namespace hudhintdisplaytest

namespace hudhintdisplaytest
{
TEST_F(HudHintDisplayTest, LongOrUnclosedCommandsAndALongTokenStayWithinTheirBuffers)
{
	const std::wstring longCommand = L"%+" + std::wstring(200, L'k') + L"%";
	qgui::localize()->AddString("Hint_Long", longCommand.c_str(), "resource/hint_test.txt");
	// This string has no closing percent sign, so the end of the text has to end the command.
	qgui::localize()->AddString("Hint_Open", L"text %+jump", "resource/hint_test.txt");
	m_Bindings.m_Asked.clear();
	ASSERT_TRUE(m_pHint->SetHintText("Hint_Long"));
	ASSERT_EQ(m_Bindings.m_Asked.size(), 1u);
	// The command is cut to 63 characters including its plus. Dropping the plus for the lookup
	// leaves 62.
	EXPECT_EQ(m_Bindings.m_Asked[0], std::string(62, 'k')) << "63 characters with the plus, then cut";
	ASSERT_TRUE(m_pHint->SetHintText("Hint_Open"));
	ASSERT_EQ(m_pHint->GetLabels().Count(), 2);
	EXPECT_EQ(LabelText(*m_pHint->GetLabels()[1]), "SPACE") << "the command runs to the end";

	const std::string token(3000, 't');
	// The message is built here because the 256 byte buffer in SendHint cannot hold a token of
	// 3000 characters.
	uint8_t buffer[4096] = {};
	CBitWriter writer(buffer, sizeof(buffer));
	writer.WriteUInt8(1);
	writer.WriteString(token.c_str());
	CBitReader reader(buffer, writer.GetNumBytesWritten());
	m_pHint->MsgFunc_HintText(reader);
	// Of the 3000 characters 2047 are kept. The cut token matches no string, so no labels are
	// made.
	EXPECT_EQ(std::string(m_pHint->GetHintToken()).size(), 2047u);
	EXPECT_EQ(m_pHint->GetLabels().Count(), 0);
}
} // namespace hudhintdisplaytest
