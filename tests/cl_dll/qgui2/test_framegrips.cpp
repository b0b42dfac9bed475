// The frame's grips driven through the host's input: resizing by the edges
// and corners (held at the minimum size), their cursors and the sizing
// corner's glyphs, and moving by the title bar with its snapping to the work
// area and to neighbouring popups.
#include "qgui2/controls/frame.h"

#include "framefixture.h"

#include "qgui2/controls/framegrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace framegriptest
{
using qguitest::CRecordingFrame;

// Tests here aim with screen coordinates, and a press takes hold of a grip only if the point falls
// inside that grip. For a frame at (100, 100), screen point (102, 200) is (2, 100) inside the
// frame, which is on the 5 pixel wide left grip.
class CFrameGripTest : public qguitest::CFrameTest
{
protected:
	// A left-button drag through the host's input, from one screen point to another.
	void Drag(int fromX, int fromY, int toX, int toY)
	{
		// The cursor is moved before the press so that the press lands on the panel under the new
		// point. Each event is followed by Settle(), so the frame has reacted to one before the
		// next is sent.
		GuiInput().InternalCursorMoved(fromX, fromY);
		Settle();
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		Settle();
		GuiInput().InternalCursorMoved(toX, toY);
		Settle();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		Settle();
	}
	std::vector<int> Bounds(qgui::Panel &panel)
	{
		int x = 0, y = 0, wide = 0, tall = 0;
		panel.GetBounds(x, y, wide, tall);
		return {x, y, wide, tall};
	}
	// The frame's grip (not the caption grip) at those bounds inside it.
	qgui::GripPanel *GripAt(qgui::Frame &frame, const std::vector<int> &bounds)
	{
		// Looks through the direct children and returns the first match, or null. The bounds must
		// match exactly, so a grip that is laid out one pixel off counts as missing and the
		// callers' ASSERT_NE stops the test.
		for (int i = 0; i < frame.GetChildCount(); ++i)
		{
			auto *pGrip = dynamic_cast<qgui::GripPanel *>(frame.GetChild(i));
			// A caption grip passes the first cast as well, so the second cast is what rules it
			// out.
			if (pGrip && !dynamic_cast<qgui::CaptionGripPanel *>(pGrip) && Bounds(*pGrip) == bounds)
				return pGrip;
		}
		return nullptr;
	}
};

// The eight grips of a 300 by 200 frame, with the cursor of each while the
// frame is sizeable.
struct GripPlace_t
{
	const char *m_pszName;
	// x, y, wide and tall inside the frame. The grips meet without gaps: the top one ends at 8 +
	// 284 = 292, where the top-right corner starts. The bottom one is 10 shorter and ends at 8 +
	// 274 = 282, because the bottom-right corner is 18 wide instead of 8.
	std::vector<int> m_Bounds;
	// Opposite edges share a number, and so do diagonally opposite corners.
	int m_nCursor;
};
const GripPlace_t g_GripPlaces[] = {
	{"top", {8, 0, 284, 5}, 11},		{"bottom", {8, 195, 274, 5}, 11},	{"left", {0, 8, 5, 184}, 10},
	{"right", {295, 8, 5, 174}, 10},	{"top-left", {0, 0, 8, 8}, 8},		{"top-right", {292, 0, 8, 8}, 9},
	{"bottom-left", {0, 192, 8, 8}, 9}, {"bottom-right", {282, 182, 18, 18}, 8},
};

TEST_F(CFrameGripTest, GripsLieOverTheEdgesWithResizeCursorsUntilTheFrameIsNotSizeable)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	// The second true shows that the cursors come back after the frame was fixed, not just that
	// they are right at the start.
	for (bool bSizeable : {true, false, true})
	{
		pFrame->SetSizeable(bSizeable);
		for (const GripPlace_t &place : g_GripPlaces)
		{
			SCOPED_TRACE(std::string(place.m_pszName) + (bSizeable ? " sizeable" : " fixed"));
			// Looked up by bounds again in each pass, which also proves that the grips keep their
			// places while the frame is fixed.
			qgui::GripPanel *pGrip = GripAt(*pFrame, place.m_Bounds);
			ASSERT_NE(pGrip, nullptr);
			EXPECT_EQ(pGrip->GetCursor(), bSizeable ? place.m_nCursor : 2);
		}
	}
}

