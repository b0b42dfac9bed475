// Panel messages: dispatch through the class chain (first entry wins, derived
// entries hide base ones, missing keys read the type's default, unaccepted
// parameter pairs refused), the static table (bool parameters, unknown types
// refused), action signals with their copies and their order, the input
// filters (cursor code 0, keyboard off) and unhandled input climbing to the
// parent, Tab and Shift+Tab.
#include "controlsfixture.h"

#include "interfaces/iqguipanel.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panel.h"
#include "support/testsupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace panelmessagestest
{
// A class with its own map: two entries of one name, an unaccepted pair and a
// text-and-int pair; it also keeps what reached its On operations.
class CMapTestPanel : public qgui::Panel
{
public:
	CMapTestPanel()
	{
		// Runs once for the class. The entries are appended to a shared map, so a run for each
		// panel would add them again and again.
		static const bool s_bRegistered = [] {
			qgui::PanelMessageMap *pMap = qgui::RegisterPanelMessageMap("PanelMessagesTestPanel", "Panel");
			// Both entries answer to "Ping"; their order in the map decides, and the second is
			// never reached.
			pMap->m_Entries.push_back(qgui::PanelMessage("Ping", &CMapTestPanel::OnPingFirst));
			pMap->m_Entries.push_back(qgui::PanelMessage("Ping", &CMapTestPanel::OnPingSecond));
			pMap->m_Entries.push_back(qgui::PanelMessage("FloatPair", &CMapTestPanel::OnFloatPair, "a", "b"));
			pMap->m_Entries.push_back(qgui::PanelMessage("Named", &CMapTestPanel::OnNamed, "name", "count"));
			// Names no key: a handler taking KeyValues receives the message itself.
			pMap->m_Entries.push_back(qgui::PanelMessage("Whole", &CMapTestPanel::OnWhole));
			return true;
		}();
		(void)s_bRegistered;
	}
	qgui::PanelMessageMap *GetMessageMap() override
	{
		// The override makes the search for a handler start at this class's map, from where it
		// goes on to the base map.
		static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("PanelMessagesTestPanel");
		return s_pMap;
	}

	void OnPingFirst() { m_Calls.push_back("first"); }
	void OnPingSecond() { m_Calls.push_back("second"); }
	void OnFloatPair(float, float) { m_Calls.push_back("floats"); }
	void OnNamed(const char *pszName, int nCount) { m_Calls.push_back(std::string(pszName) + std::to_string(nCount)); }
	void OnWhole(KeyValues *pMessage)
	{
		m_Calls.push_back(std::string("whole ") + pMessage->GetName());
		// The address tells whether this target got the original message or a copy of it.
		m_pLastWhole = pMessage;
	}
	// This and the overrides below do not call the base class, so input ends here and does not
	// climb to a parent.
	void OnMousePressed(MouseCode_t code) override { m_Calls.push_back("pressed " + std::to_string(code)); }
	void OnMouseReleased(MouseCode_t code) override { m_Calls.push_back("released " + std::to_string(code)); }
	void OnCursorEntered() override { m_Calls.push_back("entered"); }
	void OnCursorMoved(int x, int y) override
	{
		m_Calls.push_back("moved " + std::to_string(x) + "," + std::to_string(y));
	}
	void RequestFocus(int direction) override { m_Calls.push_back("focus " + std::to_string(direction)); }

	std::vector<std::string> m_Calls;
	// The address of the last "Whole" message (compared only, never read).
	const KeyValues *m_pLastWhole = nullptr;
};

// Its map's "Ping" takes a parameter and hides the base class's two.
class CDerivedMapTestPanel final : public CMapTestPanel
{
public:
	CDerivedMapTestPanel()
	{
		static const bool s_bRegistered = [] {
			qgui::PanelMessageMap *pMap =
				qgui::RegisterPanelMessageMap("qgui::PanelMessagesDerivedPanel", "PanelMessagesTestPanel");
			pMap->m_Entries.push_back(qgui::PanelMessage("Ping", &CDerivedMapTestPanel::OnPingDerived, "n"));
			return true;
		}();
		(void)s_bRegistered;
	}
	qgui::PanelMessageMap *GetMessageMap() override
	{
		static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("PanelMessagesDerivedPanel");
		return s_pMap;
	}
	void OnPingDerived(int n) { m_Calls.push_back("derived " + std::to_string(n)); }
};

// Records the focus moves its children ask of it.
class CFocusRecordingPanel final : public qgui::Panel
{
public:
	// Answers true to say the move was handled, and keeps which child asked.
	bool RequestFocusPrev(HPanel existing) override
	{
		m_Moves.push_back("prev");
		m_hFrom = existing;
		return true;
	}
	bool RequestFocusNext(HPanel existing) override
	{
		m_Moves.push_back("next");
		m_hFrom = existing;
		return true;
	}
	std::vector<std::string> m_Moves;
	HPanel m_hFrom = 0;
};

// Counts the key operations that reach it.
class CInputCountingPanel final : public qgui::Panel
{
public:
	void OnKeyCodeTyped(KeyCode_t) override { ++m_nKeys; }
	void OnKeyTyped(wchar_t) override { ++m_nKeys; }
	void OnKeyCodePressed(KeyCode_t) override { ++m_nKeys; }
	void OnKeyCodeReleased(KeyCode_t) override { ++m_nKeys; }
	int m_nKeys = 0;
};

// A static table of its own over Panel's: a bool parameter and an entry whose
// parameter type is not one the table reads.
class CStaticTableTestPanel final : public qgui::Panel
{
public:
	qgui::PanelStaticMessageTable *GetPanelMap() override
	{
		// Built once and answered by address, so the table stays valid for the whole run.
		static qgui::PanelStaticMessageTable s_Table = [] {
			qgui::PanelStaticMessageTable table;
			table.m_pszClassName = "PanelMessagesStaticTablePanel";
			// The pointer is kept after this temporary panel is gone, which relies on the table
			// not belonging to a single panel.
			table.m_pBaseTable = qgui::Panel().GetPanelMap();
			table.m_Entries.push_back(qgui::PanelMessage("Toggle", &CStaticTableTestPanel::OnToggle, "on"));
			// A copy of a working entry with only its parameter type changed, so its refusal can
			// come from nothing else.
			qgui::PanelMessageMapEntry broken = qgui::PanelMessage("Broken", &CStaticTableTestPanel::OnToggle, "on");
			broken.m_eFirstType = qgui::PANEL_PARAM_NONE;
			table.m_Entries.push_back(broken);
			return table;
		}();
		return &s_Table;
	}
	void OnToggle(bool bOn) { m_Calls.push_back(bOn ? "on" : "off"); }

	std::vector<std::string> m_Calls;
};

// One message and what must follow: the call recorded, or null for none, and whether a refusal is
// printed.
struct StaticTableCase_t
{
	const char *m_pszMessage;
	int m_nOn;
	const char *m_pszCall;
	bool m_bRefused;
};

class CPanelMessagesTest : public qguitest::CControlsTest
{
protected:
	// Delivers the message at once, then deletes it.
	void Send(qgui::Panel &panel, KeyValues *pMessage)
	{
		// Goes straight to the panel with no sender, without waiting for a frame. The message
		// stays the caller's and is destroyed after delivery.
		qgui::ipanel()->SendMessage(panel.GetPanelHandle(), pMessage, 0);
		pMessage->Destroy();
	}
	guitest::CRecordingPanel *RecordingParent()
	{
		return new guitest::CRecordingPanel("parent", Root(), 0, 0, 200, 200);
	}
};

TEST_F(CPanelMessagesTest, TheFirstOfTwoEntriesOfOneNameWins)
{
	CMapTestPanel panel;
	Send(panel, new KeyValues("Ping"));
	// A second spelling, so the match ignores case; it too reaches the first handler.
	Send(panel, new KeyValues("PING"));
	EXPECT_EQ(panel.m_Calls, (std::vector<std::string>{"first", "first"}));
	EXPECT_STREQ(panel.GetClassName(), "PanelMessagesTestPanel");
}

TEST_F(CPanelMessagesTest, ADerivedEntryHidesTheBaseEntriesOfItsName)
{
	CDerivedMapTestPanel panel;
	Send(panel, new KeyValues("Ping", "n", 5));
	KeyValues *pNamed = new KeyValues("Named", "name", "x");
	pNamed->SetInt("count", 3);
	// "Named" is not in the derived map, so the search goes on to the base map and finds it there.
	Send(panel, pNamed);
	EXPECT_EQ(panel.m_Calls, (std::vector<std::string>{"derived 5", "x3"}));
	EXPECT_STREQ(panel.GetClassName(), "PanelMessagesDerivedPanel");
	EXPECT_EQ(qgui::FindPanelMessageMap("panelmessagesderivedpanel"), panel.GetMessageMap());
	EXPECT_EQ(panel.GetMessageMap()->m_pBaseMap, qgui::FindPanelMessageMap("PanelMessagesTestPanel"));
}

TEST_F(CPanelMessagesTest, MissingParameterKeysReadTheirTypesDefaults)
{
	CMapTestPanel panel;
	panel.SetParentHandle(Root());
	Send(panel, new KeyValues("MousePressed"));
	// A missing text reads as empty and a missing number as 0, so the handler records just "0".
	Send(panel, new KeyValues("Named"));
	Send(panel, new KeyValues("Whole", "any", 1));
	EXPECT_EQ(panel.m_Calls, (std::vector<std::string>{"pressed 0", "0", "whole Whole"}));
}

TEST_F(CPanelMessagesTest, AnUnacceptedParameterPairRunsNoHandlerAndSaysSo)
{
	const int nDeveloper = GetDeveloperLevel();
	// The refusal is a developer message, so the level is raised for this test and put back
	// afterwards.
	SetDeveloperLevel(1);
	CMapTestPanel panel;
	panel.SetName("pairs");
	{
		testsupport::CSpewCapture spew;
		// Both keys are present, so the refusal is about the pair of float types and not about
		// missing values.
		Send(panel, new KeyValues("FloatPair", "a", 1, "b", 2));
		EXPECT_NE(spew.Text().find("Message 'FloatPair', sent to 'pairs', has invalid parameter types\n"),
				  std::string::npos)
			<< spew.Text();
	}
	SetDeveloperLevel(nDeveloper);
	EXPECT_TRUE(panel.m_Calls.empty());
}

TEST_F(CPanelMessagesTest, RequestFocusIsHandledByTheStaticTable)
{
	CMapTestPanel panel;
	// None of the test's own map entries has this name; the static table's single entry handles
	// it.
	Send(panel, new KeyValues("RequestFocus", "direction", 1));
	Send(panel, new KeyValues("NoSuchMessage", "direction", 1));
	EXPECT_EQ(panel.m_Calls, (std::vector<std::string>{"focus 1"}));
	EXPECT_EQ(qgui::Panel().GetPanelMap()->m_Entries.size(), 1u);
}

TEST_F(CPanelMessagesTest, TheStaticTableReadsBoolsAndRefusesAnUnknownParameterType)
{
	const StaticTableCase_t cases[] = {
		{"Toggle", 1, "on", false},
		{"Toggle", 0, "off", false},
		{"Toggle", -7, "on", false},
		{"Broken", 1, nullptr, true},
	};
	const int nDeveloper = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const StaticTableCase_t &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszMessage) + " " + std::to_string(c.m_nOn));
		CStaticTableTestPanel panel;
		panel.SetName("table");
		testsupport::CSpewCapture spew;
		Send(panel, new KeyValues(c.m_pszMessage, "on", c.m_nOn));
		const std::string refusal = "Message '" + std::string(c.m_pszMessage) +
									"', sent to 'table', has an invalid parameter type\n";
		EXPECT_EQ(testsupport::CountOf(spew.Text(), refusal), c.m_bRefused ? 1 : 0) << spew.Text();
		// A refused message must also leave the handler uncalled, so no calls are expected in that
		// case.
		EXPECT_EQ(panel.m_Calls, c.m_pszCall ? std::vector<std::string>{c.m_pszCall} : std::vector<std::string>{});
	}
	SetDeveloperLevel(nDeveloper);
}

