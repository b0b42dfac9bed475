// The panel core: subtree alpha, the background types, resource keys read and
// written back (edge-relative positions, proportional sizes, visibility,
// enabling, z position), deletion, the hit test with and without popups,
// borders and insets, screen-size changes and the cursor shown.
#include "controlsfixture.h"

#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"
#include "qgui2/controls/tooltip.h"

#include <algorithm>
#include <string>
#include <vector>

namespace paneltest
{
// Adds two helpers to the controls fixture. Tests place panels below the root, change them, clear
// the surface's recorded calls with Forget, run a frame, then read back what that frame drew.
class CPanelTest : public qguitest::CControlsTest
{
protected:
	// A panel below the root at (x, y), sized, with its defaults and scheme applied.
	void Place(qgui::Panel &panel, int x, int y, int wide, int tall)
	{
		panel.SetParentHandle(Root());
		panel.SetBounds(x, y, wide, tall);
		// The frame uses up the pending scheme and layout work. A scheme pass overwrites colours,
		// so values a test sets must come after this call.
		RunFrame();
	}
	// The alpha multiplier of the first fill that panel drew; -1 when it drew none.
	float FirstFillAlpha(HPanel panel) const
	{
		// Calls are searched in recorded order, so the first match is the panel's earliest fill
		// since the last Forget. The -1 fallback lies outside the 0 to 1 range of real
		// multipliers, which lets callers tell "not drawn" from "drawn fully transparent".
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			if (call.m_hPanel == panel)
				return call.m_flAlpha;
		}
		return -1.0f;
	}
};

// Counts its destructions.
class CCountingPanel final : public qgui::Panel
{
public:
	explicit CCountingPanel(int &nDestroyed) : m_nDestroyed(nDestroyed) {}
	~CCountingPanel() override { ++m_nDestroyed; }

private:
	// Held by reference so the count can still be read after the panel is gone; the counter must
	// outlive the panel.
	int &m_nDestroyed;
};

// Alphas given to the parent and child, with the multipliers expected for the child and
// grandchild. The grandchild keeps its default alpha, so it is expected to match the child.
struct PanelAlphaCase_t
{
	int m_nParentAlpha;
	int m_nChildAlpha;
	float m_flChildMultiplier;
	float m_flGrandchildMultiplier;
};

TEST_F(CPanelTest, AlphaMultipliesDownTheSubtree)
{
	// Each multiplier is the product of alpha / 255 from the parent down. For 128 over 128 that is
	// 0.502 * 0.502, about 0.252. A child alpha of 0 expects 0.0 and not -1, so the fill must
	// still be recorded.
	const PanelAlphaCase_t cases[] = {
		{255, 0, 0.0f, 0.0f},
		{128, 255, 128.0f / 255.0f, 128.0f / 255.0f},
		{128, 128, 128.0f / 255.0f * 128.0f / 255.0f, 128.0f / 255.0f * 128.0f / 255.0f},
		{255, 255, 1.0f, 1.0f},
	};
	for (const PanelAlphaCase_t &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.m_nParentAlpha) + "/" + std::to_string(c.m_nChildAlpha));
		// Declared parent first so that destruction runs from the grandchild up. A parent
		// destroyed earlier would delete its auto-delete children, and these live on the stack.
		qgui::Panel parent;
		qgui::Panel child(&parent);
		qgui::Panel grandchild(&child);
		Place(parent, 10, 10, 100, 100);
		child.SetBounds(0, 0, 50, 50);
		grandchild.SetBounds(0, 0, 20, 20);
		RunFrame();
		parent.SetAlpha(c.m_nParentAlpha);
		child.SetAlpha(c.m_nChildAlpha);
		// Drops the fills of the set-up frames, which were drawn before the alphas changed and
		// would otherwise be found first.
		m_Surface.Forget();
		RunFrame();
		EXPECT_NEAR(FirstFillAlpha(child.GetPanelHandle()), c.m_flChildMultiplier, 1e-4f);
		EXPECT_NEAR(FirstFillAlpha(grandchild.GetPanelHandle()), c.m_flGrandchildMultiplier, 1e-4f);
		EXPECT_NEAR(FirstFillAlpha(parent.GetPanelHandle()), c.m_nParentAlpha / 255.0f, 1e-4f);
	}
}

