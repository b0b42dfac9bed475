// The centre print: one label across the middle of the screen, shown for
// "scr_centertime" seconds of the client clock from the latest print, checked
// ten times a second, hidden while the engine shows its loading image, and
// reached by the engine as "QCENTERPRINT002".
#include "panelservicesfixture.h"

#include "cl_dll/hud/panels/centerprint.h"
#include "cl_dll/hud/panels/centerstringlabel.h"
#include "ostrum1/interface/interface.h"
#include "platform/engine/services/shaderside/vtableslot.h"

#include <gtest/gtest.h>

namespace panelservicestest
{
namespace
{
// Each test starts with one centre print already created on the fixture's root panel and ends with
// "scr_centertime" back at the text it had before. Tests print through the global service, move
// time on with RunTicks, then read the result from Label(). The base TearDown destroys the print,
// so a test may leave it in any state.
class CenterPrintTest : public CPanelServicesTest
{
protected:
	void SetUp() override
	{
		// The base goes first: it puts the test's clock and engine client in the globals before
		// the print is created.
		CPanelServicesTest::SetUp();
		// Kept as text, so that TearDown puts back exactly what was there, whatever a test sets.
		m_strSavedCenterTime = scr_centertime.GetString();
		g_pCenterPrint->Create(Root());
	}
	void TearDown() override
	{
		scr_centertime.SetValue(m_strSavedCenterTime.c_str());
		CPanelServicesTest::TearDown();
	}
	// Asks the service again at each call, so it follows a label replaced by Create and gives null
	// after Destroy. The cast relies on the global pointing to a CCenterPrint.
	CCenterStringLabel *Label() const { return static_cast<CCenterPrint *>(g_pCenterPrint)->GetLabel(); }
	// A tenth of a second at a time, for the seconds.
	void RunTicks(int nTicks)
	{
		// One frame per tenth matters: a single long step would move the clocks just as far but
		// run only one UI frame.
		for (int i = 0; i < nTicks; ++i)
			StepClock(0.1f);
	}

