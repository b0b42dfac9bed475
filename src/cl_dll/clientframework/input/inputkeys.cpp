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

// Keeps the held state of the buttons and turns it into the numbers a command is built from. The
// "+name" and "-name" commands reach KeyButtonDown and KeyButtonUp, which record the holding keys
// and set state bits. KeyState then reads a button as a fraction of the frame and GetButtonBits
// reads the table's buttons as a bit mask. Both readers consume impulse bits, so how often and in
// what order they run matters. A pending impulse number and a pending clear mask wait here until a
// command takes them.
KeyButton g_KeySpeed;
KeyButton g_KeyWalk;
KeyButton g_KeyJoystickLook;
KeyButton g_KeyStrafe;
KeyButton g_KeyForward;
KeyButton g_KeyBack;
KeyButton g_KeyMoveLeft;
KeyButton g_KeyMoveRight;
KeyButton g_KeyTurnLeft;
KeyButton g_KeyTurnRight;
KeyButton g_KeyKeyboardLook;
KeyButton g_KeyMoveUp;
KeyButton g_KeyMoveDown;
KeyButton g_KeyLookUp;
KeyButton g_KeyLookDown;
KeyButton g_KeyGraph;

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
KeyButton g_KeyAttack;
KeyButton g_KeyAttack2;
KeyButton g_KeyUse;
KeyButton g_KeyJump;
KeyButton g_KeyDuck;
KeyButton g_KeyReload;
KeyButton g_KeyAlt1;
KeyButton g_KeyZoom;
KeyButton g_KeyScore;
KeyButton g_KeyBreak;
KeyButton g_KeyCommanderMouseMove;

// Holds one number only: a second impulse command before the next take replaces the first.
int g_nPendingImpulse = 0;
// Collects bits from ClearInputButton until a resetting GetButtonBits call uses them up.
unsigned int g_nPendingClearMask = 0;

ConVar cl_lagcomp_errorcheck("cl_lagcomp_errorcheck", "0", FCVAR_NONE,
							 "Player index of other player to check for position errors.");

// The buttons behind the bits of a command.
struct ButtonBit
{
	KeyButton *m_pButton;
	int m_nBit;
};

// Buttons that are not listed, such as moveup or klook, never add a bit to a command; they matter
// only to code that reads their state directly.
const ButtonBit BUTTON_BITS[] = {
	{&g_KeyAttack, BUTTON_ATTACK},	   {&g_KeyJump, BUTTON_JUMP},			{&g_KeyDuck, BUTTON_DUCK},
	{&g_KeyForward, BUTTON_FORWARD},	   {&g_KeyBack, BUTTON_BACK},			{&g_KeyUse, BUTTON_USE},
	{&g_KeyTurnLeft, BUTTON_LEFT},		   {&g_KeyTurnRight, BUTTON_RIGHT},		{&g_KeyMoveLeft, BUTTON_MOVELEFT},
	{&g_KeyMoveRight, BUTTON_MOVERIGHT}, {&g_KeyAttack2, BUTTON_ATTACK2},	{&g_KeyReload, BUTTON_RELOAD},
	{&g_KeyAlt1, BUTTON_ALT1},		   {&g_KeyScore, BUTTON_SCORE},		{&g_KeySpeed, BUTTON_SPEED},
	{&g_KeyWalk, BUTTON_WALK},		   {&g_KeyZoom, BUTTON_ZOOM},
};

// Lets a command name exist in the console without any effect.
void DoNothing() {}

void StartScores()
{
	// The score and showscores commands share this one button, so two keys bound to different
	// names count as two holders of it.
	KeyButtonDown(&g_KeyScore, InputCommandArg(1));
	ClientInput().ClientSide().ShowScores(true);
}

void EndScores()
{
	KeyButtonUp(&g_KeyScore, InputCommandArg(1));
	ClientInput().ClientSide().ShowScores(false);
}

void Impulse()
{
	// atoi gives 0 for a missing or non-numeric argument, which also cancels a number still
	// waiting.
	g_nPendingImpulse = atoi(InputCommandArg(1));
}

void ForceCenterView()
{
	if (g_pInput->CameraInterceptingMouse())
		return;
	QAngle viewangles = EngineViewAngles();
	// Only the pitch is levelled; yaw and roll go back as they were read.
	viewangles.x = 0.0f;
	SetEngineViewAngles(viewangles);
}

void JoystickAdvancedUpdate()
{
	g_pInput->Joystick_Advanced();
}