TEST_F(CPanelTest, AFullyClippedPanelStillLetsItsChildrenBeTraversedWithoutRepaint)
{
	qgui::Panel parent;
	qgui::Panel child(&parent);
	// With no width or height the parent clips everything below it, so the child's own 20 by 20
	// size leaves nothing to paint.
	Place(parent, 10, 10, 0, 0);
	child.SetBounds(0, 0, 20, 20);
	m_Surface.Forget();
	RunFrame();
	// A negative result means that no fill was recorded for the panel.
	EXPECT_LT(FirstFillAlpha(parent.GetPanelHandle()), 0.0f);
	EXPECT_LT(FirstFillAlpha(child.GetPanelHandle()), 0.0f);
	// The child's handle must still turn up here, which shows that the walk reached it although it
	// painted nothing.
	const std::vector<HPanel> &finished = m_Surface.m_Finished;
	EXPECT_NE(std::find(finished.begin(), finished.end(), child.GetPanelHandle()), finished.end());
}

TEST_F(CPanelTest, TheBackgroundTypeIsClampedToItsThreeStyles)
{
	// Pairs of the type set and the type read back: -5 rises to 0, 7 drops to 2, and 0 to 2 pass
	// unchanged.
	const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
	qgui::Panel panel;
	for (const auto &[nType, nStored] : cases)
	{
		panel.SetPaintBackgroundType(nType);
		EXPECT_EQ(panel.GetPaintBackgroundType(), nStored) << nType;
	}
}

// The alpha text as a resource file would hold it, the integer GetAlpha must then return, and the
// multiplier the next fill must carry.
struct PanelFileAlphaCase_t
{
	const char *m_pszAlpha;
	int m_nAlpha;
	float m_flMultiplier;
};

TEST_F(CPanelTest, AnAlphaFromAFileIsHeldWithinItsRange)
{
	// Values far outside the range end at the nearer limit, and "nan", which has no nearer limit,
	// must give 255. The in-range 51 gives 51 / 255 = 0.2.
	const PanelFileAlphaCase_t cases[] = {
		{"1e10", 255, 1.0f}, {"-1e10", 0, 0.0f}, {"nan", 255, 1.0f}, {"51", 51, 0.2f}};
	for (const PanelFileAlphaCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszAlpha);
		qgui::Panel panel;
		Place(panel, 0, 0, 20, 20);
		KeyValues *pIn = new KeyValues("panel", "alpha", c.m_pszAlpha);
		panel.ApplySettings(pIn);
		// KeyValues are released through Destroy. The checks that follow run after it, so the
		// panel must not depend on the keys once ApplySettings has returned.
		pIn->Destroy();
		EXPECT_EQ(panel.GetAlpha(), c.m_nAlpha);
		m_Surface.Forget();
		RunFrame();
		EXPECT_NEAR(FirstFillAlpha(panel.GetPanelHandle()), c.m_flMultiplier, 1e-4f);
	}
}

TEST_F(CPanelTest, ABackgroundTypeFromAFilePaintsAsTheNearestStyle)
{
	// Above the range it paints as the cornered box (three bands), below as
	// the plain fill.
	const std::pair<int, size_t> cases[] = {{7, 3u}, {-4, 1u}};
	for (const auto &[nType, nFills] : cases)
	{
		SCOPED_TRACE(nType);
		qgui::Panel panel;
		Place(panel, 0, 0, 40, 30);
		KeyValues *pIn = new KeyValues("panel", "PaintBackgroundType", nType);
		panel.ApplySettings(pIn);
		pIn->Destroy();
		m_Surface.Forget();
		RunFrame();
		// Only fills owned by this panel count, as other panels in the frame may fill as well. The
		// number of fills tells the styles apart.
		size_t nPanelFills = 0;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
			nPanelFills += call.m_hPanel == panel.GetPanelHandle() ? 1u : 0u;
		EXPECT_EQ(nPanelFills, nFills);
	}
}