TEST_F(CFrameGripTest, OnlyTheSizingCornerPaintsAndOnlyWhileSizeable)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	qgui::GripPanel *pCorner = GripAt(*pFrame, {282, 182, 18, 18});
	ASSERT_NE(pCorner, nullptr);
	for (bool bSizeable : {true, false})
	{
		SCOPED_TRACE(bSizeable ? "sizeable" : "fixed");
		pFrame->SetSizeable(bSizeable);
		// Forgotten after the switch and before the frame runs, so the calls read below belong to
		// one paint in the new state.
		m_Surface.Forget();
		RunFrame();
		std::wstring glyphs;
		std::vector<Color> colours;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			// Other panels may draw characters in the same paint, so the calls are picked by the
			// corner's handle.
			if (call.m_hPanel == pCorner->GetPanelHandle())
			{
				glyphs += call.m_Text;
				colours.push_back(call.m_Color);
			}
		}
		if (!bSizeable)
		{
			EXPECT_TRUE(glyphs.empty());
			continue;
		}
		EXPECT_EQ(glyphs, L"op") << "the shade in colour 2, then the ridges in colour 1";
		ASSERT_EQ(colours.size(), 2u);
		EXPECT_EQ(colours[0], Color(80, 80, 80, 255));
		EXPECT_EQ(colours[1], Color(120, 120, 120, 255));
		// The table includes the corner itself, which is skipped by pointer. The other seven must
		// draw no text.
		for (const GripPlace_t &place : g_GripPlaces)
		{
			qgui::GripPanel *pGrip = GripAt(*pFrame, place.m_Bounds);
			ASSERT_NE(pGrip, nullptr) << place.m_pszName;
			if (pGrip != pCorner)
			{
				EXPECT_TRUE(m_Surface.TextDrawnBy(pGrip->GetPanelHandle()).empty()) << place.m_pszName;
			}
		}
	}
}

TEST_F(CFrameGripTest, DraggingAGripResizesAndTheOppositeEdgeStaysAtTheMinimumSize)
{
	// The drag starts at screen point m_nFrom and moves by m_nBy. m_Bounds is the x, y, wide and
	// tall expected afterwards.
	struct ResizeCase_t
	{
		const char *m_pszWhat;
		int m_nFrom[2];
		int m_nBy[2];
		std::vector<int> m_Bounds;
	};
	// A 300 by 200 frame at (100, 100); its minimum size is 128 by 66.
	const ResizeCase_t cases[] = {
		{"left, inwards", {102, 200}, {20, 0}, {120, 100, 280, 200}},
		{"left, past the minimum", {102, 200}, {250, 0}, {272, 100, 128, 200}},
		{"left, outwards", {102, 200}, {-30, 0}, {70, 100, 330, 200}},
		{"right", {397, 200}, {30, 0}, {100, 100, 330, 200}},
		{"right, past the minimum", {397, 200}, {-250, 0}, {100, 100, 128, 200}},
		{"top", {250, 102}, {0, -20}, {100, 80, 300, 220}},
		{"top, past the minimum", {250, 102}, {0, 180}, {100, 234, 300, 66}},
		{"top-left", {103, 103}, {-10, -10}, {90, 90, 310, 210}},
		{"bottom-left, past the minimum width", {103, 296}, {200, 10}, {272, 100, 128, 210}},
		{"bottom-right", {390, 290}, {20, 10}, {100, 100, 320, 210}},
		{"bottom", {250, 297}, {0, 15}, {100, 100, 300, 215}},
	};
	// The left edge dragged in by 250 would leave a width of 50. It is held at 128, and since the
	// right edge stays at 400, x becomes 400 - 128 = 272. From the top the bottom edge stays at
	// 300, so y becomes 300 - 66 = 234. The axes are held separately: the bottom-left case stops
	// at width 128 yet still grows to height 210.
	for (const ResizeCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// A new frame for each case, so that one drag does not start from the bounds the last one
		// left.
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
		Drag(c.m_nFrom[0], c.m_nFrom[1], c.m_nFrom[0] + c.m_nBy[0], c.m_nFrom[1] + c.m_nBy[1]);
		EXPECT_EQ(Bounds(*pFrame), c.m_Bounds);
		EXPECT_EQ(GuiInput().GetMouseCapture(), 0u) << "the release ends the drag";
		EXPECT_TRUE(HasFocusInside(*pFrame)) << "pressing a grip focuses the frame";
	}
}