TEST_F(CPanelMessagesTest, AnActionSignalGoesAsCopiesAndTheOriginalEachCarryingTheSender)
{
	qgui::Panel sender;
	KeyValues *pOriginal = new KeyValues("Command", "command", "go");
	std::vector<guitest::CRecordingPanel *> targets;
	std::vector<bool> gotOriginal;
	std::vector<void *> senders;
	for (int i = 0; i < 3; ++i)
	{
		guitest::CRecordingPanel *pTarget = RecordingParent();
		// The handler runs in a later frame, so the loop's index is captured by value; the lists
		// it fills live until the test ends.
		pTarget->m_fnOnMessage = [&, i](KeyValues &message) {
			// The targets receive other messages in the frame too, which must not be counted.
			if (std::string(message.GetName()) != "Command")
				return;
			gotOriginal.push_back(&message == pOriginal);
			// The sender is added to the message under "panel", in the copies as well as in the
			// original.
			senders.push_back(message.GetPointer("panel"));
			EXPECT_STREQ(message.GetString("command"), "go") << i;
		};
		targets.push_back(pTarget);
		sender.AddActionSignalTargetHandle(pTarget->GetPanelHandle());
	}
	// A target added twice stays one target; a deleted target is skipped.
	sender.AddActionSignalTargetHandle(targets[1]->GetPanelHandle());
	guitest::CRecordingPanel *pGone = RecordingParent();
	sender.AddActionSignalTargetHandle(pGone->GetPanelHandle());
	// Deleted before the signal is posted, so the sender still holds a handle that no longer leads
	// to a panel.
	delete pGone;

	// Hands the message over: it is not destroyed here, and afterwards its address is only
	// compared.
	sender.PostActionSignal(pOriginal);
	RunFrame();
	// Three deliveries prove both rules at once: the repeated target would have made a fourth.
	ASSERT_EQ(gotOriginal.size(), 3u);
	EXPECT_EQ(std::count(gotOriginal.begin(), gotOriginal.end(), true), 1);
	for (void *pSender : senders)
		EXPECT_EQ(pSender, static_cast<qgui::Panel *>(&sender));
	for (guitest::CRecordingPanel *pTarget : targets)
		EXPECT_EQ(pTarget->MessagesNamed("Command").size(), 1u);
}