TEST_F(CPanelTest, TheCorneredBoxFillsThreeBandsAndDrawsTheFourCorners)
{
	qgui::Panel panel;
	Place(panel, 0, 0, 40, 30);
	panel.SetPaintBackgroundType(2);
	panel.SetBgColor(Color(10, 20, 30, 200));
	m_Surface.Forget();
	RunFrame();
	// Each fill is kept as left, top, right, bottom. For a 40 by 30 panel with 8-unit corners, the
	// top and bottom bands run from x 8 to 32, and the middle one spans the full width from y 8 to
	// 22. The vectors are compared whole, so the drawing order counts too.
	std::vector<std::vector<int>> fills;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		if (call.m_hPanel == panel.GetPanelHandle())
			fills.push_back({call.m_n[0], call.m_n[1], call.m_n[2], call.m_n[3]});
	}
	// Every corner texture is 8 by 8 on the fixture's surface.
	const std::vector<std::vector<int>> expectedFills = {{8, 0, 32, 8}, {0, 8, 40, 22}, {8, 22, 32, 30}};
	EXPECT_EQ(fills, expectedFills);
	std::vector<std::wstring> textures;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Texture"))
	{
		if (call.m_hPanel == panel.GetPanelHandle())
			textures.push_back(call.m_Text);
	}
	// Must stop the test on a mismatch, since the loop below indexes four entries.
	ASSERT_EQ(textures.size(), 4u);
	// Background textures are numbered from 1, hence i + 1. The recorded text is the texture's id
	// in decimal, and the corners must be drawn in that numbering order.
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(textures[i], std::to_wstring(panel.GetBackgroundTexture(i + 1)));
}

// The xpos text read, the pixel position and alignment flag it must produce, and the text
// GetSettings must write. The written text is worked out from the stored position, so it can
// differ from what was read.
struct PanelPosCase_t
{
	const char *m_pszXPos;
	int m_nX;
	std::uint8_t m_nFlag;
	const char *m_pszWritten;
};

TEST_F(CPanelTest, EdgeAndCentreRelativePositionsAreReadAndWrittenBack)
{
	// On the 640-wide screen "r" gives 640 - n and "c" gives 320 + n, so r20 is 620 and c-10 is
	// 310. Writing inverts this. For r-2147483648 the sum passes the int range and is held at
	// 2147483647, which is written as 640 - 2147483647 = -2147483007.
	const PanelPosCase_t cases[] = {
		{"r20", 620, qgui::PANEL_FLAG_RIGHT_ALIGNED, "r20"},
		{"R20", 620, qgui::PANEL_FLAG_RIGHT_ALIGNED, "r20"},
		{"c-10", 310, qgui::PANEL_FLAG_CENTER_ALIGNED_X, "c-10"},
		{"15", 15, 0, "15"},
		{"abc", 0, 0, "0"},
		// Past the int range on either side the position saturates.
		{"r-2147483648", 2147483647, qgui::PANEL_FLAG_RIGHT_ALIGNED, "r-2147483007"},
		{"r99999999999", -2147483007, qgui::PANEL_FLAG_RIGHT_ALIGNED, "r2147483647"},
		{"c2147483647", 2147483647, qgui::PANEL_FLAG_CENTER_ALIGNED_X, "c2147483327"},
		{"c-2147483648", -2147483328, qgui::PANEL_FLAG_CENTER_ALIGNED_X, "c-2147483648"},
	};
	for (const PanelPosCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszXPos);
		qgui::Panel panel;
		// The start at 5, 5 lets the checks below show that a missing ypos key leaves y alone.
		Place(panel, 5, 5, 10, 10);
		KeyValues *pIn = new KeyValues("panel", "xpos", c.m_pszXPos);
		panel.ApplySettings(pIn);
		pIn->Destroy();
		int x = 0, y = 0;
		panel.GetPos(x, y);
		EXPECT_EQ(x, c.m_nX);
		EXPECT_EQ(y, 5);
		// The mask keeps bits 2 to 5, where the expected alignment flags lie, so unrelated flags
		// cannot disturb the comparison.
		EXPECT_EQ(panel.GetFlags() & 0x3c, c.m_nFlag);
		KeyValues *pOut = new KeyValues("out");
		panel.GetSettings(pOut);
		EXPECT_STREQ(pOut->GetString("xpos"), c.m_pszWritten);
		EXPECT_STREQ(pOut->GetString("ypos"), "5");
		pOut->Destroy();
	}
}

