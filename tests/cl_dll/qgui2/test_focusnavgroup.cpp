// Focus navigation among the children of an EditablePanel: Tab and Shift+Tab
// in tab-position order with wrap-around in a top-level group, hidden,
// disabled and position-0 children skipped, the earlier of equal positions,
// the search handed to the parent's group (to a limited depth in both
// directions), and the default button settling as the focus moves.
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/focusnavgroup.h"

#include "controlsfixture.h"
#include "engine/gui/guiservices.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace focusnavgrouptest
{
// A panel that may be a default button and keeps the states it is told.
class CDefaultCandidatePanel : public qgui::Panel
{
public:
	CDefaultCandidatePanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName)
	{
		static const bool s_bRegistered = [] {
			qgui::PanelMessageMap *pMap = qgui::RegisterPanelMessageMap("DefaultCandidatePanel", "Panel");
			pMap->m_Entries.push_back(qgui::PanelMessage("SetAsCurrentDefaultButton",
														 &CDefaultCandidatePanel::OnSetAsCurrentDefault, "state"));
			return true;
		}();
		(void)s_bRegistered;
	}
	qgui::PanelMessageMap *GetMessageMap() override
	{
		static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("DefaultCandidatePanel");
		return s_pMap;
	}
	bool RequestInfo(KeyValues *pOutputData) override
	{
		if (Q_stricmp(pOutputData->GetName(), "CanBeDefaultButton") == 0)
		{
			pOutputData->SetInt("result", 1);
			return true;
		}
		return qgui::Panel::RequestInfo(pOutputData);
	}
	void OnSetAsCurrentDefault(int state) { m_States.push_back(state); }

	std::vector<int> m_States;
};

class FocusNavGroupTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pDialog = std::make_unique<qgui::EditablePanel>(nullptr, "dialog");
		m_pDialog->SetParentHandle(Root());
		m_pDialog->SetBounds(0, 0, 300, 200);
	}
	void TearDown() override
	{
		m_Children.clear();
		m_pDialog.reset();
		qguitest::CControlsTest::TearDown();
	}
	qgui::Panel *AddChild(const char *pszName, int position)
	{
		m_Children.push_back(std::make_unique<qgui::Panel>(m_pDialog.get(), pszName));
		m_Children.back()->SetTabPosition(position);
		return m_Children.back().get();
	}
	qgui::FocusNavGroup &Group() { return m_pDialog->GetFocusNavGroup(); }

	std::unique_ptr<qgui::EditablePanel> m_pDialog;
	std::vector<std::unique_ptr<qgui::Panel>> m_Children;
};

TEST_F(FocusNavGroupTest, TabSkipsAMissingPositionAndWrapsInATopLevelGroup)
{
	qgui::Panel *pFirst = AddChild("first", 1);
	qgui::Panel *pThird = AddChild("third", 3);
	qgui::Panel *pNone = AddChild("none", 0);
	Group().SetFocusTopLevel(true);

	// Tab typed in a child goes through the child's parent to the group.
	pFirst->OnKeyCodeTyped(KEY_TAB);
	EXPECT_EQ(Group().GetCurrentFocus(), pThird);
	pThird->OnKeyCodeTyped(KEY_TAB);
	EXPECT_EQ(Group().GetCurrentFocus(), pFirst);
	// A child at position 0 searches from the start.
	EXPECT_TRUE(Group().RequestFocusNext(pNone->GetPanelHandle()));
	EXPECT_EQ(Group().GetCurrentFocus(), pFirst);
}

TEST_F(FocusNavGroupTest, ShiftTabFromTheFirstPositionPicksTheHighestInATopLevelGroup)
{
	qgui::Panel *pFirst = AddChild("first", 1);
	AddChild("second", 2);
	qgui::Panel *pFifth = AddChild("fifth", 5);
	AddChild("fourth", 4);
	Group().SetFocusTopLevel(true);

	GuiInput().InternalKeyCodePressed(KEY_LEFT_SHIFT);
	pFirst->OnKeyCodeTyped(KEY_TAB);
	GuiInput().InternalKeyCodeReleased(KEY_LEFT_SHIFT);
	EXPECT_EQ(Group().GetCurrentFocus(), pFifth);
	// No panel: nothing to move back from.
	EXPECT_FALSE(Group().RequestFocusPrev(0));
}