// The macro pastes the button's name into the names of two global ConCommand objects, so the
// second argument must be a plain identifier and may appear only once here.
KEY_BUTTON_COMMANDS("forward", g_KeyForward);
KEY_BUTTON_COMMANDS("back", g_KeyBack);
KEY_BUTTON_COMMANDS("moveleft", g_KeyMoveLeft);
KEY_BUTTON_COMMANDS("moveright", g_KeyMoveRight);
KEY_BUTTON_COMMANDS("left", g_KeyTurnLeft);
KEY_BUTTON_COMMANDS("right", g_KeyTurnRight);
KEY_BUTTON_COMMANDS("moveup", g_KeyMoveUp);
KEY_BUTTON_COMMANDS("movedown", g_KeyMoveDown);
KEY_BUTTON_COMMANDS("lookup", g_KeyLookUp);
KEY_BUTTON_COMMANDS("lookdown", g_KeyLookDown);
KEY_BUTTON_COMMANDS("strafe", g_KeyStrafe);
KEY_BUTTON_COMMANDS("speed", g_KeySpeed);
KEY_BUTTON_COMMANDS("walk", g_KeyWalk);
KEY_BUTTON_COMMANDS("attack", g_KeyAttack);
KEY_BUTTON_COMMANDS("attack2", g_KeyAttack2);
KEY_BUTTON_COMMANDS("use", g_KeyUse);
KEY_BUTTON_COMMANDS("jump", g_KeyJump);
KEY_BUTTON_COMMANDS("reload", g_KeyReload);
KEY_BUTTON_COMMANDS("alt1", g_KeyAlt1);
KEY_BUTTON_COMMANDS("zoom", g_KeyZoom);
KEY_BUTTON_COMMANDS("klook", g_KeyKeyboardLook);
KEY_BUTTON_COMMANDS("jlook", g_KeyJoystickLook);
KEY_BUTTON_COMMANDS("graph", g_KeyGraph);
KEY_BUTTON_COMMANDS("break", g_KeyBreak);
KEY_BUTTON_COMMANDS("commandermousemove", g_KeyCommanderMouseMove);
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
	// -1 marks a console press, because 0 already means a free slot.
	const int k = (pszKey && pszKey[0]) ? atoi(pszKey) : -1;
	// Repeats from a key that already holds the button stop here, so they set no new impulse. A
	// key number of 0 also stops here while a slot is free, since it equals the free mark.
	if (k == pButton->m_nDownKey1 || k == pButton->m_nDownKey2)
		return;
	if (!pButton->m_nDownKey1)
		pButton->m_nDownKey1 = k;
	else if (!pButton->m_nDownKey2)
		pButton->m_nDownKey2 = k;
	else
	{
		// A console press names no key: a third one is ignored without a word.
		if (k != -1)
			DevMsg(1, "Three keys down for a button '%c' '%c' '%c'!\n", pButton->m_nDownKey1, pButton->m_nDownKey2,
				   k);
		return;
	}
	// A second key joins the holders without a new press: the button went down with the first.
	if (pButton->m_nState & KEY_STATE_DOWN)
		return;
	pButton->m_nState |= KEY_STATE_DOWN | KEY_STATE_IMPULSE_DOWN;
}

void KeyButtonUp(KeyButton *pButton, const char *pszKey)
{
	if (!pszKey || !pszKey[0])
	{
		// A release without a key number frees both slots and overwrites the whole state, so a
		// press impulse not yet read is lost too.
		pButton->m_nDownKey1 = 0;
		pButton->m_nDownKey2 = 0;
		pButton->m_nState = KEY_STATE_IMPULSE_UP;
		return;
	}
	const int k = atoi(pszKey);
	// A key that holds no slot returns below without touching the state, for example one ignored
	// earlier as the third.
	if (pButton->m_nDownKey1 == k)
		pButton->m_nDownKey1 = 0;
	else if (pButton->m_nDownKey2 == k)
		pButton->m_nDownKey2 = 0;
	else
		return;
	// The button stays down until its last key is released.
	if (pButton->m_nDownKey1 || pButton->m_nDownKey2)
		return;
	// GetButtonBits may have cleared the down bit while the key was still held; its release then
	// only frees the slot and sets no impulse.
	if (!(pButton->m_nState & KEY_STATE_DOWN))
		return;
	pButton->m_nState &= ~KEY_STATE_DOWN;
	pButton->m_nState |= KEY_STATE_IMPULSE_UP;
}

// Reading resets the number to 0, so one impulse reaches one command only.
int TakePendingImpulse()
{
	const int impulse = g_nPendingImpulse;
	g_nPendingImpulse = 0;
	return impulse;
}

// Estimates how much of the frame the button was down: 1 held throughout, 0.5 pressed during it,
// 0.25 pressed and released, 0.75 released and pressed again, 0 otherwise.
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
	// Drops both impulses, so a second call in the same frame returns just 1 or 0.
	pKey->m_nState &= KEY_STATE_DOWN;
	return value;
}

int CInput::GetButtonBits(bool bResetState)
{
	int bits = 0;
	for (const ButtonBit &entry : BUTTON_BITS)
	{
		KeyButton &button = *entry.m_pButton;
		// The impulse bit counts as well, so a tap that began and ended between two commands still
		// shows up in one of them.
		if (button.m_nState & (KEY_STATE_DOWN | KEY_STATE_IMPULSE_DOWN))
			bits |= entry.m_nBit;
		if (!bResetState)
			continue;
		button.m_nState &= ~KEY_STATE_IMPULSE_DOWN;
		// Forces the button up while its key slot stays taken. Repeats from that key are then
		// ignored until it is released and pressed again.
		if (static_cast<unsigned int>(entry.m_nBit) & g_nPendingClearMask)
			button.m_nState &= ~KEY_STATE_DOWN;
	}
	// The mask keeps the HUD from setting any bits but its own two.
	bits |= m_pClientSide->HudKeyBits() & (BUTTON_HUD1 | BUTTON_HUD2);
	// Applied after the HUD's bits so that it can remove those too, and also on calls that do not
	// reset, which leave the mask in place for the next one.
	bits &= ~static_cast<int>(g_nPendingClearMask);
	if (bResetState)
		g_nPendingClearMask = 0;
	return bits;
}

// Takes effect at the next GetButtonBits; bits from several calls add up.
void CInput::ClearInputButton(int bits)
{
	g_nPendingClearMask |= static_cast<unsigned int>(bits);
}