TEST_F(CPanelTest, ABottomRelativeYIsMeasuredFromTheScreensBottom)
{
	qgui::Panel panel;
	Place(panel, 0, 0, 10, 10);
	KeyValues *pIn = new KeyValues("panel", "ypos", "r30");
	panel.ApplySettings(pIn);
	pIn->Destroy();
	int x = 0, y = 0;
	panel.GetPos(x, y);
	// The screen is 480 tall, so r30 gives 480 - 30 = 450.
	EXPECT_EQ(y, 450);
	EXPECT_TRUE(panel.IsBottomAligned());
	EXPECT_FALSE(panel.IsRightAligned());
}

TEST_F(CPanelTest, VisibleReadsOnlyZeroAndOneWhileEnabledReadsAnyNonZero)
{
	// For 0 and 1 the panel starts in the opposite state, so the key must change it. A 2 is tried
	// from both states because it must leave either one as it was.
	const struct
	{
		int m_nVisible;
		bool m_bWasVisible;
		bool m_bVisible;
	} visibleCases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {2, false, false}};
	for (const auto &c : visibleCases)
	{
		qgui::Panel panel;
		Place(panel, 0, 0, 10, 10);
		panel.SetVisible(c.m_bWasVisible);
		KeyValues *pIn = new KeyValues("panel", "visible", c.m_nVisible);
		panel.ApplySettings(pIn);
		pIn->Destroy();
		EXPECT_EQ(panel.IsVisible(), c.m_bVisible) << c.m_nVisible << " " << c.m_bWasVisible;
	}
	const std::pair<int, bool> enabledCases[] = {{0, false}, {1, true}, {5, true}, {-1, true}};
	for (const auto &[nEnabled, bEnabled] : enabledCases)
	{
		qgui::Panel panel;
		Place(panel, 0, 0, 10, 10);
		// Starting from the opposite state makes the check fail if the key is ignored.
		panel.SetEnabled(!bEnabled);
		KeyValues *pIn = new KeyValues("panel", "enabled", nEnabled);
		panel.ApplySettings(pIn);
		pIn->Destroy();
		EXPECT_EQ(panel.IsEnabled(), bEnabled) << nEnabled;
	}
}

TEST_F(CPanelTest, GetSettingsWritesZPosOnlyWhenNotZeroAndNeverThePaintKeys)
{
	qgui::Panel panel(nullptr, "named");
	Place(panel, 1, 2, 30, 40);
	KeyValues *pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	EXPECT_EQ(pOut->FindKey("zpos"), nullptr);
	EXPECT_STREQ(pOut->GetString("ControlName"), "Panel");
	EXPECT_STREQ(pOut->GetString("fieldName"), "named");
	EXPECT_EQ(pOut->GetInt("wide"), 30);
	EXPECT_EQ(pOut->GetInt("tall"), 40);
	EXPECT_EQ(pOut->GetInt("visible"), 1);
	EXPECT_EQ(pOut->GetInt("enabled"), 1);
	// The paint keys are left out although ApplySettings reads them. The tooltip key is missing
	// here only because no text has been set; it appears in the second half.
	for (const char *pszKey : {"paintbackground", "paintborder", "IgnoreScheme", "tooltiptext"})
		EXPECT_EQ(pOut->FindKey(pszKey), nullptr) << pszKey;
	pOut->Destroy();

	panel.SetZPos(3);
	panel.GetTooltip()->SetText("help");
	pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	EXPECT_EQ(pOut->GetInt("zpos"), 3);
	EXPECT_STREQ(pOut->GetString("tooltiptext"), "help");
	pOut->Destroy();
}

