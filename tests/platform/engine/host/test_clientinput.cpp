// The input files' client lines handed over at a client frame: to the UI's
// input first, and to the client library what no panel takes; a key's or a
// button's release goes where its press went; typed text and the wheel.
#include "engine/host/clientinput.h"
#include "engine/input/inputscript.h"
#include "engine/services/engineclient.h"
#include "engine/services/keybindings.h"
#include "interfaces/ibaseclientdll.h"
#include "support/nullguiinput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace clientinputtest
{
// The UI's input calls as text ("KeyTyped 97"), answering as told.
class CRecordingUiInput final : public testsupport::CNullGuiInput
{
public:
	// Answers with the last position passed to InternalCursorMoved, which is what lets a relative
	// mouse_move start from where the cursor was left.
	void GetCursorPos(int &x, int &y) override
	{
		x = m_nX;
		y = m_nY;
	}
	bool InternalCursorMoved(int x, int y) override
	{
		m_nX = x;
		m_nY = y;
		// The position is stored whether or not the move counts as taken, so the flag changes only
		// who else hears of it.
		return Record("CursorMoved " + std::to_string(x) + " " + std::to_string(y), m_bTakeMouse);
	}
	bool InternalMousePressed(MouseCode_t code) override
	{
		return Record("MousePressed " + std::to_string(code), m_bTakeMouse);
	}
	bool InternalMouseReleased(MouseCode_t code) override
	{
		return Record("MouseReleased " + std::to_string(code), m_bTakeMouseReleases);
	}
	bool InternalMouseWheeled(int nDelta) override
	{
		return Record("MouseWheeled " + std::to_string(nDelta), m_bTakeMouse);
	}
	bool InternalKeyCodePressed(KeyCode_t code) override
	{
		return Record("KeyCodePressed " + std::to_string(code), m_bTakeKeys);
	}
	bool InternalKeyCodeTyped(KeyCode_t code) override
	{
		return Record("KeyCodeTyped " + std::to_string(code), m_bTakeKeys);
	}
	bool InternalKeyTyped(wchar_t ch) override
	{
		return Record("KeyTyped " + std::to_string(static_cast<int>(ch)), m_bTakeKeys);
	}
	bool InternalKeyCodeReleased(KeyCode_t code) override
	{
		return Record("KeyCodeReleased " + std::to_string(code), m_bTakeKeyReleases);
	}

	std::vector<std::string> m_Calls;
	// Presses and releases have separate answers, so a test can have a panel take one and refuse
	// the other. Typed keys follow the press flag, and moves and the wheel follow the mouse press
	// flag.
	bool m_bTakeKeys = false;
	bool m_bTakeKeyReleases = false;
	bool m_bTakeMouse = false;
	bool m_bTakeMouseReleases = false;

private:
	// Logs the call before answering, so calls that no panel takes show up in the list too.
	bool Record(std::string call, bool bTaken)
	{
		m_Calls.push_back(std::move(call));
		return bTaken;
	}

	int m_nX = 0;
	int m_nY = 0;
};

// A client library that records its input calls ("key 1 64 +jump", "mouse 1 1",
// "accumulate") and keeps every key, so no binding runs on the console.
class CRecordingClientLibrary final : public IBaseClientDLL
{
public:
	bool Init(InterfaceFactory, InterfaceFactory, CSharedFrameState *) override { return true; }
	void Shutdown() override {}
	void LevelInitPreEntity(const char *) override {}
	void LevelInitPostEntity() override {}
	void LevelShutdown() override {}
	ClientClassRegistration *GetAllClasses() override { return nullptr; }
	int HudVidInit() override { return 1; }
	void HudProcessInput(bool) override {}
	void HudUpdate(bool) override {}
	void HudReset() override {}
	void HudText(const char *) override {}
	void IN_ActivateMouse() override {}
	void IN_DeactivateMouse() override {}
	void IN_MouseEvent(int mouseState, bool bDown) override
	{
		m_Calls.push_back("mouse " + std::to_string(mouseState) + " " + std::to_string(bDown ? 1 : 0));
	}
	void IN_Accumulate() override { m_Calls.push_back("accumulate"); }
	void IN_ClearStates() override {}
	bool IN_IsKeyDown(const char *, bool &bIsDown) override
	{
		bIsDown = false;
		return false;
	}
	int IN_KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding) override
	{
		// An unbound key comes with a null binding, which is left out of the text: "key 1 64"
		// against "key 1 33 +forward". Building a string from the null pointer would be undefined.
		m_Calls.push_back("key " + std::to_string(eventCode) + " " + std::to_string(keyNum) +
						  (pszCurrentBinding ? std::string(" ") + pszCurrentBinding : std::string()));
		return 0;
	}
	void CreateMove(int, float, bool) override {}
	void ExtraMouseSample(float, bool) override {}
	bool WriteUsercmdDeltaToBuffer(CBitWriter *, int, int, bool) override { return false; }
	void EncodeUserCmdToBuffer(CBitWriter &, int) override {}
	void DecodeUserCmdFromBuffer(CBitReader &, int) override {}
	void View_Render(vrect_t *) override {}
	void RenderView(const ViewSetup &, int, bool) override {}
	void View_Fade(ScreenFade_t *) override {}
	void SetCrosshairAngle(const QAngle &) override {}
	void InitSprite(CSpriteMaterial *, const char *) override {}
	void ShutdownSprite(CSpriteMaterial *) override {}
	int GetSpriteSize() const override { return 0; }
	void VoiceStatus(int, int) override {}
	void InstallStringTableCallback(const char *) override {}
	void FrameStageNotify(ClientFramePhase_t) override {}
	bool DispatchUserMessage(int, CBitReader &) override { return false; }
	SaveGameBuffer_t *SaveInit(int) override { return nullptr; }
	void SaveWriteFields(SaveGameBuffer_t *, const char *, void *, datadescmap_t *, fielddesc_t *, int) override {}
	void SaveReadFields(SaveGameBuffer_t *, const char *, void *, datadescmap_t *, fielddesc_t *, int) override {}
	void PreSave(SaveGameBuffer_t *) override {}
	void Save(SaveGameBuffer_t *) override {}
	void WriteSaveHeaders(SaveGameBuffer_t *) override {}
	void ReadRestoreHeaders(SaveGameBuffer_t *) override {}
	void Restore(SaveGameBuffer_t *, bool) override {}
	void DispatchOnRestore() override {}
	const CStandardRecvProxies *GetStandardRecvProxies() override { return nullptr; }
	void WriteSaveGameScreenshot(const char *) override {}
	void EmitSentenceCloseCaption(const char *) override {}
	void EmitCloseCaption(const char *, float) override {}

	std::vector<std::string> m_Calls;
};

