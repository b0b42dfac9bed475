// The host's panel service ("QGUI_Panel009"): positions, clipping, sizes, the
// drawing order by z position, reparenting and the calls into the panels.
#include "uiservicesfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace panelservicetest
{
using guitest::CRecordingPanel;
using guitest::CUiServicesTest;

// Builds small trees of recording panels, mostly under the fixture's root, and checks what the
// panel service answers about them. ClipOf gathers the four clip edges into a comparable ClipRect,
// and ChildrenOf reads a parent's children through count and index, so that whole results can be
// compared. Short tests state the expected order by hand; one long run compares the service with
// ChildOrderModel, which has to be given the same changes as the service. Deleting a parent takes
// its children along, so the tests that loop over cases delete just the parent.
struct ClipRect
{
	int x0, y0, x1, y1;
	bool operator==(const ClipRect &) const = default;
};

// The edges are absolute, and x1 and y1 are position plus size: a panel at 100, 100 of 50 by 40
// ends at 150, 140.
ClipRect ClipOf(HPanel panel)
{
	ClipRect rect{};
	GuiPanels().GetClipRect(panel, rect.x0, rect.y0, rect.x1, rect.y1);
	return rect;
}

// The list runs in drawing order: index 0 is the rearmost child and the last one is in front.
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
	// Stands at 135, 95 and would reach 235, 195. It is cut by what is left of its own parent,
	// 130..150 x 100..120, not by that parent's full size.
	CRecordingPanel *pGrandchild = new CRecordingPanel("grandchild", pChild->GetPanelHandle(), 5, 5, 100, 100);
	EXPECT_EQ(ClipOf(pParent->GetPanelHandle()), (ClipRect{100, 100, 150, 140}));
	// The child spans 130..170 x 90..120; its parent ends at 150 and starts at 100.
	EXPECT_EQ(ClipOf(pChild->GetPanelHandle()), (ClipRect{130, 100, 150, 120}));
	EXPECT_EQ(ClipOf(pGrandchild->GetPanelHandle()), (ClipRect{135, 100, 150, 120}));

	// As a popup its position counts from the screen: it stays at 600, 300, where an ordinary
	// child would stand at 700, 400. It would reach 700 across, but the screen ends at 640.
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
	// A rectangle is empty as soon as one pair of edges does not span anything, so either
	// condition is enough.
	EXPECT_TRUE(gone.x1 <= gone.x0 || gone.y1 <= gone.y0);
}