TEST_F(CFrameGripTest, ANonSizeableFrameIgnoresItsResizeGrips)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	pFrame->SetSizeable(false);
	// Both drags start on points that resize a sizeable frame: the left grip, then the sizing
	// corner.
	Drag(102, 200, 150, 200);
	Drag(390, 290, 420, 320);
	EXPECT_EQ(Bounds(*pFrame), std::vector<int>({100, 100, 300, 200}));
}

TEST_F(CFrameGripTest, ACursorMoveWithoutTheLeftButtonEndsTheDrag)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	// Inside the frame this is (297, 100), on the right grip that is looked up below.
	GuiInput().InternalCursorMoved(397, 200);
	Settle();
	GuiInput().InternalMousePressed(MOUSE_LEFT);
	Settle();
	qgui::GripPanel *pRight = GripAt(*pFrame, {295, 8, 5, 174});
	ASSERT_NE(pRight, nullptr);
	ASSERT_TRUE(pRight->IsDragging());
	// The release goes elsewhere: the grip sees the button up on its next move.
	GuiInput().SetMouseCapture(0);
	// Without the capture, input goes by the cursor. (20, 20) lies outside the frame, so neither
	// this move nor the release reaches the grip, and it still counts itself as dragging.
	GuiInput().InternalCursorMoved(20, 20);
	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	Settle();
	ASSERT_TRUE(pRight->IsDragging());
	// The capture is given back because (430, 200) is outside the frame too. A drag still going on
	// would widen the frame by 33 to 333, so the unchanged width shows that the grip checked the
	// button before it resized.
	GuiInput().SetMouseCapture(pRight->GetPanelHandle());
	GuiInput().InternalCursorMoved(430, 200);
	Settle();
	EXPECT_FALSE(pRight->IsDragging());
	EXPECT_EQ(Bounds(*pFrame), std::vector<int>({100, 100, 300, 200}));
}

TEST_F(CFrameGripTest, TheTitleBarMovesTheFrameAndSnapsItToTheWorkAreasEdges)
{
	struct SnapCase_t
	{
		const char *m_pszWhat;
		// Null leaves the setting out of the scheme, so the frame's own default range applies.
		const char *m_pszSnapRange;
		// x, y, wide and tall. With four zeros the expected positions are those of a 640 by 480
		// area: 640 - 200 = 440 at the right and 480 - 100 = 380 at the bottom.
		int m_nWorkspace[4];
		int m_nBy[2];
		int m_nPos[2];
	};
	// A 200 by 100 frame at (100, 100) dragged by its title bar.
	const SnapCase_t cases[] = {
		{"9 from the left edge", nullptr, {0, 0, 0, 0}, {-91, 0}, {0, 100}},
		{"10 from the left edge", nullptr, {0, 0, 0, 0}, {-90, 0}, {10, 100}},
		{"5 from the right edge", nullptr, {0, 0, 0, 0}, {335, 0}, {440, 100}},
		{"5 from the top", nullptr, {0, 0, 0, 0}, {0, -95}, {100, 0}},
		{"5 from the bottom", nullptr, {0, 0, 0, 0}, {0, 275}, {100, 380}},
		{"far from the edges", nullptr, {0, 0, 0, 0}, {50, 60}, {150, 160}},
		{"near an offset work area", nullptr, {20, 30, 600, 400}, {-75, -65}, {20, 30}},
		{"a snap range of 0", "0", {0, 0, 0, 0}, {-91, -95}, {9, 5}},
		{"a snap range of 20", "20", {0, 0, 0, 0}, {-85, 0}, {0, 100}},
	};
	// The default range ends just below 10: moved by -91 the frame is at x 9 and snaps to 0, moved
	// by -90 it is at 10 and stays. In the offset area it arrives at (25, 35), 5 from each edge,
	// and snaps to (20, 30). With a range of 20, x 15 is near enough to snap.
	for (const SnapCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The scheme is set before the frame is made, since the frame takes its snap range from
		// it.
		UseSchemeSettings(c.m_pszSnapRange ? std::string("\"Frame.AutoSnapRange\"\t\"") + c.m_pszSnapRange + "\"" : "");
		std::copy(std::begin(c.m_nWorkspace), std::end(c.m_nWorkspace), m_Surface.m_nWorkspaceBounds);
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 200, 100);
		// The press is at (50, 10) inside the frame, on the title bar.
		Drag(150, 110, 150 + c.m_nBy[0], 110 + c.m_nBy[1]);
		int x = 0, y = 0;
		pFrame->GetPos(x, y);
		EXPECT_EQ(x, c.m_nPos[0]);
		EXPECT_EQ(y, c.m_nPos[1]);
	}
	std::fill(std::begin(m_Surface.m_nWorkspaceBounds), std::end(m_Surface.m_nWorkspaceBounds), 0);
}