// The bindings and the screen size are shared by the whole process, so both are put back after
// each test; otherwise one test's binds would show up in the next one's expected calls.
class ClientInputFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		KeyBindings().Clear();
		// The old size has to be read before it is overwritten, since TearDown restores it from
		// these members.
		EngineClient().GetScreenSize(m_nOldWidth, m_nOldHeight);
		EngineClient().SetScreenSize(640, 480);
		m_Input.SetUiInput(&m_Ui);
	}
	void TearDown() override
	{
		KeyBindings().Clear();
		EngineClient().SetScreenSize(m_nOldWidth, m_nOldHeight);
	}

	// Queues the file's lines and hands them over as one client frame does.
	void DeliverLines(const std::string &text)
	{
		for (const InputStep &step : ParseInputScript("input/test.txt", text))
			m_Input.Queue(step);
		// The callback discards the text it is given. The tests look only at what reaches the two
		// recorders and the key bindings.
		m_Input.Deliver(&m_Client, [](std::string) {});
	}

	CRecordingUiInput m_Ui;
	CRecordingClientLibrary m_Client;
	// Keeps a pointer to the UI recorder. Being declared after both recorders, it is destroyed
	// before them.
	CClientInput m_Input;
	int m_nOldWidth = 0;
	int m_nOldHeight = 0;
};

