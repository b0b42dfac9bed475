// The key buttons, their console commands, the button bits of a command and
// the console variables of command making.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/inputclientside.h"
#include "cl_dll/clientframework/input/inputconvars.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum0/dbg.h"

#include <cstdlib>

KeyButton in_speed;
KeyButton in_walk;
KeyButton in_jlook;
KeyButton in_strafe;
KeyButton in_forward;
KeyButton in_back;
KeyButton in_moveleft;
KeyButton in_moveright;
KeyButton in_left;
KeyButton in_right;
KeyButton in_klook;
KeyButton in_up;
KeyButton in_down;
KeyButton in_lookup;
KeyButton in_lookdown;
KeyButton in_graph;

ConVar cl_anglespeedkey("cl_anglespeedkey", "0.67");
ConVar cl_yawspeed("cl_yawspeed", "210");
ConVar cl_pitchspeed("cl_pitchspeed", "225");
ConVar cl_pitchdown("cl_pitchdown", "50");
ConVar cl_pitchup("cl_pitchup", "40");
ConVar cl_sidespeed("cl_sidespeed", "400");
ConVar cl_upspeed("cl_upspeed", "320", FCVAR_SAVED);
ConVar cl_forwardspeed("cl_forwardspeed", "400", FCVAR_SAVED);
ConVar cl_backspeed("cl_backspeed", "400", FCVAR_SAVED);
ConVar lookspring("lookspring", "0", FCVAR_SAVED);
ConVar lookstrafe("lookstrafe", "0", FCVAR_SAVED);
ConVar joystick("joystick", "0", FCVAR_SAVED);
ConVar sv_noclipduringpause("sv_noclipduringpause", "0", FCVAR_SHARED_VALUE | FCVAR_CHEAT,
							"If cheats are enabled, then you can noclip with the game paused (for doing screenshots, etc.).");

namespace
{
KeyButton in_attack;
KeyButton in_attack2;
KeyButton in_use;
KeyButton in_jump;
KeyButton in_duck;
KeyButton in_reload;
KeyButton in_alt1;
KeyButton in_zoom;
KeyButton in_score;
KeyButton in_break;
KeyButton in_commandermousemove;

int g_nPendingImpulse = 0;
unsigned int g_nPendingClearMask = 0;

ConVar cl_lagcomp_errorcheck("cl_lagcomp_errorcheck", "0", FCVAR_NONE,
							 "Player index of other player to check for position errors.");

// The buttons behind the bits of a command.
struct ButtonBit
{
	KeyButton *m_pButton;
	int m_nBit;
};

const ButtonBit BUTTON_BITS[] = {
	{&in_attack, BUTTON_ATTACK},	   {&in_jump, BUTTON_JUMP},			{&in_duck, BUTTON_DUCK},
	{&in_forward, BUTTON_FORWARD},	   {&in_back, BUTTON_BACK},			{&in_use, BUTTON_USE},
	{&in_left, BUTTON_LEFT},		   {&in_right, BUTTON_RIGHT},		{&in_moveleft, BUTTON_MOVELEFT},
	{&in_moveright, BUTTON_MOVERIGHT}, {&in_attack2, BUTTON_ATTACK2},	{&in_reload, BUTTON_RELOAD},
	{&in_alt1, BUTTON_ALT1},		   {&in_score, BUTTON_SCORE},		{&in_speed, BUTTON_SPEED},
	{&in_walk, BUTTON_WALK},		   {&in_zoom, BUTTON_ZOOM},
};

void DoNothing() {}

void StartScores()
{
	KeyButtonDown(&in_score, InputCommandArg(1));
	ClientInput().ClientSide().ShowScores(true);
}

void EndScores()
{
	KeyButtonUp(&in_score, InputCommandArg(1));
	ClientInput().ClientSide().ShowScores(false);
}

void Impulse()
{
	g_nPendingImpulse = atoi(InputCommandArg(1));
}

void ForceCenterView()
{
	if (g_pInput->CameraInterceptingMouse())
		return;
	QAngle viewangles = EngineViewAngles();
	viewangles.x = 0.0f;
	SetEngineViewAngles(viewangles);
}

void JoystickAdvancedUpdate()
{
	g_pInput->Joystick_Advanced();
}

KEY_BUTTON_COMMANDS("forward", in_forward);
KEY_BUTTON_COMMANDS("back", in_back);
KEY_BUTTON_COMMANDS("moveleft", in_moveleft);
KEY_BUTTON_COMMANDS("moveright", in_moveright);
KEY_BUTTON_COMMANDS("left", in_left);
KEY_BUTTON_COMMANDS("right", in_right);
KEY_BUTTON_COMMANDS("moveup", in_up);
KEY_BUTTON_COMMANDS("movedown", in_down);
KEY_BUTTON_COMMANDS("lookup", in_lookup);
KEY_BUTTON_COMMANDS("lookdown", in_lookdown);
KEY_BUTTON_COMMANDS("strafe", in_strafe);
KEY_BUTTON_COMMANDS("speed", in_speed);
KEY_BUTTON_COMMANDS("walk", in_walk);
KEY_BUTTON_COMMANDS("attack", in_attack);
KEY_BUTTON_COMMANDS("attack2", in_attack2);
KEY_BUTTON_COMMANDS("use", in_use);
KEY_BUTTON_COMMANDS("jump", in_jump);
KEY_BUTTON_COMMANDS("reload", in_reload);
KEY_BUTTON_COMMANDS("alt1", in_alt1);
KEY_BUTTON_COMMANDS("zoom", in_zoom);
KEY_BUTTON_COMMANDS("klook", in_klook);
KEY_BUTTON_COMMANDS("jlook", in_jlook);
KEY_BUTTON_COMMANDS("graph", in_graph);
KEY_BUTTON_COMMANDS("break", in_break);
KEY_BUTTON_COMMANDS("commandermousemove", in_commandermousemove);
ConCommand g_StartDuck("+duck", &DoNothing);
ConCommand g_EndDuck("-duck", &DoNothing);
ConCommand g_StartScore("+score", &StartScores);
ConCommand g_EndScore("-score", &EndScores);
ConCommand g_StartShowScores("+showscores", &StartScores);
ConCommand g_EndShowScores("-showscores", &EndScores);
ConCommand g_Impulse("impulse", &Impulse);
ConCommand g_ForceCenterView("force_centerview", &ForceCenterView);
ConCommand g_ToggleJournal("toggle_journal", &DoNothing);
ConCommand g_JoyAdvancedUpdate("joyadvancedupdate", &JoystickAdvancedUpdate);
} // namespace