TEST_F(FocusNavGroupTest, HiddenAndDisabledChildrenAreNeverChosen)
{
	struct Case_t
	{
		bool m_bVisible;
		bool m_bEnabled;
	};
	for (const Case_t &c : {Case_t{false, true}, Case_t{true, false}, Case_t{false, false}})
	{
		SCOPED_TRACE(testing::Message() << "visible " << c.m_bVisible << " enabled " << c.m_bEnabled);
		m_Children.clear();
		qgui::Panel *pFirst = AddChild("first", 1);
		qgui::Panel *pSkipped = AddChild("skipped", 2);
		qgui::Panel *pThird = AddChild("third", 3);
		pSkipped->SetVisible(c.m_bVisible);
		pSkipped->SetEnabled(c.m_bEnabled);
		Group().SetFocusTopLevel(true);

		EXPECT_TRUE(Group().RequestFocusNext(pFirst->GetPanelHandle()));
		EXPECT_EQ(Group().GetCurrentFocus(), pThird);
		EXPECT_TRUE(Group().RequestFocusPrev(pThird->GetPanelHandle()));
		EXPECT_EQ(Group().GetCurrentFocus(), pFirst);
		// Wrapping back from the first skips it as well.
		EXPECT_TRUE(Group().RequestFocusPrev(pFirst->GetPanelHandle()));
		EXPECT_EQ(Group().GetCurrentFocus(), pThird);
	}
}

TEST_F(FocusNavGroupTest, TheEarlierOfEqualPositionsIsChosen)
{
	qgui::Panel *pStart = AddChild("start", 1);
	qgui::Panel *pEarlier = AddChild("earlier", 4);
	AddChild("later", 4);
	qgui::Panel *pLast = AddChild("last", 6);
	Group().SetFocusTopLevel(true);

	// No child at 2: the lowest above it, the earlier of the two 4s.
	EXPECT_TRUE(Group().RequestFocusNext(pStart->GetPanelHandle()));
	EXPECT_EQ(Group().GetCurrentFocus(), pEarlier);
	// No child at 5: the highest below it, again the earlier of the two.
	EXPECT_TRUE(Group().RequestFocusPrev(pLast->GetPanelHandle()));
	EXPECT_EQ(Group().GetCurrentFocus(), pEarlier);
}

TEST_F(FocusNavGroupTest, AGroupBelowAnotherHandsTheSearchToItsParentInsteadOfWrapping)
{
	qgui::EditablePanel inner(m_pDialog.get(), "inner");
	inner.SetTabPosition(1);
	qgui::Panel *pAfter = AddChild("after", 2);
	qgui::Panel innerFirst(&inner, "innerfirst");
	innerFirst.SetTabPosition(1);
	qgui::Panel innerSecond(&inner, "innersecond");
	innerSecond.SetTabPosition(2);

	EXPECT_TRUE(inner.GetFocusNavGroup().RequestFocusNext(innerSecond.GetPanelHandle()));
	EXPECT_EQ(Group().GetCurrentFocus(), pAfter);
	EXPECT_EQ(inner.GetFocusNavGroup().GetCurrentFocus(), nullptr);

	// Backwards from the first: the outer group has nothing before the inner panel and
	// the dialog's parent is the root, so the outer group wraps to its highest.
	EXPECT_TRUE(inner.GetFocusNavGroup().RequestFocusPrev(innerFirst.GetPanelHandle()));
	EXPECT_EQ(Group().GetCurrentFocus(), pAfter);

	// A top-level inner group wraps within itself.
	inner.GetFocusNavGroup().SetFocusTopLevel(true);
	EXPECT_TRUE(inner.GetFocusNavGroup().RequestFocusNext(innerSecond.GetPanelHandle()));
	EXPECT_EQ(inner.GetFocusNavGroup().GetCurrentFocus(), &innerFirst);
}