TEST_F(CPanelMessagesTest, TheFirstTargetGetsTheOriginal)
{
	qgui::Panel sender;
	KeyValues *pOriginal = new KeyValues("Command");
	guitest::CRecordingPanel *pFirst = RecordingParent();
	guitest::CRecordingPanel *pSecond = RecordingParent();
	bool bFirstGotOriginal = false;
	bool bSecondGotOriginal = false;
	// Other messages also pass through this handler, so the flag is collected with "or" and a
	// later one cannot clear it.
	pFirst->m_fnOnMessage = [&](KeyValues &message) { bFirstGotOriginal |= &message == pOriginal; };
	pSecond->m_fnOnMessage = [&](KeyValues &message) { bSecondGotOriginal |= &message == pOriginal; };
	sender.AddActionSignalTargetHandle(pFirst->GetPanelHandle());
	sender.AddActionSignalTargetHandle(pSecond->GetPanelHandle());
	sender.PostActionSignal(pOriginal);
	RunFrame();
	EXPECT_TRUE(bFirstGotOriginal);
	EXPECT_FALSE(bSecondGotOriginal);
}

TEST_F(CPanelMessagesTest, RemovingATargetKeepsTheOthersInOrder)
{
	// With the first removed, the old second is first now and gets the original.
	qgui::Panel sender;
	CMapTestPanel targets[4];
	for (CMapTestPanel &target : targets)
		sender.AddActionSignalTarget(&target);
	// Removing the first entry is the telling case: filling its place with the last one would
	// change who gets the original.
	sender.RemoveActionSignalTarget(&targets[0]);
	KeyValues *pOriginal = new KeyValues("Whole");
	sender.PostActionSignal(pOriginal);
	RunFrame();
	EXPECT_TRUE(targets[0].m_Calls.empty());
	for (int i = 1; i < 4; ++i)
		EXPECT_EQ(targets[i].m_Calls, (std::vector<std::string>{"whole Whole"})) << i;
	// The old second target now leads the list; the two behind it must have received copies.
	EXPECT_EQ(targets[1].m_pLastWhole, pOriginal);
	EXPECT_NE(targets[2].m_pLastWhole, pOriginal);
	EXPECT_NE(targets[3].m_pLastWhole, pOriginal);
}