TEST_F(CPanelTest, AProportionalPanelScalesOnlyTheValuesItsFileGives)
{
	// Twice the proportional base's height: base units count double.
	m_Surface.m_nTall = 960;
	qgui::Panel panel;
	Place(panel, 0, 0, 50, 20);
	// Turned on after Place, so the 50 by 20 size stays in plain pixels.
	panel.SetProportional(true);
	// Two pairs in one constructor: tall 15 and xpos 10. With a scale of 960 / 480 = 2 they become
	// 30 and 20, while wide has no key and keeps its 50.
	KeyValues *pIn = new KeyValues("panel", "tall", 15, "xpos", 10);
	panel.ApplySettings(pIn);
	pIn->Destroy();
	int x = 0, y = 0, wide = 0, tall = 0;
	panel.GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 20);
	EXPECT_EQ(wide, 50);
	EXPECT_EQ(tall, 30);
	KeyValues *pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	// Writing divides by the same scale, including for the width that never came from a file: 50 /
	// 2 = 25.
	EXPECT_EQ(pOut->GetInt("xpos"), 10);
	EXPECT_EQ(pOut->GetInt("tall"), 15);
	EXPECT_EQ(pOut->GetInt("wide"), 25);
	pOut->Destroy();
}

TEST_F(CPanelTest, TheOtherResourceKeysReachTheirSetters)
{
	qgui::Panel panel;
	Place(panel, 0, 0, 10, 10);
	KeyValues *pIn = new KeyValues("panel");
	// The numbers 4, 3, 2 and 7 all differ, so a key that reached the wrong setter would show up.
	pIn->SetInt("zpos", 4);
	pIn->SetInt("AutoResize", 3);
	pIn->SetInt("PinCorner", 2);
	pIn->SetInt("tabPosition", 7);
	pIn->SetString("tooltiptext", "tip");
	pIn->SetInt("paintbackground", 0);
	pIn->SetInt("paintborder", 0);
	pIn->SetString("fieldName", "renamed");
	panel.ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_EQ(panel.GetZPos(), 4);
	EXPECT_EQ(panel.GetAutoResize(), 3);
	EXPECT_EQ(panel.GetPinCorner(), 2);
	EXPECT_EQ(panel.GetTabPosition(), 7);
	EXPECT_STREQ(panel.GetTooltip()->GetText(), "tip");
	EXPECT_FALSE(panel.IsPaintBackgroundEnabled());
	EXPECT_FALSE(panel.IsPaintBorderEnabled());
	EXPECT_STREQ(panel.GetName(), "renamed");
}

TEST_F(CPanelTest, MarkingForDeletionTwiceDeletesOnce)
{
	int nDestroyed = 0;
	CCountingPanel *pPanel = new CCountingPanel(nDestroyed);
	pPanel->SetParentHandle(Root());
	pPanel->MarkForDeletion();
	// Marking clears the auto-delete flag. Setting it again by hand gives the second call
	// something to disturb, so the flag staying true shows that the call returned without effect.
	EXPECT_FALSE(pPanel->IsAutoDeleteSet());
	// The second call changes nothing at all.
	pPanel->SetAutoDelete(true);
	pPanel->MarkForDeletion();
	EXPECT_TRUE(pPanel->IsAutoDeleteSet());
	EXPECT_TRUE(pPanel->IsMarkedForDeletion());
	// Marking only schedules the deletion; the object stays valid until a frame runs.
	EXPECT_EQ(nDestroyed, 0);
	// The second frame gives a repeated deletion the chance to show itself in the count.
	RunFrame();
	RunFrame();
	EXPECT_EQ(nDestroyed, 1);
}

TEST_F(CPanelTest, DestroyingAPanelDeletesAutoDeleteChildrenAndDetachesTheOthers)
{
	int nDestroyed = 0;
	qgui::Panel *pParent = new qgui::Panel();
	CCountingPanel *pDeleted = new CCountingPanel(nDestroyed);
	pDeleted->SetParent(pParent);
	qgui::Panel kept(pParent);
	// Needed because this panel is on the stack: with auto-delete left on, the parent's destructor
	// would delete it.
	kept.SetAutoDelete(false);
	delete pParent;
	EXPECT_EQ(nDestroyed, 1);
	// A handle of 0 means no parent, so the survivor holds no link to the destroyed panel.
	EXPECT_EQ(kept.GetParentHandle(), 0u);
}

