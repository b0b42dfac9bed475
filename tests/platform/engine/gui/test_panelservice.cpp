// The host's panel service ("QGUI_Panel009"): positions, clipping, sizes, the
// drawing order by z position, reparenting and the calls into the panels.
#include "uiservicesfixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace panelservicetest
{
using guitest::CRecordingPanel;
using guitest::CUiServicesTest;

struct ClipRect
{
	int x0, y0, x1, y1;
	bool operator==(const ClipRect &) const = default;
};

ClipRect ClipOf(HPanel panel)
{
	ClipRect rect{};
	GuiPanels().GetClipRect(panel, rect.x0, rect.y0, rect.x1, rect.y1);
	return rect;
}

std::vector<HPanel> ChildrenOf(HPanel panel)
{
	std::vector<HPanel> children;
	for (int i = 0; i < GuiPanels().GetChildCount(panel); ++i)
		children.push_back(GuiPanels().GetChild(panel, i));
	return children;
}

TEST_F(CUiServicesTest, ChildClipIsCutByItsParentsAndAPopupOnlyByTheScreen)
{
	CRecordingPanel *pParent = new CRecordingPanel("parent", Root(), 100, 100, 50, 40);
	CRecordingPanel *pChild = new CRecordingPanel("child", pParent->GetPanelHandle(), 30, -10, 40, 30);
	CRecordingPanel *pGrandchild = new CRecordingPanel("grandchild", pChild->GetPanelHandle(), 5, 5, 100, 100);
	EXPECT_EQ(ClipOf(pParent->GetPanelHandle()), (ClipRect{100, 100, 150, 140}));
	// The child spans 130..170 x 90..120; its parent ends at 150 and starts at 100.
	EXPECT_EQ(ClipOf(pChild->GetPanelHandle()), (ClipRect{130, 100, 150, 120}));
	EXPECT_EQ(ClipOf(pGrandchild->GetPanelHandle()), (ClipRect{135, 100, 150, 120}));

	CRecordingPanel *pPopup = new CRecordingPanel("popup", pParent->GetPanelHandle(), 600, 300, 100, 100);
	GuiPanels().SetPopup(pPopup->GetPanelHandle(), true);
	int x = 0, y = 0;
	GuiPanels().GetAbsPos(pPopup->GetPanelHandle(), x, y);
	EXPECT_EQ(x, 600);
	EXPECT_EQ(y, 300);
	EXPECT_EQ(ClipOf(pPopup->GetPanelHandle()), (ClipRect{600, 300, 640, 400}));

	// Wholly outside its parent: an empty rectangle.
	GuiPanels().SetPos(pChild->GetPanelHandle(), 400, 400);
	const ClipRect gone = ClipOf(pChild->GetPanelHandle());
	EXPECT_TRUE(gone.x1 <= gone.x0 || gone.y1 <= gone.y0);
}

TEST_F(CUiServicesTest, PositionsPastTheIntRangeAreClampedNotWrapped)
{
	struct FarCase
	{
		int m_nParentX;
		int m_nChildX;
		int m_nAbsX;
		int m_nClipX;
	};
	// Sums far past the int range; the child lies wholly outside its parent, so its clip is empty.
	const FarCase cases[] = {{INT_MAX - 10, 100, INT_MAX, INT_MAX}, {INT_MIN + 10, -100, INT_MIN, INT_MIN + 10}};
	for (const FarCase &farCase : cases)
	{
		CRecordingPanel *pParent = new CRecordingPanel("far", 0, farCase.m_nParentX, 0, 1000, 100);
		const HPanel parent = pParent->GetPanelHandle();
		CRecordingPanel *pChild = new CRecordingPanel("farchild", parent, farCase.m_nChildX, 0, 50, 50);
		int x = 0, y = 0;
		GuiPanels().GetAbsPos(pChild->GetPanelHandle(), x, y);
		EXPECT_EQ(x, farCase.m_nAbsX) << farCase.m_nParentX;
		EXPECT_EQ(ClipOf(pChild->GetPanelHandle()), (ClipRect{farCase.m_nClipX, 0, farCase.m_nClipX, 50}))
			<< farCase.m_nParentX;
		delete pParent;
	}
}

TEST_F(CUiServicesTest, ChildrenAreDrawnInZOrderKeepingTheOrderOfEqualOnes)
{
	struct Case
	{
		std::vector<int> m_Zs;
		std::vector<int> m_Order;
	};
	const Case cases[] = {
		{{0, 0, 0}, {0, 1, 2}},
		{{2, 1, 0}, {2, 1, 0}},
		{{1, 0, 1, 0}, {1, 3, 0, 2}},
		{{-1, 5, 0}, {0, 2, 1}},
	};
	for (const Case &c : cases)
	{
		CRecordingPanel *pParent = new CRecordingPanel("parent", Root());
		std::vector<HPanel> made;
		for (int z : c.m_Zs)
		{
			CRecordingPanel *pChild = new CRecordingPanel("child", 0);
			GuiPanels().SetZPos(pChild->GetPanelHandle(), z);
			GuiPanels().SetParent(pChild->GetPanelHandle(), pParent->GetPanelHandle());
			made.push_back(pChild->GetPanelHandle());
		}
		std::vector<HPanel> expected;
		for (int index : c.m_Order)
			expected.push_back(made[static_cast<size_t>(index)]);
		EXPECT_EQ(ChildrenOf(pParent->GetPanelHandle()), expected) << c.m_Zs.size() << " children";
		delete pParent;
	}
}

TEST_F(CUiServicesTest, MoveToFrontAndBackStayWithinTheZOrder)
{
	CRecordingPanel *pA = new CRecordingPanel("a", Root());
	CRecordingPanel *pB = new CRecordingPanel("b", Root());
	CRecordingPanel *pTop = new CRecordingPanel("top", Root());
	GuiPanels().SetZPos(pTop->GetPanelHandle(), 1);
	const HPanel a = pA->GetPanelHandle(), b = pB->GetPanelHandle(), top = pTop->GetPanelHandle();
	EXPECT_EQ(ChildrenOf(Root()), (std::vector<HPanel>{a, b, top}));
	GuiPanels().MoveToFront(a);
	EXPECT_EQ(ChildrenOf(Root()), (std::vector<HPanel>{b, a, top}));
	GuiPanels().MoveToBack(a);
	EXPECT_EQ(ChildrenOf(Root()), (std::vector<HPanel>{a, b, top}));
	GuiPanels().SetZPos(a, 2);
	EXPECT_EQ(ChildrenOf(Root()), (std::vector<HPanel>{b, top, a}));
}

TEST_F(CUiServicesTest, SizeChangesAreToldAndKeptAboveTheMinimum)
{
	CRecordingPanel *pPanel = new CRecordingPanel("sized", Root());
	const HPanel panel = pPanel->GetPanelHandle();
	pPanel->m_SizeChanges.clear();
	GuiPanels().SetSize(panel, 30, 20);
	GuiPanels().SetSize(panel, 30, 20);
	GuiPanels().SetMinimumSize(panel, 40, 10);
	GuiPanels().SetSize(panel, 5, 50);
	const std::vector<std::pair<int, int>> changes = {{30, 20}, {40, 20}, {40, 50}};
	EXPECT_EQ(pPanel->m_SizeChanges, changes);
	int nWide = 0, nTall = 0;
	GuiPanels().GetMinimumSize(panel, nWide, nTall);
	EXPECT_EQ(nWide, 40);
	EXPECT_EQ(nTall, 10);
}

TEST_F(CUiServicesTest, ReparentingTellsTheNewParentAndNeverMakesACycle)
{
	CRecordingPanel *pUpper = new CRecordingPanel("upper", Root());
	CRecordingPanel *pLower = new CRecordingPanel("lower", pUpper->GetPanelHandle());
	CRecordingPanel *pLowest = new CRecordingPanel("lowest", pLower->GetPanelHandle());
	const HPanel upper = pUpper->GetPanelHandle(), lower = pLower->GetPanelHandle();
	const HPanel lowest = pLowest->GetPanelHandle();
	EXPECT_EQ(pUpper->m_AddedChildren, std::vector<HPanel>{lower});
	EXPECT_TRUE(GuiPanels().HasParent(lowest, Root()));
	EXPECT_TRUE(GuiPanels().HasParent(lowest, upper));
	EXPECT_FALSE(GuiPanels().HasParent(upper, lowest));
	EXPECT_FALSE(GuiPanels().HasParent(lowest, lowest));
	EXPECT_FALSE(GuiPanels().HasParent(lowest, 0));

	GuiPanels().SetParent(upper, lowest);
	GuiPanels().SetParent(upper, upper);
	EXPECT_EQ(GuiPanels().GetParent(upper), Root());
	EXPECT_TRUE(pLowest->m_AddedChildren.empty());

	GuiPanels().SetParent(lowest, upper);
	EXPECT_EQ(ChildrenOf(upper), (std::vector<HPanel>{lower, lowest}));
	EXPECT_TRUE(ChildrenOf(lower).empty());
	EXPECT_EQ(pUpper->m_AddedChildren, (std::vector<HPanel>{lower, lowest}));

	// A host panel takes its children with it.
	delete pUpper;
	EXPECT_EQ(GuiPanels().GetChildCount(Root()), 0);
}

TEST_F(CUiServicesTest, PanelObjectIsGivenOnlyToItsOwnModule)
{
	CRecordingPanel *pPanel = new CRecordingPanel("client", Root());
	int nStandIn = 0;
	qgui::Panel *pObject = reinterpret_cast<qgui::Panel *>(&nStandIn);
	pPanel->m_pPanelObject = pObject;
	pPanel->m_pszModuleName = "CLIENT";
	EXPECT_EQ(GuiPanels().GetPanel(pPanel->GetPanelHandle(), "CLIENT"), pObject);
	EXPECT_EQ(GuiPanels().GetPanel(pPanel->GetPanelHandle(), "client"), pObject);
	EXPECT_EQ(GuiPanels().GetPanel(pPanel->GetPanelHandle(), "GAMEUI"), nullptr);
	EXPECT_EQ(GuiPanels().GetPanel(0, "CLIENT"), nullptr);
}

TEST_F(CUiServicesTest, UnknownHandlesAnswerNothing)
{
	const HPanel unknown = GuiUiSystem().AllocPanel();
	GuiUiSystem().FreePanel(unknown);
	GuiPanels().SetSize(unknown, 10, 10);
	GuiPanels().SetParent(unknown, Root());
	int nWide = -1, nTall = -1;
	GuiPanels().GetSize(unknown, nWide, nTall);
	EXPECT_EQ(nWide, 0);
	EXPECT_EQ(nTall, 0);
	EXPECT_FALSE(GuiPanels().IsVisible(unknown));
	EXPECT_EQ(GuiPanels().GetChildCount(Root()), 0);
	EXPECT_STREQ(GuiPanels().GetName(unknown), "");
	EXPECT_EQ(GuiPanels().FindPanelAt(unknown, 0, 0, true), 0u);
}
} // namespace panelservicetest