// Twenty editable panels, each inside the one before. Each holds the next at
// one tab position and a plain panel at the other, so a search handed from
// the innermost group upwards is ended by the first group that wraps around.
TEST_F(FocusNavGroupTest, HandingTheSearchUpwardsStopsAtFourteenLevelsInBothDirections)
{
	constexpr int LEVELS = 20;
	struct Case_t
	{
		const char *m_pszName;
		bool m_bForward;
	};
	for (const Case_t &c : {Case_t{"Tab", true}, Case_t{"Shift+Tab", false}})
	{
		SCOPED_TRACE(c.m_pszName);
		// Forward, the plain panel comes first so that wrapping finds it; backward, last.
		const int nestedPosition = c.m_bForward ? 2 : 1;
		const int plainPosition = c.m_bForward ? 1 : 2;
		std::vector<std::unique_ptr<qgui::EditablePanel>> levels;
		std::vector<std::unique_ptr<qgui::Panel>> plains;
		for (int i = 0; i < LEVELS; ++i)
		{
			levels.push_back(std::make_unique<qgui::EditablePanel>(i ? levels.back().get() : m_pDialog.get(), "level"));
			levels.back()->SetTabPosition(nestedPosition);
			plains.push_back(std::make_unique<qgui::Panel>(levels.back().get(), "plain"));
			plains.back()->SetTabPosition(plainPosition);
		}
		m_pDialog->GetFocusNavGroup().SetFocusTopLevel(true);
		qgui::EditablePanel &innermost = *levels.back();
		plains.back()->SetTabPosition(1);
		const HPanel from = plains.back()->GetPanelHandle();
		EXPECT_TRUE(c.m_bForward ? innermost.GetFocusNavGroup().RequestFocusNext(from)
								 : innermost.GetFocusNavGroup().RequestFocusPrev(from));

		// The innermost group is depth 1; the group at depth 15 wraps to its own plain panel.
		const int wrappingLevel = LEVELS - 15;
		EXPECT_EQ(levels[wrappingLevel]->GetFocusNavGroup().GetCurrentFocus(), plains[wrappingLevel].get());
		EXPECT_EQ(m_pDialog->GetFocusNavGroup().GetCurrentFocus(), levels[0].get());
		plains.clear();
		while (!levels.empty())
			levels.pop_back();
	}
}

TEST_F(FocusNavGroupTest, TheDefaultButtonFollowsTheFocusAndTheCurrentOneHearsItsState)
{
	CDefaultCandidatePanel first(m_pDialog.get(), "firstbutton");
	first.SetTabPosition(1);
	qgui::Panel *pPlain = AddChild("plain", 2);
	CDefaultCandidatePanel dialogDefault(m_pDialog.get(), "defaultbutton");
	dialogDefault.SetTabPosition(3);
	Group().SetFocusTopLevel(true);

	Group().SetDefaultButton(&dialogDefault);
	EXPECT_EQ(Group().GetDefaultButton(), dialogDefault.GetPanelHandle());
	EXPECT_EQ(Group().GetCurrentDefaultButton(), dialogDefault.GetPanelHandle());
	// The same button again changes nothing.
	Group().SetDefaultButton(&dialogDefault);
	RunFrame();
	EXPECT_EQ(dialogDefault.m_States, std::vector<int>{1});

	// A control that can be a default button becomes the current one.
	EXPECT_TRUE(Group().RequestFocusNext(0));
	EXPECT_EQ(Group().GetCurrentFocus(), &first);
	EXPECT_EQ(Group().GetCurrentDefaultButton(), first.GetPanelHandle());
	RunFrame();
	EXPECT_EQ(first.m_States, std::vector<int>{1});
	EXPECT_EQ(dialogDefault.m_States, (std::vector<int>{1, 0}));

	// A plain control hands the part back to the dialog's default button.
	EXPECT_TRUE(Group().RequestFocusNext(first.GetPanelHandle()));
	EXPECT_EQ(Group().GetCurrentFocus(), pPlain);
	EXPECT_EQ(Group().GetCurrentDefaultButton(), dialogDefault.GetPanelHandle());
	RunFrame();
	EXPECT_EQ(first.m_States, (std::vector<int>{1, 0}));
	EXPECT_EQ(dialogDefault.m_States, (std::vector<int>{1, 0, 1}));

	// Without messages the state changes silently.
	Group().SetCurrentDefaultButton(first.GetPanelHandle(), false);
	RunFrame();
	EXPECT_EQ(first.m_States, (std::vector<int>{1, 0}));
	EXPECT_EQ(dialogDefault.m_States, (std::vector<int>{1, 0, 1}));
}