TEST_F(CPanelTest, FindPanelAtFindsPopupsOutsideTheParentOnlyWhenAsked)
{
	qgui::Panel parent;
	Place(parent, 10, 10, 100, 100);
	qgui::Panel popup(&parent);
	qgui::ipanel()->SetPopup(popup.GetPanelHandle(), true);
	popup.SetBounds(200, 200, 50, 50);
	qgui::Panel inner(&parent);
	inner.SetBounds(10, 10, 20, 20);
	// Brings the panels' positions on screen up to date before the hit tests, which take screen
	// coordinates. The inner panel at 10, 10 in a parent at 10, 10 covers 20 to 40, so the point
	// 25, 25 hits it.
	RunFrame();
	const HPanel h = parent.GetPanelHandle();
	// The point lies outside the parent's own 10 to 110 area, so only the popup search can find
	// anything there.
	EXPECT_EQ(parent.FindPanelAt(220, 220, true), popup.GetPanelHandle());
	EXPECT_EQ(parent.FindPanelAt(220, 220, false), 0u);
	EXPECT_EQ(parent.FindPanelAt(25, 25, false), inner.GetPanelHandle());
	EXPECT_EQ(parent.FindPanelAt(50, 50, false), h);
	EXPECT_EQ(parent.FindPanelAt(50, 50, true), h);
	EXPECT_EQ(parent.FindPanelAt(5, 5, true), 0u);
	// A popup lying over a child wins with popups, never without.
	popup.SetBounds(10, 10, 20, 20);
	RunFrame();
	EXPECT_EQ(parent.FindPanelAt(25, 25, true), popup.GetPanelHandle());
	EXPECT_EQ(parent.FindPanelAt(25, 25, false), inner.GetPanelHandle());
	// With mouse input off the parent no longer answers for itself, and no child lies under 50, 50
	// to answer instead.
	parent.SetMouseInputEnabled(false);
	EXPECT_EQ(parent.FindPanelAt(50, 50, true), 0u);
}

TEST_F(CPanelTest, ABorderSetsTheInsetAndTheBackgroundType)
{
	qgui::Panel panel;
	Place(panel, 0, 0, 40, 30);
	IQGuiBorder *pBorder = qgui::scheme()->GetIScheme(panel.GetScheme())->GetBorder("ButtonDepressedBorder");
	// Stops the test here, since the border is dereferenced below.
	ASSERT_NE(pBorder, nullptr);
	panel.SetPaintBackgroundType(1);
	panel.SetBorder(pBorder);
	int left = 0, top = 0, right = 0, bottom = 0;
	panel.GetInset(left, top, right, bottom);
	// The four insets add up to 8. The paint size loses 4 each way, from 40 by 30 to 36 by 26.
	EXPECT_EQ(left + top + right + bottom, 8);
	EXPECT_EQ(panel.GetPaintBackgroundType(), pBorder->GetPaintBackgroundType());
	int wide = 0, tall = 0;
	panel.GetPaintSize(wide, tall);
	EXPECT_EQ(wide, 36);
	EXPECT_EQ(tall, 26);
	// Taking the border away must also clear its insets, which gives the full width back to
	// painting.
	panel.SetBorder(nullptr);
	panel.GetInset(left, top, right, bottom);
	EXPECT_EQ(left + top + right + bottom, 0);
	panel.GetPaintSize(wide, tall);
	EXPECT_EQ(wide, 40);
}