	std::string m_strSavedCenterTime;
};

TEST_F(CenterPrintTest, TheLabelIsAHiddenBandAcrossTheMiddleOfTheScreen)
{
	ASSERT_NE(Label(), nullptr);
	EXPECT_EQ(ChildrenNamed(Root(), "CCenterStringLabel").size(), 1u);
	int x = 0, y = 0, wide = 0, tall = 0;
	Label()->GetBounds(x, y, wide, tall);
	// 480 x 0.3 = 144 tall; its middle at 480 x 0.35 = 168.
	EXPECT_EQ(x, 0);
	// Half of 144 is 72, and 168 - 72 = 96.
	EXPECT_EQ(y, 96);
	EXPECT_EQ(wide, 640);
	EXPECT_EQ(tall, 144);
	EXPECT_FALSE(Label()->IsVisible());
	EXPECT_FALSE(Label()->IsKeyBoardInputEnabled());
	EXPECT_FALSE(Label()->IsMouseInputEnabled());
	// Ticking alone, with nothing printed, must not bring the label up.
	RunTicks(3);
	EXPECT_FALSE(Label()->IsVisible());
}

TEST_F(CenterPrintTest, ASecondPrintReplacesTheTextAndRestartsTheTime)
{
	struct Case
	{
		const char *m_pszWhat;
		// All four operations share this signature so that one loop can drive them; each lambda
		// uses the string of its own width and ignores the other.
		void (*m_Print)(const char *pszNarrow, const wchar_t *pwszWide);
	};
	const Case cases[] = {
		{"narrow print", [](const char *pszNarrow, const wchar_t *) { g_pCenterPrint->Print(pszNarrow); }},
		{"wide print", [](const char *, const wchar_t *pwszWide) { g_pCenterPrint->Print(pwszWide); }},
		{"narrow colour print",
		 [](const char *pszNarrow, const wchar_t *) { g_pCenterPrint->ColorPrint(9, 9, 9, 9, pszNarrow); }},
		{"wide colour print",
		 [](const char *, const wchar_t *pwszWide) { g_pCenterPrint->ColorPrint(9, 9, 9, 9, pwszWide); }},
	};
	for (const Case &c : cases)
	{
		c.m_Print("first", L"first");
		RunTicks(1);
		EXPECT_TRUE(Label()->IsVisible()) << c.m_pszWhat;
		EXPECT_EQ(LabelText(*Label()), L"first") << c.m_pszWhat;
		// The second print comes 1.6 seconds after the first. The check 8 ticks later is at 2.4
		// seconds from the first but 0.8 from the second; 13 more ticks make it 2.1 from the
		// second, when the label must be gone.
		RunTicks(15);
		c.m_Print("second", L"second");
		// No tick has run since the print: the text changes at once, while showing and hiding wait
		// for a tick.
		EXPECT_EQ(LabelText(*Label()), L"second") << c.m_pszWhat;
		// Two seconds from the first print have gone; the second keeps it up.
		RunTicks(8);
		EXPECT_TRUE(Label()->IsVisible()) << c.m_pszWhat;
		RunTicks(13);
		EXPECT_FALSE(Label()->IsVisible()) << c.m_pszWhat;
	}
}

TEST_F(CenterPrintTest, ClearHidesTheTextAtTheNextTick)
{
	g_pCenterPrint->Print("shown");
	RunTicks(1);
	ASSERT_TRUE(Label()->IsVisible());
	g_pCenterPrint->Clear();
	// Clear leaves the label up until the next tick, so the caller sees no change yet.
	EXPECT_TRUE(Label()->IsVisible());
	RunTicks(1);
	EXPECT_FALSE(Label()->IsVisible());
}

TEST_F(CenterPrintTest, WithACenterTimeOfZeroAPrintNeverShows)
{
	scr_centertime.SetValue(0);
	g_pCenterPrint->Print("never");
	for (int i = 0; i < 5; ++i)
	{
		// Checked after every tick, so that a label that flashes up for a single frame is caught
		// too.
		RunTicks(1);
		EXPECT_FALSE(Label()->IsVisible()) << "tick " << i;
	}
}

TEST_F(CenterPrintTest, TheLoadingImageHidesAShownText)
{
	g_pCenterPrint->Print("loading");
	m_Engine.m_bDrawingLoadingImage = true;
	RunTicks(1);
	EXPECT_FALSE(Label()->IsVisible());
	// Only 0.1 seconds of the print's time have gone, so the label comes up without a new print.
	m_Engine.m_bDrawingLoadingImage = false;
	RunTicks(1);
	EXPECT_TRUE(Label()->IsVisible());
}

TEST_F(CenterPrintTest, PrintsAreWhiteAndColourPrintsTakeTheirColour)
{
	struct Case
	{
		const char *m_pszWhat;
		void (*m_Print)();
		Color m_Expected;
	};
	const Case cases[] = {
		{"narrow print", [] { g_pCenterPrint->Print("a"); }, Color(255, 255, 255, 255)},
		{"wide print", [] { g_pCenterPrint->Print(L"a"); }, Color(255, 255, 255, 255)},
		{"narrow colour print", [] { g_pCenterPrint->ColorPrint(10, 20, 30, 40, "a"); }, Color(10, 20, 30, 40)},
		{"wide colour print", [] { g_pCenterPrint->ColorPrint(50, 60, 70, 80, L"a"); }, Color(50, 60, 70, 80)},
	};
	// The first print comes before the scheme: the label keeps the colour
	// given to it over the scheme's text colour.
	for (const Case &c : cases)
	{
		// A colour that no case expects, so a print that failed to set its own would show up here.
		g_pCenterPrint->SetTextColor(1, 2, 3, 4);
		c.m_Print();
		RunTicks(1);
		EXPECT_EQ(Label()->GetFgColor(), c.m_Expected) << c.m_pszWhat;
	}
}

TEST_F(CenterPrintTest, CreateReplacesTheLabelAndDestroyRemovesIt)
{
	g_pCenterPrint->Create(Root());
	EXPECT_NE(Label(), nullptr);
	// SetUp already made a label on this root. No frame runs between, so the old one must leave
	// its parent during Create itself.
	EXPECT_EQ(ChildrenNamed(Root(), "CCenterStringLabel").size(), 1u);
	// TearDown calls Destroy again, so a second call has to be harmless.
	g_pCenterPrint->Destroy();
	EXPECT_EQ(Label(), nullptr);
	EXPECT_TRUE(ChildrenNamed(Root(), "CCenterStringLabel").empty());
	// Without a label every operation does nothing.
	g_pCenterPrint->Print("nothing");
	g_pCenterPrint->ColorPrint(1, 2, 3, 4, L"nothing");
	g_pCenterPrint->SetTextColor(1, 2, 3, 4);
	g_pCenterPrint->Clear();
	EXPECT_EQ(Label(), nullptr);
}

TEST_F(CenterPrintTest, TheEngineFindsTheOneCentrePrintByItsName)
{
	const InterfaceFactory factory = GetOwnFactory();
	// Starts as a failure, so the check below proves that the factory wrote the result.
	int nResult = INTERFACE_FAILED;
	EXPECT_EQ(factory(QCENTERPRINT_INTERFACE_VERSION, &nResult), static_cast<void *>(g_pCenterPrint));
	EXPECT_EQ(nResult, INTERFACE_OK);
	// The result pointer is optional: a null one still gets the interface.
	EXPECT_EQ(factory(QCENTERPRINT_INTERFACE_VERSION, nullptr), static_cast<void *>(g_pCenterPrint));
}
// Callers built separately reach these methods by their position in the virtual table, so
// reordering or inserting a virtual method in ICenterPrint breaks them. The casts on Print and
// ColorPrint pick one overload by its signature.
TEST(CenterPrintSlotsTest, TheEngineFindsEachOperationAtItsPlace)
{
	using shadersidetest::SlotOf;
	const struct
	{
		const char *pszName;
		int nSlot;
		int nExpected;
	} rows[] = {
		{"SetTextColor", SlotOf(&ICenterPrint::SetTextColor), 0},
		{"Print narrow", SlotOf(static_cast<void (ICenterPrint::*)(const char *)>(&ICenterPrint::Print)), 1},
		{"Print wide", SlotOf(static_cast<void (ICenterPrint::*)(const wchar_t *)>(&ICenterPrint::Print)), 2},
		{"ColorPrint narrow",
		 SlotOf(static_cast<void (ICenterPrint::*)(int, int, int, int, const char *)>(&ICenterPrint::ColorPrint)), 3},
		{"ColorPrint wide",
		 SlotOf(static_cast<void (ICenterPrint::*)(int, int, int, int, const wchar_t *)>(&ICenterPrint::ColorPrint)),
		 4},
		{"Clear", SlotOf(&ICenterPrint::Clear), 5},
		{"Create", SlotOf(&ICenterPrint::Create), 6},
		{"Destroy", SlotOf(&ICenterPrint::Destroy), 7},
	};
	for (const auto &row : rows)
		EXPECT_EQ(row.nSlot, row.nExpected) << row.pszName;
}
} // namespace
} // namespace panelservicestest