TEST_F(FocusNavGroupTest, WithoutADefaultButtonTheParentIsAskedToFindOne)
{
	auto *pHolder = new guitest::CRecordingPanel("holder", Root(), 0, 0, 400, 300);
	m_pDialog->SetParentHandle(pHolder->GetPanelHandle());
	qgui::Panel *pPlain = AddChild("plain", 1);
	Group().SetFocusTopLevel(true);

	EXPECT_TRUE(Group().RequestFocusNext(0));
	EXPECT_EQ(Group().GetCurrentFocus(), pPlain);
	EXPECT_EQ(Group().GetCurrentDefaultButton(), 0u);
	RunFrame();
	EXPECT_EQ(pHolder->MessagesNamed("FindDefaultButton").size(), 1u);
	m_pDialog->SetParentHandle(Root());
}

TEST_F(FocusNavGroupTest, SetCurrentFocusPicksTheDefaultItReturns)
{
	CDefaultCandidatePanel candidate(m_pDialog.get(), "candidate");
	qgui::Panel *pPlain = AddChild("plain", 1);
	CDefaultCandidatePanel dialogDefault(m_pDialog.get(), "defaultbutton");
	Group().SetDefaultButton(&dialogDefault);

	EXPECT_EQ(Group().SetCurrentFocus(candidate.GetPanelHandle(), 0), candidate.GetPanelHandle());
	EXPECT_EQ(Group().GetCurrentFocus(), &candidate);
	EXPECT_EQ(Group().SetCurrentFocus(pPlain->GetPanelHandle(), 0), dialogDefault.GetPanelHandle());
	// A default given wins over both.
	EXPECT_EQ(Group().SetCurrentFocus(candidate.GetPanelHandle(), pPlain->GetPanelHandle()), pPlain->GetPanelHandle());
	EXPECT_EQ(Group().GetCurrentDefaultButton(), pPlain->GetPanelHandle());
	EXPECT_FALSE(Group().CanBeDefaultButton(pPlain->GetPanelHandle()));
	EXPECT_TRUE(Group().CanBeDefaultButton(candidate.GetPanelHandle()));
	EXPECT_EQ(Group().GetFirstTabPanel(), pPlain);
}
} // namespace focusnavgrouptest

namespace focusnavgrouptest
{
TEST_F(FocusNavGroupTest, SearchesFromTheEndsOfTheTabPositionRangeWrap)
{
	constexpr int nMax = std::numeric_limits<int>::max();
	constexpr int nMin = std::numeric_limits<int>::min();
	qgui::Panel *pLow = AddChild("low", 2);
	qgui::Panel *pHigh = AddChild("high", 5);
	AddChild("highest", nMax);
	AddChild("lowest", nMin);
	Group().SetFocusTopLevel(true);
	struct Case_t
	{
		const char *m_pszName;
		const char *m_pszFrom;
		bool m_bForward;
		qgui::Panel *m_pExpected;
	};
	const Case_t cases[] = {
		{"Tab from INT_MAX", "highest", true, pLow},
		{"Shift+Tab from INT_MIN", "lowest", false, pHigh},
	};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		const HPanel from = m_pDialog->FindChildByName(c.m_pszFrom)->GetPanelHandle();
		EXPECT_TRUE(c.m_bForward ? Group().RequestFocusNext(from) : Group().RequestFocusPrev(from));
		EXPECT_EQ(Group().GetCurrentFocus(), c.m_pExpected);
	}
}
} // namespace focusnavgrouptest