TEST_F(CUiServicesTest, PositionsPastTheIntRangeAreClampedNotWrapped)
{
	struct FarCase
	{
		int m_nParentX;
		int m_nChildX;
		int m_nAbsX;
		// Left and right edge of the expected clip at once, as its width is zero. In the second
		// case the child really spans INT_MIN - 90 to INT_MIN - 40. Adding its width of 50 to the
		// clamped position would give INT_MIN + 50 and a clip 40 wide inside the parent, so the
		// right edge must come from the unclamped sum.
		int m_nClipX;
	};
	// Sums far past the int range; the child lies wholly outside its parent, so its clip is empty.
	const FarCase cases[] = {{INT_MAX - 10, 100, INT_MAX, INT_MAX}, {INT_MIN + 10, -100, INT_MIN, INT_MIN + 10}};
	for (const FarCase &farCase : cases)
	{
		// Without a parent the panel's own position is its absolute one, and no root rectangle
		// narrows the clip.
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
		// Indices into m_Zs in the expected drawing order. For the z values 1, 0, 1, 0 that is 1,
		// 3, 0, 2: both zeros first, then both ones, each pair in the order it was added.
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
			// Made without a parent and given its z first, so that SetParent has to find the
			// place; a z set after attaching would test SetZPos instead.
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
	// In front means in front of its equals: a passes b, both at z 0, but stays behind the panel
	// at z 1.
	GuiPanels().MoveToFront(a);
	EXPECT_EQ(ChildrenOf(Root()), (std::vector<HPanel>{b, a, top}));
	GuiPanels().MoveToBack(a);
	EXPECT_EQ(ChildrenOf(Root()), (std::vector<HPanel>{a, b, top}));
	// Only a higher z takes it past the panel at z 1.
	GuiPanels().SetZPos(a, 2);
	EXPECT_EQ(ChildrenOf(Root()), (std::vector<HPanel>{b, top, a}));
}

// The drawing order the service should keep, worked out from the plain rule:
// in front of its equals after the last sibling not above it, behind them
// before the first sibling not below it.
struct ChildOrderModel
{
	// Runs parallel to m_Zs: the z of m_Children[i] is m_Zs[i], so every insertion and removal is
	// done in both at the same index. The z values never fall from one entry to the next.
	std::vector<HPanel> m_Children;
	std::vector<int> m_Zs;

	// Returns right after the first match, since a handle is listed at most once and the loop
	// should not go on over shortened lists. A handle that is not listed changes nothing.
	void Remove(HPanel child)
	{
		for (size_t i = 0; i < m_Children.size(); ++i)
		{
			if (m_Children[i] == child)
			{
				m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
				m_Zs.erase(m_Zs.begin() + static_cast<std::ptrdiff_t>(i));
				return;
			}
		}
	}
	// The child must have been removed first, or it would be listed twice. With the z values 0, 0,
	// 1, a new 0 placed in front starts at index 3, steps back over the 1 and goes in at 2; placed
	// behind, it goes in at 0. A new 1 placed behind passes both zeros and also goes in at 2,
	// before the old 1.
	void PlaceInModel(HPanel child, int z, bool bFront)
	{
		size_t nPlace = bFront ? m_Children.size() : 0;
		if (bFront)
		{
			while (nPlace > 0 && m_Zs[nPlace - 1] > z)
				--nPlace;
		}
		else
		{
			while (nPlace < m_Children.size() && m_Zs[nPlace] < z)
				++nPlace;
		}
		m_Children.insert(m_Children.begin() + static_cast<std::ptrdiff_t>(nPlace), child);
		m_Zs.insert(m_Zs.begin() + static_cast<std::ptrdiff_t>(nPlace), z);
	}
};

// Moves the caller's seed on, so a run can be repeated from its start value; unsigned overflow
// wraps by definition. The lowest bits of such a generator repeat after a few steps, so bits 8 to
// 23 are returned, a value from 0 to 65535.
unsigned NextPseudoRandom(unsigned &nSeed)
{
	nSeed = nSeed * 1103515245u + 12345u;
	return (nSeed >> 8) & 0xffffu;
}

TEST_F(CUiServicesTest, ChildrenKeepTheirOrderThroughManyRemovalsAndMoves)
{
	// Removals from both ends and the middle, detaching, deleting, coming back,
	// moves and z changes, with reads in between only now and then so that
	// removed children pile up unread.
	for (unsigned nSeed : {1u, 7u, 12345u})
	{
		CRecordingPanel *pParent = new CRecordingPanel("parent", Root());
		const HPanel parent = pParent->GetPanelHandle();
		ChildOrderModel model;
		std::vector<HPanel> detached;
		for (int i = 0; i < 300; ++i)
		{
			CRecordingPanel *pChild = new CRecordingPanel("child", parent);
			// The constructor has already attached the child in front of its equals, so the model
			// places it the same way.
			model.PlaceInModel(pChild->GetPanelHandle(), 0, true);
		}
		// Each draw changes nSeed, so the start value is kept for the failure messages.
		const unsigned nStartSeed = nSeed;
		for (int nStep = 0; nStep < 2000; ++nStep)
		{
			// Of the ten values, 0 to 2 detach a child, 3 deletes one, 4 to 6 attach one, 7 moves
			// one to the front or back, 8 sets a z and 9 reads one child. When no children are
			// left, 0 to 3 fall through to attaching.
			const unsigned nOp = NextPseudoRandom(nSeed) % 10;
			const size_t nCount = model.m_Children.size();
			// Zero is used when there are no children, because a remainder by zero is undefined;
			// the branches that use the index check nCount first.
			const size_t nAt = nCount ? NextPseudoRandom(nSeed) % nCount : 0;
			// Ends more often than their share: a deleted panel's children leave from the front.
			const size_t nPick = nOp % 3 == 0 ? 0 : (nOp % 3 == 1 && nCount ? nCount - 1 : nAt);
			if (nCount > 0 && nOp < 3)
			{
				// nOp is 0, 1 or 2 here, which makes nPick the first child, the last one or one
				// drawn at random.
				const HPanel child = model.m_Children[nPick];
				model.Remove(child);
				GuiPanels().SetParent(child, 0);
				detached.push_back(child);
			}
			else if (nCount > 0 && nOp == 3)
			{
				const HPanel child = model.m_Children[nAt];
				model.Remove(child);
				// A panel is deleted through its object, and the model knows only handles, so the
				// live panels are searched. The loop ends right after the delete instead of
				// walking on through the list.
				for (CRecordingPanel *pLive : CRecordingPanel::Live())
				{
					if (pLive->GetPanelHandle() == child)
					{
						delete pLive;
						break;
					}
				}
			}
			else if (nOp < 7)
			{
				// With nothing waiting to come back, a new panel is made, so this step always
				// attaches something.
				if (detached.empty())
					detached.push_back((new CRecordingPanel("child", 0))->GetPanelHandle());
				const HPanel child = detached.back();
				detached.pop_back();
				// A child keeps its z while detached, so it comes back in front of its equals,
				// which need not be the front of the whole list.
				model.PlaceInModel(child, GuiPanels().GetZPos(child), true);
				GuiPanels().SetParent(child, parent);
			}
			else if (nCount > 0 && nOp == 7)
			{
				const HPanel child = model.m_Children[nAt];
				const bool bFront = NextPseudoRandom(nSeed) % 2 == 0;
				const int z = GuiPanels().GetZPos(child);
				model.Remove(child);
				model.PlaceInModel(child, z, bFront);
				bFront ? GuiPanels().MoveToFront(child) : GuiPanels().MoveToBack(child);
			}
			else if (nCount > 0 && nOp == 8)
			{
				const HPanel child = model.m_Children[nAt];
				const int z = static_cast<int>(NextPseudoRandom(nSeed) % 3);
				// Setting the z a child already has must not move it, so the model stays as it is.
				// A real change puts the child in front of its new equals.
				if (z != GuiPanels().GetZPos(child))
				{
					model.Remove(child);
					model.PlaceInModel(child, z, true);
				}
				GuiPanels().SetZPos(child, z);
			}
			else if (nCount > 0)
			{
				ASSERT_EQ(GuiPanels().GetChild(parent, static_cast<int>(nAt)), model.m_Children[nAt])
					<< "seed " << nStartSeed << ", step " << nStep;
			}
			ASSERT_EQ(GuiPanels().GetChildCount(parent), static_cast<int>(model.m_Children.size()))
				<< "seed " << nStartSeed << ", step " << nStep;
			if (nStep % 97 == 0)
			{
				ASSERT_EQ(ChildrenOf(parent), model.m_Children) << "seed " << nStartSeed << ", step " << nStep;
			}
		}
		EXPECT_EQ(ChildrenOf(parent), model.m_Children) << "seed " << nStartSeed;
		// Guards the test itself. Four values in ten take a child away and three bring one, so
		// 2000 steps cost about 200 of the 300; a run that left almost none would compare very
		// little.
		EXPECT_GT(model.m_Children.size(), 50u) << "seed " << nStartSeed;
		for (HPanel child : model.m_Children)
			EXPECT_EQ(GuiPanels().GetParent(child), parent);
		delete pParent;
	}
}

TEST_F(CUiServicesTest, ChildrenRemovedDuringAWalkLeaveTheRestInOrder)
{
	struct Case
	{
		const char *m_pszWalk;
		bool m_bBackwards;
		int m_nKeepEvery; // a child at an original position that divides by it stays
	};
	const Case cases[] = {
		{"forwards, removing all", false, 0},
		{"forwards, removing two of three", false, 3},
		{"forwards, removing every other", false, 2},
		{"backwards, removing every other", true, 2},
		{"backwards, removing two of three", true, 3},
	};
	for (const Case &c : cases)
	{
		CRecordingPanel *pParent = new CRecordingPanel("parent", Root());
		const HPanel parent = pParent->GetPanelHandle();
		std::vector<HPanel> made;
		for (int i = 0; i < 50; ++i)
			made.push_back((new CRecordingPanel("child", parent))->GetPanelHandle());
		std::vector<HPanel> kept;
		for (size_t i = 0; i < made.size(); ++i)
		{
			// Zero means that none stay and has to be ruled out first, as it cannot be a divisor.
			if (c.m_nKeepEvery != 0 && i % static_cast<size_t>(c.m_nKeepEvery) == 0)
				kept.push_back(made[i]);
		}
		const auto isKept = [&](HPanel child) { return std::find(kept.begin(), kept.end(), child) != kept.end(); };
		// Each read sees the children as they are after the removals so far.
		std::vector<HPanel> expected = made;
		if (c.m_bBackwards)
		{
			// Going down from the last index, a removal shifts only children already visited, so
			// the index falls by one whether or not the child stays.
			for (int i = GuiPanels().GetChildCount(parent) - 1; i >= 0; --i)
			{
				const HPanel child = GuiPanels().GetChild(parent, i);
				ASSERT_EQ(child, expected[static_cast<size_t>(i)]) << c.m_pszWalk << ", index " << i;
				if (!isKept(child))
				{
					GuiPanels().SetParent(child, 0);
					expected.erase(expected.begin() + i);
				}
			}
		}
		else
		{
			// Going up, a removal brings the next child to the same index, so i moves on only past
			// a child that stays, and the count is asked for again each time.
			for (int i = 0; i < GuiPanels().GetChildCount(parent);)
			{
				const HPanel child = GuiPanels().GetChild(parent, i);
				ASSERT_EQ(child, expected[static_cast<size_t>(i)]) << c.m_pszWalk << ", index " << i;
				if (isKept(child))
				{
					++i;
					continue;
				}
				GuiPanels().SetParent(child, 0);
				expected.erase(expected.begin() + i);
			}
		}
		EXPECT_EQ(ChildrenOf(parent), kept) << c.m_pszWalk;
		// The index just past the last child gives no handle, also after removals.
		EXPECT_EQ(GuiPanels().GetChild(parent, static_cast<int>(kept.size())), 0u) << c.m_pszWalk;
		delete pParent;
	}
}

TEST_F(CUiServicesTest, RemovedChildrenComeBackInTheirZPlace)
{
	CRecordingPanel *pParent = new CRecordingPanel("parent", Root());
	const HPanel parent = pParent->GetPanelHandle();
	std::vector<HPanel> made;
	for (int i = 0; i < 6; ++i)
		made.push_back((new CRecordingPanel("child", parent))->GetPanelHandle());
	// The only child at z 1, so it has to stay last until its z is set back near the end.
	GuiPanels().SetZPos(made[5], 1);
	// The first, a middle and the last-but-top leave unread, then come back.
	GuiPanels().SetParent(made[0], 0);
	GuiPanels().SetParent(made[2], 0);
	GuiPanels().SetParent(made[4], 0);
	EXPECT_EQ(GuiPanels().GetChildCount(parent), 3);
	GuiPanels().SetParent(made[2], parent);
	GuiPanels().SetParent(made[0], parent);
	// 1, 3 and 5 never left. 2 and 0 come back in front of the zeros in the order they returned,
	// but behind 5.
	EXPECT_EQ(ChildrenOf(parent), (std::vector<HPanel>{made[1], made[3], made[2], made[0], made[5]}));
	GuiPanels().SetParent(made[1], 0);
	GuiPanels().SetParent(made[4], parent);
	// 4 has come back in front of 3, 2 and 0 and now goes behind them; 1 then returns in front of
	// 0.
	GuiPanels().MoveToBack(made[4]);
	GuiPanels().SetParent(made[1], parent);
	// It has no equals to go behind, so the move changes nothing.
	GuiPanels().MoveToBack(made[5]);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<HPanel>{made[4], made[3], made[2], made[0], made[1], made[5]}));
	// Once all have left, they come back in the order they return.
	for (HPanel child : made)
		GuiPanels().SetParent(child, 0);
	EXPECT_EQ(GuiPanels().GetChildCount(parent), 0);
	for (HPanel child : made)
		GuiPanels().SetParent(child, parent);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<HPanel>{made[0], made[1], made[2], made[3], made[4], made[5]}));
	// Its new equals are all the others, and it is put in front of them, which is the place it
	// already had.
	GuiPanels().SetZPos(made[5], 0);
	EXPECT_EQ(ChildrenOf(parent), made);
}