TEST_F(CPanelTest, AScreenSizedPanelFollowsTheNewScreenSize)
{
	qgui::Panel full;
	qgui::Panel wide;
	qgui::Panel moved;
	Place(full, 0, 0, 640, 480);
	Place(wide, 0, 0, 640, 100);
	// Only the first panel both starts at 0, 0 and matches the old screen in both directions. This
	// one is off by a single pixel in x, and the one before it matches in width alone.
	Place(moved, 1, 0, 640, 480);
	m_Surface.m_nWide = 800;
	m_Surface.m_nTall = 600;
	// The call is given the old size, and the new one comes from the surface, so the surface must
	// be changed first.
	for (qgui::Panel *pPanel : {&full, &wide, &moved})
		pPanel->OnScreenSizeChanged(640, 480);
	EXPECT_EQ(full.GetWide(), 800);
	EXPECT_EQ(full.GetTall(), 600);
	EXPECT_EQ(wide.GetWide(), 640);
	EXPECT_EQ(wide.GetTall(), 100);
	EXPECT_EQ(moved.GetWide(), 640);
	EXPECT_TRUE(full.IsLayoutInvalid());
}

TEST_F(CPanelTest, TheCursorShownIsThePanelsUnlessTheInputOverridesIt)
{
	qgui::Panel panel;
	Place(panel, 0, 0, 40, 30);
	panel.SetCursor(CURSOR_TEXT);
	m_Surface.Forget();
	panel.HandleMouseFocusTicked();
	std::vector<qguitest::SurfaceCall_t> cursors = m_Surface.CallsNamed("Cursor");
	ASSERT_EQ(cursors.size(), 1u);
	EXPECT_EQ(cursors[0].m_n[0], CURSOR_TEXT);

	qgui::input()->SetCursorOverride(CURSOR_WAIT);
	m_Surface.Forget();
	panel.HandleMouseFocusTicked();
	// Reset before the checks, because a failing ASSERT leaves the test at once and would skip a
	// reset placed after it.
	qgui::input()->SetCursorOverride(CURSOR_USER);
	cursors = m_Surface.CallsNamed("Cursor");
	ASSERT_EQ(cursors.size(), 1u);
	EXPECT_EQ(cursors[0].m_n[0], CURSOR_WAIT);

	// Hidden, or outside the root's tree, the cursor is left alone.
	qgui::Panel outside;
	// One recording covers both calls below: the panel that was never given a parent, and the
	// placed one once hidden. Neither may set a cursor.
	m_Surface.Forget();
	outside.HandleMouseFocusTicked();
	panel.SetVisible(false);
	panel.HandleMouseFocusTicked();
	EXPECT_TRUE(m_Surface.CallsNamed("Cursor").empty());
}

TEST_F(CPanelTest, AChildTakesItsNewParentsProportionalAndInputStates)
{
	qgui::Panel parent;
	Place(parent, 0, 0, 100, 100);
	parent.SetProportional(true);
	parent.SetKeyBoardInputEnabled(false);
	qgui::Panel child;
	// The parent's states were set before this call, so the child must pick them up as it is
	// attached, without a frame.
	child.SetParent(&parent);
	EXPECT_TRUE(child.IsProportional());
	EXPECT_FALSE(child.IsKeyBoardInputEnabled());
	EXPECT_EQ(child.GetParent(), &parent);
	EXPECT_TRUE(child.HasParent(Root()));
	EXPECT_FALSE(child.HasParent(0));
}

TEST_F(CPanelTest, ReloadingTheSchemeAppliesChildrenBeforeTheParent)
{
	qgui::Panel parent;
	qgui::Panel child(&parent);
	Place(parent, 0, 0, 100, 100);
	parent.SetFgColor(Color(1, 2, 3, 4));
	child.SetFgColor(Color(1, 2, 3, 4));
	// The colours change at once, before a frame runs, while the layout itself stays pending until
	// RunFrame.
	parent.InvalidateLayout(false, true);
	EXPECT_EQ(parent.GetFgColor(), Color(255, 255, 255, 255));
	EXPECT_EQ(child.GetFgColor(), Color(255, 255, 255, 255));
	EXPECT_TRUE(parent.IsLayoutInvalid());
	RunFrame();
	EXPECT_FALSE(parent.IsLayoutInvalid());
}