TEST_F(ClientInputFixture, ATypeLineTypesEachCharacterAndEnterAsAKey)
{
	// The doubled backslash puts a backslash and an n into the script, which the type line reads
	// as Enter; the last newline only ends the line.
	DeliverLines("type ab\\n\n");
	// Letters arrive as characters alone, 97 and 98 for a and b. Enter goes through as key 64,
	// with a press, a typed call and a release.
	const std::vector<std::string> expected = {"KeyTyped 97",	  "KeyTyped 98",	   "KeyCodePressed 64",
											   "KeyCodeTyped 64", "KeyCodeReleased 64"};
	EXPECT_EQ(m_Ui.m_Calls, expected);
	const std::vector<std::string> toClient = {"key 1 64", "key 0 64"};
	EXPECT_EQ(m_Client.m_Calls, toClient) << "no panel took Enter: the client has it; the letters are dropped";
}

TEST_F(ClientInputFixture, AKeysReleaseGoesWhereItsPressWent)
{
	struct Case
	{
		const char *m_pszWhat;
		bool m_bTakePress, m_bTakeRelease;
		std::vector<std::string> m_ToClient;
	};
	// The last two rows matter most. When a panel took the press, the client must not get a
	// release for a key it never saw go down. When the client had the press, it gets the release
	// even though a panel claims it, or +forward would stay on.
	const Case cases[] = {
		{"no panel takes it", false, false, {"key 1 33 +forward", "key 0 33 +forward"}},
		{"a panel takes both", true, true, {}},
		{"the panel took the press", true, false, {}},
		{"the client had the press", false, true, {"key 1 33 +forward", "key 0 33 +forward"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		m_Ui.m_bTakeKeys = c.m_bTakePress;
		m_Ui.m_bTakeKeyReleases = c.m_bTakeRelease;
		m_Client.m_Calls.clear();
		DeliverLines("bind w +forward\nkey w down\nkey w up\n");
		EXPECT_EQ(m_Client.m_Calls, c.m_ToClient);
		// The key has to be up after every case, including those the client never heard of, or it
		// would carry over into the next round.
		EXPECT_FALSE(KeyBindings().IsDown(33));
	}
	const std::vector<std::string> toUi = {"KeyCodePressed 33", "KeyCodeTyped 33", "KeyCodeReleased 33"};
	// The loop clears only the client's list, so the UI's calls from all four rounds are dropped
	// here before its own sequence is checked.
	m_Ui.m_Calls.clear();
	DeliverLines("key w down\nkey w up\n");
	EXPECT_EQ(m_Ui.m_Calls, toUi);
	m_Ui.m_Calls.clear();
	DeliverLines("key mouse1 down\n");
	EXPECT_TRUE(m_Ui.m_Calls.empty()) << "a mouse key of the key table is the client's";
}

TEST_F(ClientInputFixture, AMouseButtonsReleaseGoesWhereItsPressWent)
{
	struct Case
	{
		const char *m_pszWhat;
		bool m_bTakePress, m_bTakeRelease;
		std::vector<std::string> m_ToClient;
	};
	// The client hears of the button as a state: 2 while button 2 is held, and 0 once nothing is.
	const Case cases[] = {
		{"no panel takes it", false, false, {"mouse 2 1", "mouse 0 0"}},
		{"a panel takes both", true, true, {}},
		{"the panel took the press", true, false, {}},
		{"the client had the press", false, true, {"mouse 2 1", "mouse 0 0"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		m_Ui.m_bTakeMouse = c.m_bTakePress;
		m_Ui.m_bTakeMouseReleases = c.m_bTakeRelease;
		m_Client.m_Calls.clear();
		m_Ui.m_Calls.clear();
		DeliverLines("mouse_button 2 down\nmouse_button 2 up\n");
		EXPECT_EQ(m_Client.m_Calls, c.m_ToClient);
		// The UI is offered both calls in every case, whoever ends up with them. It counts buttons
		// from 0, so the script's button 2 is code 1 there.
		const std::vector<std::string> toUi = {"MousePressed 1", "MouseReleased 1"};
		EXPECT_EQ(m_Ui.m_Calls, toUi);
	}
}

TEST_F(ClientInputFixture, WhatTheGameHoldsIsReleasedThereWhenAPanelTookTheKeysMeanwhile)
{
	// The game has the key and the button down; a panel then takes a second press of each.
	DeliverLines("bind w +forward\nkey w down\nmouse_button 1 down\n");
	// The rest of the test means nothing unless the game really holds the key, so it stops here
	// otherwise.
	ASSERT_TRUE(KeyBindings().IsDown(33));
	m_Ui.m_bTakeKeys = true;
	m_Ui.m_bTakeKeyReleases = true;
	m_Ui.m_bTakeMouse = true;
	m_Ui.m_bTakeMouseReleases = true;
	m_Client.m_Calls.clear();
	// The second presses go to the panel and do not reach the client. The releases must still get
	// there although the panel takes them too, because the first presses are still held in the
	// game.
	DeliverLines("key w down\nmouse_button 1 down\nkey w up\nmouse_button 1 up\n");
	const std::vector<std::string> toClient = {"key 0 33 +forward", "mouse 0 0"};
	EXPECT_EQ(m_Client.m_Calls, toClient) << "the game's +forward and its button are let go";
	EXPECT_FALSE(KeyBindings().IsDown(33));
}

TEST_F(ClientInputFixture, TheCursorMovesOnTheScreenAndTheClientMovesWhenNoPanelTakesIt)
{
	// On the 640 by 480 screen, 700 is held at 639. The relative move then gives 639 - 40 = 599
	// across and 100 - 300 = -200 down, which is held at 0. The last line sets the position
	// outright.
	DeliverLines("cursor 700 100\nmouse_move -40 -300\ncursor 150 140\n");
	const std::vector<std::string> toUi = {"CursorMoved 639 100", "CursorMoved 599 0", "CursorMoved 150 140"};
	EXPECT_EQ(m_Ui.m_Calls, toUi);
	// There is one call for each of the three moves, and it carries no position.
	EXPECT_EQ(m_Client.m_Calls, std::vector<std::string>(3, "accumulate"));
	m_Ui.m_bTakeMouse = true;
	m_Client.m_Calls.clear();
	DeliverLines("cursor 10 10\nmouse_move 1 1\n");
	EXPECT_TRUE(m_Client.m_Calls.empty()) << "a panel took the moves";
}

TEST_F(ClientInputFixture, AWheelNoPanelTakesPressesTheWheelKeyOncePerStep)
{
	// The UI gets one call per line with the whole delta. The client gets a press and a release
	// per step: two pairs of key 246 for the 2, and one pair of key 247, the bound mwheeldown, for
	// the -1.
	DeliverLines("bind mwheeldown invnext\nwheel 2\nwheel -1\n");
	const std::vector<std::string> toUi = {"MouseWheeled 2", "MouseWheeled -1"};
	EXPECT_EQ(m_Ui.m_Calls, toUi);
	const std::vector<std::string> toClient = {"key 1 246", "key 0 246", "key 1 246", "key 0 246",
											   "key 1 247 invnext", "key 0 247 invnext"};
	EXPECT_EQ(m_Client.m_Calls, toClient);
	m_Ui.m_bTakeMouse = true;
	m_Client.m_Calls.clear();
	// A wheel taken by a panel presses no key at all, whatever its number of steps.
	DeliverLines("wheel 3\n");
	EXPECT_TRUE(m_Client.m_Calls.empty());
}

TEST_F(ClientInputFixture, WithoutTheUiEveryLineIsTheClients)
{
	// A null UI input is allowed and means that no panel can take anything.
	m_Input.SetUiInput(nullptr);
	DeliverLines("key space down\nkey space up\nmouse_button 1 down\ncursor 5 5\ntype x\\n\n");
	// The x leaves no trace, as the client has no call for typed characters, but the Enter after
	// it still arrives as key 64.
	const std::vector<std::string> toClient = {"key 1 65", "key 0 65",	 "mouse 1 1",
											   "accumulate", "key 1 64", "key 0 64"};
	EXPECT_EQ(m_Client.m_Calls, toClient);
}
} // namespace clientinputtest