struct CursorCase_t
{
	int m_nCursor;
	std::vector<std::string> m_Calls;
};

TEST_F(CPanelMessagesTest, APanelWithCursorCodeZeroGetsNoCursorOrButtonMessages)
{
	const CursorCase_t cases[] = {
		{CURSOR_ARROW, {"entered", "moved 10,10", "pressed 0", "released 0"}},
		{CURSOR_USER, {}},
	};
	for (const CursorCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_nCursor);
		// Puts the cursor outside the panel first, so each case begins with a real entry into it.
		GuiInput().InternalCursorMoved(600, 400);
		RunFrame();
		CMapTestPanel panel;
		panel.SetParentHandle(Root());
		panel.SetBounds(10, 10, 50, 50);
		panel.SetCursor(c.m_nCursor);
		RunFrame();
		// The panel lies at (10, 10), so (20, 20) on the screen is reported as (10, 10) inside it.
		GuiInput().InternalCursorMoved(20, 20);
		RunFrame();
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		RunFrame();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		RunFrame();
		EXPECT_EQ(panel.m_Calls, c.m_Calls);
	}
}

TEST_F(CPanelMessagesTest, AKeyboardOffPanelPassesKeysToItsParentAsNewMessages)
{
	const char *const names[] = {"KeyCodeTyped", "KeyCodePressed", "KeyCodeReleased"};
	for (bool bKeyboard : {true, false})
	{
		SCOPED_TRACE(bKeyboard);
		guitest::CRecordingPanel *pParent = RecordingParent();
		CInputCountingPanel child;
		child.SetParentHandle(pParent->GetPanelHandle());
		child.SetKeyBoardInputEnabled(bKeyboard);
		// The child is on the stack and its parent is deleted below, which must not delete the
		// child with it.
		child.SetAutoDelete(false);
		for (const char *pszName : names)
			Send(child, new KeyValues(pszName, "code", 64));
		Send(child, new KeyValues("KeyTyped", "unichar", 97));
		// Three key code messages and one typed character make four.
		EXPECT_EQ(child.m_nKeys, bKeyboard ? 4 : 0);
		for (const char *pszName : names)
		{
			const std::vector<std::string> got = pParent->MessagesNamed(pszName);
			// The parent sees a key only when the child's keyboard input is off; with it on, the
			// child's handlers end the message.
			EXPECT_EQ(got.size(), bKeyboard ? 0u : 1u) << pszName;
			if (!got.empty())
			{
				EXPECT_EQ(got[0], guitest::CRecordingPanel::Lowered(pszName) + " code=64");
			}
		}
		EXPECT_EQ(pParent->MessagesNamed("KeyTyped"), bKeyboard ? std::vector<std::string>{}
																  : std::vector<std::string>{"keytyped unichar=97"});
		delete pParent;
	}
}

