// A client input object on fake engine, cursor, joystick and client parts, and
// the console commands run as the engine runs them (words in, the command's
// callback reads them back from the engine).
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/inputclientside.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "interfaces/iqengineclient.h"
#include "support/levellessengineclient.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace inputtest
{
// Lets the input object run without a game: the fakes answer the engine, cursor, client and
// joystick calls from public fields that a test sets, and keep what the input sends back.
// InputTest points the global engine and frame state at its own fakes, hands the other fakes to
// the input, and undoes this after the test. A test drives it through Run, which leaves a
// command's words in the fake engine for the callback to read, and through Next, which makes one
// user command and returns it. Results are then read from that command or from the fakes' fields.
class CFakeEngineClient final : public testsupport::CLevellessEngineClient
{
public:
	void GetScreenSize(int &width, int &height) override
	{
		width = m_nWidth;
		height = m_nHeight;
	}
	void ClientCmd(const char *) override {}
	void ServerCmd(const char *, bool) override {}
	int GetLocalPlayer() override { return 1; }
	float GetLastTimeStamp() override { return 0.0f; }
	float Time() override { return 0.0f; }
	bool WorldToScreen(const Vector &, Vector &) override { return false; }
	bool IsKeyCaptured() override { return false; }
	void KeyEvent(int nKey, bool bDown) override { m_KeyEvents.emplace_back(nKey, bDown); }
	const char *GetLevelEntityText() override { return ""; }
	void Con_NPrintf(int, const char *, ...) override {}
	void GetViewAngles(QAngle &angles) override { angles = m_angView; }
	void SetViewAngles(const QAngle &angles) override { m_angView = angles; }
	bool IsInGame() override { return true; }
	bool IsWatchingRelayTV() override { return false; }
	int GetMaxClients() override { return 1; }
	int Cmd_Argc() override { return static_cast<int>(m_Args.size()); }
	const char *Cmd_Argv(int i) override
	{
		// An index outside the words gives an empty string, so a callback that asks for the key
		// number of a bare "+forward" gets "" and not an invalid read.
		return i >= 0 && i < static_cast<int>(m_Args.size()) ? m_Args[static_cast<size_t>(i)].c_str() : "";
	}
	void FireEvents() override {}
	void *SaveAllocMemory(size_t, size_t) override { return nullptr; }
	void SaveFreeMemory(void *) override {}
	void SetOcclusionParameters(const OcclusionParams_t &) override {}
	int PrecacheDecal(const char *) override { return -1; }
	bool GetPlayerInfo(int, EnginePlayerInfo_t &) override { return false; }
	bool CopyGameFile(const char *, const char *) override { return false; }
	int SentenceIndexFromName(const char *) override { return -1; }
	const SentenceTrack *GetVoiceSentence(int, float &flLength) override
	{
		flLength = 0.0f;
		return nullptr;
	}

	int m_nWidth = 640;
	int m_nHeight = 480;
	// Read and written through the same field, so a turn made by one command is the starting view
	// of the next. Tests set it again before they measure a turn.
	QAngle m_angView{0.0f, 0.0f, 0.0f};
	std::vector<std::string> m_Args;
	std::vector<std::pair<int, bool>> m_KeyEvents;
};

// A cursor the tests place; hidden (held by the game) unless shown.
class CFakeCursor final : public IInputCursor
{
public:
	void GetCursorPos(int &x, int &y) override
	{
		x = m_nX;
		y = m_nY;
	}
	void SetCursorPos(int x, int y) override
	{
		m_nX = x;
		m_nY = y;
	}
	bool IsCursorVisible() override { return m_bVisible; }
	bool IsCursorLocked() override { return !m_bVisible; }
	void SetCursor(int cursorCode) override { m_nCursorCode = cursorCode; }

	int m_nX = 0;
	int m_nY = 0;
	bool m_bVisible = false;
	int m_nCursorCode = 0;
};

class CFakeClientSide final : public CInputClientSide
{
public:
	void StopPitchDrift() override { ++m_nPitchDriftStops; }
	// The client mode's hook tilts the command's pitch by the amount the test sets.
	void CreateMove(float, CUserCmd *pCmd) override { pCmd->m_angViewAngles.x += m_flHookPitch; }
	void SetLocalViewAngles(const float angles[3]) override { m_angLocal.Init(angles[0], angles[1], angles[2]); }
	int HudKeyBits() override { return m_nHudKeyBits; }
	float HudSensitivity() override { return m_flHudSensitivity; }
	int WeaponHandle(C_BaseCombatWeapon *) override { return m_nWeaponHandle; }
	// Resolves only the handle the test has marked live. For any other handle the two outputs stay
	// as the caller had them.
	bool ResolveWeapon(int handle, int &entindex, int &subtype) override
	{
		if (handle != m_nLiveWeaponHandle)
			return false;
		entindex = 7;
		subtype = 3;
		return true;
	}

	int m_nPitchDriftStops = 0;
	int m_nHudKeyBits = 0;
	float m_flHudSensitivity = 0.0f;
	int m_nWeaponHandle = -1;
	// Differs from the default weapon handle of -1, so no weapon resolves until a test makes the
	// two equal.
	int m_nLiveWeaponHandle = -2;
	float m_flHookPitch = 0.0f;
	QAngle m_angLocal;
};

// A joystick that answers what the test sets.
class CFakeJoystick final : public IJoystickDevice
{
public:
	int NumDevices() override { return m_nDevices; }
	// The outputs are filled even when the read is reported as failed, so only the return value
	// tells the caller to disregard them.
	bool ReadPosition(int, uint32_t, JoystickPosition &position) override
	{
		position.m_dwButtons = m_Position.m_dwButtons;
		position.m_dwPOV = m_Position.m_dwPOV;
		for (int i = 0; i < 6; ++i)
			position.m_dwAxes[i] = m_Position.m_dwAxes[i];
		return m_bAnswers;
	}
	int ReadCaps(int, JoystickCaps &caps) override
	{
		caps = m_Caps;
		return m_nCapsError;
	}

	int m_nDevices = 1;
	bool m_bAnswers = true;
	int m_nCapsError = 0;
	JoystickCaps m_Caps{12, true};
	// 32768 is the centre of an axis: a value v counts as (v - 32768) / 32768, so 0 is -1 and
	// 65535 is just under 1.
	JoystickPosition m_Position{0, {32768, 32768, 32768, 32768, 32768, 32768}, 0, 0xFFFF};
};

// The console's words of every key button, released before each test.
inline const char *const KEY_BUTTONS[] = {
	"forward", "back",	 "moveleft", "moveright", "left",	  "right",	  "moveup",		  "movedown",
	"lookup",  "lookdown", "strafe", "speed",	  "walk",	  "attack",	  "attack2",	  "use",
	"jump",	   "reload",   "alt1",	 "zoom",	  "klook",	  "jlook",	  "graph",		  "score",
	"campitchup", "campitchdown", "camyawleft", "camyawright", "camin", "camout"};

// Key buttons, console variables and the engine pointers are global and outlive a test, so they
// are cleaned on the way in and on the way out.
class InputTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSavedEngine = g_pEngineClient;
		m_pSavedGlobals = g_pFrameState;
		g_pEngineClient = &m_Engine;
		g_pFrameState = &m_Globals;
		// A release without a key number frees the button whichever keys hold it. The fake engine
		// must already be installed, because the callbacks read their words from it.
		for (const char *pszButton : KEY_BUTTONS)
			Run({std::string("-") + pszButton});
		// The releases leave nothing behind for the buttons the moves read.
		for (KeyButton *pButton : {&g_KeySpeed, &g_KeyStrafe, &g_KeyKeyboardLook, &g_KeyJoystickLook, &g_KeyForward, &g_KeyBack, &g_KeyMoveLeft,
								   &g_KeyMoveRight, &g_KeyTurnLeft, &g_KeyTurnRight, &g_KeyMoveUp, &g_KeyMoveDown, &g_KeyLookUp, &g_KeyLookDown,
								   &g_KeyGraph, &cam_pitchup, &cam_pitchdown, &cam_yawleft, &cam_yawright, &cam_in,
								   &cam_out})
			*pButton = KeyButton{0, 0, 0};
		m_Input.SetClientSide(&m_ClientSide);
		m_Input.SetCursor(&m_Cursor);
		m_Input.SetJoystickDevice(&m_Joystick);
		// The fake has one device by default. Taking it away before Init leaves these tests
		// without a joystick; JoystickTest puts it back and calls Init again.
		m_Joystick.m_nDevices = 0;
		m_Input.Init();
	}

	void TearDown() override
	{
		m_Input.Shutdown();
		// Whatever the test left pending goes with a resetting read.
		m_Input.GetButtonBits(true);
		// Variables a test has changed go back to their defaults here, so the next test can rely
		// on them.
		ConCommandBase::RevertAll();
		// The pointers are restored last, so that the shutdown and the resetting read above still
		// run on the fakes.
		g_pEngineClient = m_pSavedEngine;
		g_pFrameState = m_pSavedGlobals;
	}

	// Runs a console command with its words, as the engine does.
	void Run(std::vector<std::string> words)
	{
		m_Engine.m_Args = std::move(words);
		ConCommandBase *pEntry = ConCommandBase::FindCommand(m_Engine.m_Args[0].c_str());
		// A failed assertion leaves only this function: the calling test goes on with the command
		// not run.
		ASSERT_NE(pEntry, nullptr) << m_Engine.m_Args[0];
		ASSERT_TRUE(pEntry->IsCommand()) << m_Engine.m_Args[0];
		// Commands and variables are found through the same lookup, so the cast holds only after
		// the IsCommand check above.
		static_cast<ConCommand *>(pEntry)->Dispatch();
		m_Engine.m_Args.clear();
	}

	static ConVar &Var(const char *pszName)
	{
		ConCommandBase *pEntry = ConCommandBase::FindCommand(pszName);
		// ASSERT needs a function that returns void, so this one uses EXPECT. The name must be
		// that of a registered variable.
		EXPECT_TRUE(pEntry && !pEntry->IsCommand()) << pszName;
		return *static_cast<ConVar *>(pEntry);
	}

	// The command the input makes for the next sequence number.
	const CUserCmd &Next(float flFrametime = 0.015f, bool bActive = true)
	{
		// The number goes up first, so a test's first command is 1. The returned reference is to a
		// ring slot, which the command 90 numbers later overwrites.
		m_Input.CreateMove(++m_nSequence, flFrametime, bActive);
		return *m_Input.GetUserCmd(m_nSequence);
	}

	CFakeEngineClient m_Engine;
	CSharedFrameState m_Globals;
	CFakeCursor m_Cursor;
	CFakeClientSide m_ClientSide;
	CFakeJoystick m_Joystick;
	CInput m_Input;
	int m_nSequence = 0;
	IQEngineClient *m_pSavedEngine = nullptr;
	CSharedFrameState *m_pSavedGlobals = nullptr;
};
} // namespace inputtest
