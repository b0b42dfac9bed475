// The check button: "CheckButtonChecked" on each accepted change, the
// checkable flag, and its box and mark drawn as symbol-font glyphs.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/checkbutton.h"
#include "qgui2/controls/checkimage.h"

#include <memory>
#include <string>
#include <vector>

namespace checkbuttontest
{
// The fixture keeps one check button below the root and a target that records its messages. Tests
// change the state by real clicks or by direct calls, then read the messages from the target or
// the glyphs from the recording surface.
class CCheckButtonTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		// The scheme with the symbol font is loaded before the button exists, as Glyphs() later
		// looks that font up by name in the button's scheme.
		LoadSchemeWith("\t\t\"Marlett\" { \"1\" { \"name\" \"Marlett\" \"tall\" \"14\" } }\n");

		m_pTarget = new guitest::CRecordingPanel("target", Root(), 0, 0, 0, 0);
		m_pCheck = std::make_unique<qgui::CheckButton>(nullptr, "check", "Check");
		m_pCheck->SetParentHandle(Root());
		m_pCheck->SetBounds(100, 100, 120, 20);
		m_pCheck->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		RunFrame();
	}
	void TearDown() override
	{
		// The button is destroyed here because a fixture's members are otherwise destroyed only
		// after TearDown, when the base has already cleaned up.
		m_pCheck.reset();
		qguitest::CControlsTest::TearDown();
	}
	void Click()
	{
		// The point is inside the button, which covers x from 100 to 220 and y from 100 to 120. A
		// frame follows each event, so move, press and release are handled one after another.
		GuiInput().InternalCursorMoved(150, 110);
		RunFrame();
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		RunFrame();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		RunFrame();
	}
	// The glyphs the button drew in the symbol font, in order, with their colours.
	std::vector<qguitest::SurfaceCall_t> Glyphs()
	{
		// Earlier drawing is dropped and a repaint forced, so the list describes the button's
		// present state.
		m_Surface.Forget();
		m_pCheck->Repaint();
		RunFrame();
		const HFont marlett = m_Schemes.GetIScheme(m_pCheck->GetScheme())->GetFont("Marlett");
		std::vector<qguitest::SurfaceCall_t> glyphs;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			// The third number of a "Char" call is its font, which separates the box and mark from
			// characters drawn in other fonts.
			if (call.m_hPanel == m_pCheck->GetPanelHandle() && call.m_n[2] == static_cast<int>(marlett))
				glyphs.push_back(call);
		}
		return glyphs;
	}

	guitest::CRecordingPanel *m_pTarget = nullptr;
	std::unique_ptr<qgui::CheckButton> m_pCheck;
};

TEST_F(CCheckButtonTest, ClicksCheckAndUncheckTellingTheStateEachTime)
{
	EXPECT_STREQ(m_pCheck->GetClassName(), "CheckButton");
	Click();
	EXPECT_TRUE(m_pCheck->IsSelected());
	Click();
	EXPECT_FALSE(m_pCheck->IsSelected());
	// The exact lists check order and number too: one message of each kind for every click,
	// carrying the state after the change.
	EXPECT_EQ(m_pTarget->MessagesNamed("CheckButtonChecked"),
			  (std::vector<std::string>{"checkbuttonchecked state=1 panel=?", "checkbuttonchecked state=0 panel=?"}));
	EXPECT_EQ(m_pTarget->MessagesNamed("ButtonToggled"),
			  (std::vector<std::string>{"buttontoggled state=1 panel=?", "buttontoggled state=0 panel=?"}));
}

TEST_F(CCheckButtonTest, ANotCheckableButtonIgnoresClicksAndSetSelected)
{
	m_pCheck->SetCheckButtonCheckable(false);
	Click();
	EXPECT_FALSE(m_pCheck->IsSelected());
	m_pCheck->SetSelected(true);
	EXPECT_FALSE(m_pCheck->IsSelected());
	// Runs a frame so that a message still waiting for delivery would have reached the target
	// before the check.
	RunFrame();
	EXPECT_TRUE(m_pTarget->MessagesNamed("CheckButtonChecked").empty());

	m_pCheck->SetCheckButtonCheckable(true);
	// The earlier refused call was not remembered; the state changes only when it is set again
	// with the flag on.
	m_pCheck->SetSelected(true);
	EXPECT_TRUE(m_pCheck->IsSelected());
}

// A row of the painting table: the flags to set, the glyphs expected in drawing order, and whether
// the box has its own face colour.
struct CheckPaintCase_t
{
	bool m_bCheckable;
	bool m_bSelected;
	const wchar_t *m_pwszGlyphs;
	bool m_bLiveBox;
};

TEST_F(CCheckButtonTest, TheBoxAndMarkAreDrawnAsGlyphsAtTheImagePosition)
{
	const CheckPaintCase_t cases[] = {
		{true, false, L"gef", true},
		{true, true, L"gefb", true},
		{false, false, L"gef", false},
	};
	for (const CheckPaintCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "checkable " << c.m_bCheckable << " selected " << c.m_bSelected);
		// The flag is turned on first because SetSelected is ignored while it is off, and the same
		// button is used for every row. The row's own flag follows once the selection is in place.
		m_pCheck->SetCheckButtonCheckable(true);
		m_pCheck->SetSelected(c.m_bSelected);
		m_pCheck->SetCheckButtonCheckable(c.m_bCheckable);
		const std::vector<qguitest::SurfaceCall_t> glyphs = Glyphs();
		std::wstring drawn;
		for (const qguitest::SurfaceCall_t &call : glyphs)
			drawn += call.m_Text;
		// This has to stop the test on failure, since the checks below index the glyphs by
		// position.
		ASSERT_EQ(drawn, c.m_pwszGlyphs);

		// The box face in its own colour, or in the button's background when it cannot change.
		const Color face = c.m_bLiveBox ? Color(62, 70, 55, 255) : m_pCheck->GetBgColor();
		// The glyphs are drawn in layers: the face first, then two edge glyphs in a dark and a
		// light colour, and the mark last if selected.
		EXPECT_EQ(glyphs[0].m_Color, face);
		EXPECT_EQ(glyphs[1].m_Color, Color(20, 20, 20, 255));
		EXPECT_EQ(glyphs[2].m_Color, Color(90, 90, 90, 255));
		int x, y;
		qgui::CheckImage *pImage = m_pCheck->GetCheckImage();
		pImage->GetPos(x, y);
		EXPECT_EQ(glyphs[0].m_n[0], x);
		// The box is drawn one pixel below the image's own position.
		EXPECT_EQ(glyphs[0].m_n[1], y + 1);
		if (c.m_bSelected)
		{
			EXPECT_EQ(glyphs[3].m_Color, Color(20, 20, 20, 255));
			EXPECT_EQ(glyphs[3].m_n[1], y + 2) << "the mark sits a pixel lower";
		}
	}
}
} // namespace checkbuttontest