TEST_F(CUiServicesTest, SizeChangesAreToldAndKeptAboveTheMinimum)
{
	CRecordingPanel *pPanel = new CRecordingPanel("sized", Root());
	const HPanel panel = pPanel->GetPanelHandle();
	// Sizes told while the panel was being made are dropped, so the list holds only the changes
	// below.
	pPanel->m_SizeChanges.clear();
	GuiPanels().SetSize(panel, 30, 20);
	GuiPanels().SetSize(panel, 30, 20);
	GuiPanels().SetMinimumSize(panel, 40, 10);
	GuiPanels().SetSize(panel, 5, 50);
	// Four calls tell three changes. The repeated 30 by 20 is not told; the minimum of 40 by 10
	// widens the panel at once to 40 by 20; and 5 by 50 is raised to 40 by 50.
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
	// HasParent looks through the whole line of ancestors, not just the direct parent. A panel
	// does not count as its own ancestor, and 0 is no one's.
	EXPECT_TRUE(GuiPanels().HasParent(lowest, Root()));
	EXPECT_TRUE(GuiPanels().HasParent(lowest, upper));
	EXPECT_FALSE(GuiPanels().HasParent(upper, lowest));
	EXPECT_FALSE(GuiPanels().HasParent(lowest, lowest));
	EXPECT_FALSE(GuiPanels().HasParent(lowest, 0));

	// lowest stands below upper, so this would close a ring that a walk up the parents could never
	// leave. It is refused, like a panel set as its own parent, and a refused call is not told to
	// the would-be parent.
	GuiPanels().SetParent(upper, lowest);
	GuiPanels().SetParent(upper, upper);
	EXPECT_EQ(GuiPanels().GetParent(upper), Root());
	EXPECT_TRUE(pLowest->m_AddedChildren.empty());

	// Moving up the same line is allowed: lowest leaves lower's children, joins upper's in front,
	// and upper is told.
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
	// The pointer is only compared and never followed, so the address of an int is enough.
	int nStandIn = 0;
	qgui::Panel *pObject = reinterpret_cast<qgui::Panel *>(&nStandIn);
	pPanel->m_pPanelObject = pObject;
	pPanel->m_pszModuleName = "CLIENT";
	EXPECT_EQ(GuiPanels().GetPanel(pPanel->GetPanelHandle(), "CLIENT"), pObject);
	// Module names match in any case; another module's name or the handle 0 gives null.
	EXPECT_EQ(GuiPanels().GetPanel(pPanel->GetPanelHandle(), "client"), pObject);
	EXPECT_EQ(GuiPanels().GetPanel(pPanel->GetPanelHandle(), "GAMEUI"), nullptr);
	EXPECT_EQ(GuiPanels().GetPanel(0, "CLIENT"), nullptr);
}

TEST_F(CUiServicesTest, UnknownHandlesAnswerNothing)
{
	// Allocated and then freed, so this is a handle the system did give out but no longer knows.
	const HPanel unknown = GuiUiSystem().AllocPanel();
	GuiUiSystem().FreePanel(unknown);
	GuiPanels().SetSize(unknown, 10, 10);
	GuiPanels().SetParent(unknown, Root());
	// Starts at -1 so that the zeros expected below can come only from GetSize.
	int nWide = -1, nTall = -1;
	GuiPanels().GetSize(unknown, nWide, nTall);
	EXPECT_EQ(nWide, 0);
	EXPECT_EQ(nTall, 0);
	EXPECT_FALSE(GuiPanels().IsVisible(unknown));
	// The SetParent call above had to be ignored, or the root would count a child here.
	EXPECT_EQ(GuiPanels().GetChildCount(Root()), 0);
	EXPECT_STREQ(GuiPanels().GetName(unknown), "");
	EXPECT_EQ(GuiPanels().FindPanelAt(unknown, 0, 0, true), 0u);
}
} // namespace panelservicetest