TEST_F(CFrameGripTest, TheTitleBarSnapsTheFrameBesideAVisibleNeighbouringPopup)
{
	struct NeighbourCase_t
	{
		const char *m_pszWhat;
		bool m_bPopup;
		bool m_bVisible;
		int m_nBy[2];
		int m_nPos[2];
	};
	// The neighbour covers x 350..450 and y 50..350; the frame is 200 by 100 at (100, 100).
	const NeighbourCase_t cases[] = {
		{"left edge to its right edge", true, true, {355, 0}, {450, 100}},
		{"right edge to its left edge", true, true, {45, 0}, {150, 100}},
		{"below it: no overlap", true, true, {355, 300}, {455, 400}},
		{"a hidden popup", true, false, {355, 0}, {455, 100}},
		{"not a popup", false, true, {355, 0}, {455, 100}},
	};
	// The first case moves the left edge to 455, 5 from the neighbour's right edge at 450. The
	// second moves the right edge to 345, 5 from the neighbour's left edge at 350, so x becomes
	// 350 - 200 = 150. In the third the frame's top is at 400, below the neighbour's bottom at
	// 350, so being near sideways does not count.
	for (const NeighbourCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		auto *pNeighbour = new guitest::CRecordingPanel("neighbour", Root(), 350, 50, 100, 300);
		GuiPanels().SetPopup(pNeighbour->GetPanelHandle(), c.m_bPopup);
		GuiPanels().SetVisible(pNeighbour->GetPanelHandle(), c.m_bVisible);
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 200, 100);
		Drag(150, 110, 150 + c.m_nBy[0], 110 + c.m_nBy[1]);
		int x = 0, y = 0;
		pFrame->GetPos(x, y);
		EXPECT_EQ(x, c.m_nPos[0]);
		EXPECT_EQ(y, c.m_nPos[1]);
		// Deleted through the panel service before the next case, which would otherwise find two
		// neighbours to snap to.
		GuiPanels().DeletePanel(pNeighbour->GetPanelHandle());
	}
}

TEST_F(CFrameGripTest, SnappingCopesWithNumbersAtTheEdgeOfTheIntRange)
{
	// A snap range beyond the long range is held to 1000: a frame 150 from the left edge snaps to it.
	UseSchemeSettings("\"Frame.AutoSnapRange\"\t\"99999999999999999999\"");
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 200, 100);
	// The drag brings the frame to (150, 160). The right edge, 290 away, is within 1000 as well,
	// but the nearer left and top edges are the ones expected.
	Drag(150, 110, 200, 170);
	EXPECT_EQ(Bounds(*pFrame), std::vector<int>({0, 0, 200, 100}));
	// The first frame goes before the second is made, so it takes no part in the neighbour check.
	pFrame.reset();

	// A popup reaching past the int range still overlaps the frame's height.
	UseSchemeSettings("");
	// The popup's bottom would be 50 + 2147483647, more than an int holds. Wrapped to a negative
	// number it would seem to lie above the frame, no overlap would be found and x would stay at
	// 455.
	auto *pNeighbour = new guitest::CRecordingPanel("neighbour", Root(), 350, 50, 100, 2147483647);
	GuiPanels().SetPopup(pNeighbour->GetPanelHandle(), true);
	pFrame = MakeFrame(100, 100, 200, 100);
	Drag(150, 110, 505, 110);
	int x = 0, y = 0;
	pFrame->GetPos(x, y);
	EXPECT_EQ(x, 450);
	EXPECT_EQ(y, 100);
	GuiPanels().DeletePanel(pNeighbour->GetPanelHandle());
}

TEST_F(CFrameGripTest, AFrameThatIsNotMoveableStaysWhereItIs)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 200, 100);
	pFrame->SetMoveable(false);
	// The same press point moves a moveable frame; here it would have gone to (200, 190).
	Drag(150, 110, 250, 200);
	EXPECT_EQ(Bounds(*pFrame), std::vector<int>({100, 100, 200, 100}));
}
} // namespace framegriptest