const char *InputCommandArg(int i)
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argv(i) : "";
}

void KeyButtonDown(KeyButton *pButton, const char *pszKey)
{
	const int k = (pszKey && pszKey[0]) ? atoi(pszKey) : -1;
	if (k == pButton->m_nDownKey1 || k == pButton->m_nDownKey2)
		return;
	if (!pButton->m_nDownKey1)
		pButton->m_nDownKey1 = k;
	else if (!pButton->m_nDownKey2)
		pButton->m_nDownKey2 = k;
	else
	{
		DevMsg(1, "Three keys down for a button '%c' '%c' '%c'!\n", pButton->m_nDownKey1, pButton->m_nDownKey2, k);
		return;
	}
	if (pButton->m_nState & KEY_STATE_DOWN)
		return;
	pButton->m_nState |= KEY_STATE_DOWN | KEY_STATE_IMPULSE_DOWN;
}

void KeyButtonUp(KeyButton *pButton, const char *pszKey)
{
	if (!pszKey || !pszKey[0])
	{
		pButton->m_nDownKey1 = 0;
		pButton->m_nDownKey2 = 0;
		pButton->m_nState = KEY_STATE_IMPULSE_UP;
		return;
	}
	const int k = atoi(pszKey);
	if (pButton->m_nDownKey1 == k)
		pButton->m_nDownKey1 = 0;
	else if (pButton->m_nDownKey2 == k)
		pButton->m_nDownKey2 = 0;
	else
		return;
	if (pButton->m_nDownKey1 || pButton->m_nDownKey2)
		return;
	if (!(pButton->m_nState & KEY_STATE_DOWN))
		return;
	pButton->m_nState &= ~KEY_STATE_DOWN;
	pButton->m_nState |= KEY_STATE_IMPULSE_UP;
}

int TakePendingImpulse()
{
	const int impulse = g_nPendingImpulse;
	g_nPendingImpulse = 0;
	return impulse;
}

float CInput::KeyState(KeyButton *pKey)
{
	const bool bImpulseDown = (pKey->m_nState & KEY_STATE_IMPULSE_DOWN) != 0;
	const bool bImpulseUp = (pKey->m_nState & KEY_STATE_IMPULSE_UP) != 0;
	const bool bDown = (pKey->m_nState & KEY_STATE_DOWN) != 0;
	float value = 0.0f;
	if (bImpulseDown && bImpulseUp)
		value = bDown ? 0.75f : 0.25f;
	else if (bImpulseDown)
		value = bDown ? 0.5f : 0.0f;
	else if (!bImpulseUp)
		value = bDown ? 1.0f : 0.0f;
	pKey->m_nState &= KEY_STATE_DOWN;
	return value;
}

int CInput::GetButtonBits(bool bResetState)
{
	int bits = 0;
	for (const ButtonBit &entry : BUTTON_BITS)
	{
		KeyButton &button = *entry.m_pButton;
		if (button.m_nState & (KEY_STATE_DOWN | KEY_STATE_IMPULSE_DOWN))
			bits |= entry.m_nBit;
		if (!bResetState)
			continue;
		button.m_nState &= ~KEY_STATE_IMPULSE_DOWN;
		if (static_cast<unsigned int>(entry.m_nBit) & g_nPendingClearMask)
			button.m_nState &= ~KEY_STATE_DOWN;
	}
	bits |= m_pClientSide->HudKeyBits() & (BUTTON_HUD1 | BUTTON_HUD2);
	bits &= ~static_cast<int>(g_nPendingClearMask);
	if (bResetState)
		g_nPendingClearMask = 0;
	return bits;
}

void CInput::ClearInputButton(int bits)
{
	g_nPendingClearMask |= static_cast<unsigned int>(bits);
}