TEST_F(CPanelMessagesTest, UnhandledInputClimbsToTheParent)
{
	guitest::CRecordingPanel *pParent = RecordingParent();
	qgui::Panel child;
	child.SetParentHandle(pParent->GetPanelHandle());
	Send(child, new KeyValues("KeyCodeTyped", "code", 64));
	Send(child, new KeyValues("KeyTyped", "unichar", 98));
	Send(child, new KeyValues("MouseWheeled", "delta", -2));
	// A focus request climbs as a message of its own, which names the asking child by its handle.
	child.RequestFocus(0);
	EXPECT_EQ(pParent->MessagesNamed("KeyCodeTyped"), std::vector<std::string>{"keycodetyped code=64"});
	EXPECT_EQ(pParent->MessagesNamed("KeyTyped"), std::vector<std::string>{"keytyped unichar=98"});
	EXPECT_EQ(pParent->MessagesNamed("MouseWheeled"), std::vector<std::string>{"mousewheeled delta=-2"});
	const std::vector<std::string> focus = pParent->MessagesNamed("OnRequestFocus");
	ASSERT_EQ(focus.size(), 1u);
	EXPECT_EQ(focus[0], "onrequestfocus subfocus=" + std::to_string(child.GetPanelHandle()) + " defaultpanel=0");
}

TEST_F(CPanelMessagesTest, TabMovesTheFocusForwardAndShiftTabBackwards)
{
	const std::pair<KeyCode_t, const char *> cases[] = {
		{KEY_NONE, "next"}, {KEY_LEFT_SHIFT, "prev"}, {KEY_RIGHT_SHIFT, "prev"}};
	for (const auto &[shift, pszMove] : cases)
	{
		SCOPED_TRACE(pszMove);
		CFocusRecordingPanel parent;
		parent.SetParentHandle(Root());
		qgui::Panel child(&parent);
		// Shift is not part of the Tab message; it is held down in the input system, where the
		// child's handling of Tab finds it.
		if (shift != KEY_NONE)
			GuiInput().InternalKeyCodePressed(shift);
		RunFrame();
		Send(child, new KeyValues("KeyCodeTyped", "code", static_cast<int>(KEY_TAB)));
		// Released again, because the input system outlives this case and the key would stay held
		// for the next one.
		if (shift != KEY_NONE)
			GuiInput().InternalKeyCodeReleased(shift);
		RunFrame();
		EXPECT_EQ(parent.m_Moves, std::vector<std::string>{pszMove});
		// The parent is told which child the focus leaves, so it knows where to move on from.
		EXPECT_EQ(parent.m_hFrom, child.GetPanelHandle());
	}
}
} // namespace panelmessagestest
