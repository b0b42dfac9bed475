// The web address label: a left click opens its address through the system
// service, anything else does nothing; the hand cursor, the underline drawn
// in underscores across the text and the resource keys.
#include "qgui2/controls/urllabel.h"

#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/qguicursors.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/textimage.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urllabeltest
{
// The tests share one pattern: build a label on the stack with no parent, attach it with Place,
// drive it through the host's input or a repaint, then read back what was logged or what the
// surface recorded. Frames run between the steps, so each step is handled before the next one or
// before the result is read.
class CURLLabelTest : public qguitest::CControlsTest
{
protected:
	// The label below the root at (100, 100), 80 by 20.
	void Place(qgui::URLLabel &label)
	{
		label.SetParentHandle(Root());
		label.SetBounds(100, 100, 80, 20);
		RunFrame();
	}
	// Presses and releases the button over the label; what the program logged.
	std::string ClickOver(MouseCode_t code)
	{
		// The capture starts before any input, so its text covers the whole click. It is new for
		// each call, so counts never add up across clicks.
		testsupport::CSpewCapture spew;
		// This point lies 20 right of and 10 below the corner that Place gives the label, well
		// inside its 80 by 20.
		GuiInput().InternalCursorMoved(120, 110);
		RunFrame();
		GuiInput().InternalMousePressed(code);
		RunFrame();
		GuiInput().InternalMouseReleased(code);
		RunFrame();
		return spew.Text();
	}
};

TEST_F(CURLLabelTest, LeftClickOpensTheAddressOthersDoNothing)
{
	qgui::URLLabel label(nullptr, "link", "Home", "http://vantira.example/");
	EXPECT_STREQ(label.GetClassName(), "URLLabel");
	Place(label);
	struct ClickCase_t
	{
		MouseCode_t m_Code;
		int m_nOpened;
	};
	// The left button comes round again after the other two, showing that they leave the label
	// able to open its address.
	const ClickCase_t cases[] = {{MOUSE_LEFT, 1}, {MOUSE_RIGHT, 0}, {MOUSE_MIDDLE, 0}, {MOUSE_LEFT, 1}};
	for (const ClickCase_t &c : cases)
	{
		const std::string text = ClickOver(c.m_Code);
		EXPECT_EQ(testsupport::CountOf(text, "qgui open: open http://vantira.example/\n"), c.m_nOpened)
			<< "button " << c.m_Code << "\n"
			<< text;
	}
}

TEST_F(CURLLabelTest, WithoutAnAddressALeftClickDoesNothing)
{
	qgui::URLLabel label(nullptr, "plain", L"Plain", nullptr);
	Place(label);
	EXPECT_EQ(label.GetURL(), nullptr);
	// Only the prefix is searched for, so a request to open any address would be counted.
	EXPECT_EQ(testsupport::CountOf(ClickOver(MOUSE_LEFT), "qgui open:"), 0);
}

TEST_F(CURLLabelTest, SetURLReplacesTheAddressLongerOrShorter)
{
	qgui::URLLabel label(nullptr, "link", "Home", "http://a.example/");
	// The lengths go from 17 characters to 41, then 1, 0 and 17, so the stored address has to
	// grow, shrink and grow again.
	for (const char *pszURL : {"http://a-much-longer-address.example/path", "x", "", "http://b.example/"})
	{
		label.SetURL(pszURL);
		// An empty address must come back as an empty string, unlike the null of a label made
		// without one.
		ASSERT_NE(label.GetURL(), nullptr);
		EXPECT_STREQ(label.GetURL(), pszURL);
	}
}

TEST_F(CURLLabelTest, SchemeGivesTheHandCursor)
{
	qgui::URLLabel label(nullptr, "link", "Home", "http://vantira.example/");
	Place(label);
	EXPECT_EQ(label.GetCursor(), CURSOR_HAND);
}

TEST_F(CURLLabelTest, UnderlineIsUnderscoresAcrossTheTextFromTheResourceKeys)
{
	qgui::URLLabel label(nullptr, "link", "Home", "http://vantira.example/");
	KeyValues *pIn = new KeyValues("link");
	pIn->SetInt("Underline", 1);
	pIn->SetString("URLText", "http://other.example/");
	label.ApplySettings(pIn);
	// The keys are gone before the address is read, so the label must hold its own copy.
	pIn->Destroy();
	EXPECT_STREQ(label.GetURL(), "http://other.example/");
	Place(label);
	// Drops what earlier frames drew, so that the positions below come from one repaint.
	m_Surface.Forget();
	label.Repaint();
	RunFrame();
	// Four underscores of 8 across the 32 pixels of "Home".
	std::vector<int> xs;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
	{
		if (call.m_hPanel != label.GetPanelHandle() || call.m_Text != L"_")
			continue;
		xs.push_back(call.m_n[0]);
		// Font height 16 less the underscore's ascent of 12, plus 2.
		EXPECT_EQ(call.m_n[1], 6);
		EXPECT_EQ(call.m_Color, label.GetFgColor());
	}
	EXPECT_EQ(xs, (std::vector<int>{0, 8, 16, 24}));

	KeyValues *pOut = new KeyValues("out");
	label.GetSettings(pOut);
	// The defaults "-" and -1 differ from the expected values, so a key that was not written fails
	// the check.
	EXPECT_STREQ(pOut->GetString("URLText", "-"), "http://other.example/");
	EXPECT_EQ(pOut->GetInt("Underline", -1), 1);
	pOut->Destroy();
}

TEST_F(CURLLabelTest, TheLastUnderscoreIsPulledBackToTheTextWidth)
{
	qgui::URLLabel label(nullptr, "link", "Home", "http://vantira.example/");
	label.SetUnderline(true);
	Place(label);
	int wide = 0, tall = 0;
	label.GetTextImage()->GetSize(wide, tall);
	ASSERT_EQ(wide, 32);
	// At 28 wide a fourth underscore at 24 would end at 32, so it moves back to 28 - 8 = 20 and
	// overlaps the third.
	label.GetTextImage()->SetSize(28, tall);
	m_Surface.Forget();
	// Painting directly, without a frame, leaves no layout between the forced width and the
	// drawing.
	label.Paint();
	std::vector<int> xs;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
	{
		if (call.m_Text == L"_")
			xs.push_back(call.m_n[0]);
	}
	EXPECT_EQ(xs, (std::vector<int>{0, 8, 16, 20}));
}

TEST_F(CURLLabelTest, WithoutUnderlineNoUnderscoresAreDrawn)
{
	qgui::URLLabel label(nullptr, "link", "Home", "http://vantira.example/");
	Place(label);
	m_Surface.Forget();
	label.Repaint();
	RunFrame();
	EXPECT_EQ(m_Surface.TextDrawnBy(label.GetPanelHandle()).find(L'_'), std::wstring::npos);
	EXPECT_NE(std::string(label.GetDescription()).find(", string URLText bool Underline"), std::string::npos);
}
} // namespace urllabeltest