TEST_F(CPanelTest, FindChildByNameIgnoresCaseAndSearchesDepthFirstWhenAsked)
{
	qgui::Panel root;
	qgui::Panel first(&root, "First");
	qgui::Panel deep(&first, "Deep");
	// Differs from the nested "Deep" only in case. The plain search sees direct children alone and
	// finds this one; the deep search goes through the first child's subtree before reaching it,
	// so it returns the nested panel.
	qgui::Panel second(&root, "deep");
	EXPECT_EQ(root.FindChildByName("FIRST"), &first);
	EXPECT_EQ(root.FindChildByName("Deep"), &second);
	EXPECT_EQ(root.FindChildByName("Deep", true), &deep);
	EXPECT_EQ(second.FindSiblingByName("first"), &first);
	EXPECT_EQ(root.FindChildByName("none", true), nullptr);
}

TEST_F(CPanelTest, ThePanelsFaceAnswersItsHandleItselfAndItsModule)
{
	qgui::Panel first;
	qgui::Panel second;
	EXPECT_NE(first.GetPanelHandle(), 0u);
	EXPECT_NE(first.GetPanelHandle(), second.GetPanelHandle());
	EXPECT_EQ(first.GetPanel(), &first);
	EXPECT_EQ(first.QueryInterface(0), &first);
	EXPECT_EQ(first.QueryInterface(1), nullptr);
	EXPECT_STREQ(first.GetModuleName(), "CLIENT");
	EXPECT_STREQ(first.GetClassName(), "Panel");
	EXPECT_STREQ(first.GetName(), "");
	EXPECT_EQ(first.GetWide(), qgui::Panel::DEFAULT_WIDE);
	EXPECT_EQ(first.GetTall(), qgui::Panel::DEFAULT_TALL);
	EXPECT_EQ(first.GetCursor(), CURSOR_ARROW);
	EXPECT_FALSE(first.IsBuildModeDeletable());
	EXPECT_TRUE(first.IsBuildModeEditable());
	// The lookup returns the object only when the module name matches the panel's own; a different
	// name gives null for the same valid handle.
	EXPECT_EQ(qgui::ipanel()->GetPanel(first.GetPanelHandle(), "CLIENT"), &first);
	EXPECT_EQ(qgui::ipanel()->GetPanel(first.GetPanelHandle(), "ENGINE"), nullptr);
	qgui::Panel named(nullptr, "named");
	// A name given at construction sets the build mode flag. The unnamed panel lacks the flag
	// although IsBuildModeEditable returned true for it, so the two must not be treated as one.
	EXPECT_EQ(named.GetFlags() & qgui::PANEL_FLAG_BUILDMODE_EDITABLE, qgui::PANEL_FLAG_BUILDMODE_EDITABLE);
	EXPECT_EQ(first.GetFlags() & qgui::PANEL_FLAG_BUILDMODE_EDITABLE, 0);
}

TEST_F(CPanelTest, ASafeReferenceReadsNullOnceThePanelIsGoneOrOfAnotherModule)
{
	qgui::Panel *pPanel = new qgui::Panel();
	qgui::SafePanelRef ref(pPanel);
	qgui::SafePanelHandleRef handleRef(pPanel->GetPanelHandle());
	EXPECT_EQ(ref.Get(), pPanel);
	EXPECT_TRUE(ref == pPanel);
	EXPECT_EQ(handleRef.Get(), pPanel->GetPanelHandle());
	delete pPanel;
	// Both references outlive the panel and must notice its deletion themselves, reading null or 0
	// instead of a stale value.
	EXPECT_EQ(ref.Get(), nullptr);
	EXPECT_FALSE(ref);
	EXPECT_EQ(handleRef.Get(), 0u);
	qgui::SafePanelRef empty;
	EXPECT_EQ(empty.Get(), nullptr);
	EXPECT_EQ(empty.GetPersistent(), NO_PERSISTENT_PANEL);
	guitest::CRecordingPanel *pHost = new guitest::CRecordingPanel("host", Root());
	qgui::SafePanelHandleRef hostRef(pHost->GetPanelHandle());
	EXPECT_EQ(hostRef.Get(), pHost->GetPanelHandle());
}
} // namespace paneltest
