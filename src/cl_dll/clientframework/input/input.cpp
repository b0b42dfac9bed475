// The input object: its life, the ring of commands and how a command is made
// from the keys, the mouse and the joystick.
#include "cl_dll/clientframework/input/input.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/inputclientside.h"
#include "cl_dll/clientframework/input/inputconvars.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/usercmdcoding.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace
{
constexpr float MAX_ROLL = 50.0f;

// The constructor points at these defaults, so the input has a client side, cursor, mouse
// parameters and joystick to call before others are set.
CInputClientSide g_NoClientSide;
CUICursor g_UICursor;
CNoSystemMouseParams g_NoMouseParams;
CNoJoystickDevice g_NoJoystick;
CQDInput g_Input;
} // namespace

QAngle EngineViewAngles()
{
	// Without an engine the angles read as zero.
	QAngle viewangles(0.0f, 0.0f, 0.0f);
	if (g_pEngineClient)
		g_pEngineClient->GetViewAngles(viewangles);
	return viewangles;
}

void SetEngineViewAngles(const QAngle &viewangles)
{
	if (g_pEngineClient)
		g_pEngineClient->SetViewAngles(viewangles);
}

void EngineKeyEvent(int key, bool bDown)
{
	if (g_pEngineClient)
		g_pEngineClient->KeyEvent(key, bDown);
}

IInput *g_pInput = &g_Input;

CInput &ClientInput()
{
	return g_Input;
}

void ConnectInputCursor(InterfaceFactory factory, bool bTextMode)
{
	g_UICursor.Connect(factory, bTextMode);
}

CInput::CInput()
	: m_pClientSide(&g_NoClientSide), m_pCursor(&g_UICursor), m_pMouseParams(&g_NoMouseParams),
	  m_pJoystick(&g_NoJoystick)
{
}

CInput::~CInput()
{
	ClearKeyNames();
	delete[] m_pCommands;
}

void CInput::SetClientSide(CInputClientSide *pClientSide)
{
	// Null brings back the default object, which lets the other methods call through m_pClientSide
	// without a check.
	m_pClientSide = pClientSide ? pClientSide : &g_NoClientSide;
}

void CInput::Init()
{
	// Frees the ring of an earlier Init, so calling it again does not leak.
	delete[] m_pCommands;
	m_pCommands = new CUserCmd[COMMAND_HISTORY_SIZE];
	m_bMouseInitialized = false;
	m_bMouseActive = false;
	m_bMouseParamsRead = false;
	m_bMouseParamsChanged = false;
	std::fill(std::begin(m_abRestoreMouseParam), std::end(m_abRestoreMouseParam), false);
	std::fill(std::begin(m_aSavedMouseParams), std::end(m_aSavedMouseParams), 0);
	m_rgNewMouseParams[0] = 0;
	m_rgNewMouseParams[1] = 0;
	m_rgNewMouseParams[2] = 1;
	m_bJoystickAxesSetUp = false;
	m_bJoystickHasPOV = false;
	m_flLastForwardMove = 0.0f;
	MouseInit();
	JoystickInit();
	AddKeyName("in_graph", &g_KeyGraph);
	AddKeyName("in_jlook", &g_KeyJoystickLook);
	CameraInit();
}

void CInput::Shutdown()
{
	DeactivateMouse();
	ClearKeyNames();
	delete[] m_pCommands;
	// The null pointer makes CreateMove and GetUserCmd return early after shutdown, and makes the
	// destructor's delete[] harmless.
	m_pCommands = nullptr;
}

void CInput::AddKeyName(const char *pszName, KeyButton *pButton)
{
	// The first button registered under a name keeps it, so a repeated Init adds no duplicates.
	if (FindKey(pszName))
		return;
	KeyName *pEntry = new KeyName;
	// Names longer than 31 characters are cut to fit.
	snprintf(pEntry->m_szName, sizeof(pEntry->m_szName), "%s", pszName);
	pEntry->m_pButton = pButton;
	pEntry->m_pNext = m_pKeyNames;
	m_pKeyNames = pEntry;
}

void CInput::ClearKeyNames()
{
	while (m_pKeyNames)
	{
		KeyName *pNext = m_pKeyNames->m_pNext;
		delete m_pKeyNames;
		m_pKeyNames = pNext;
	}
}

KeyButton *CInput::FindKey(const char *pszName)
{
	for (KeyName *pEntry = m_pKeyNames; pEntry; pEntry = pEntry->m_pNext)
	{
		if (strcasecmp(pEntry->m_szName, pszName) == 0)
			return pEntry->m_pButton;
	}
	return nullptr;
}

int CInput::KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding)
{
	return m_pClientSide->KeyInput(eventCode, keyNum, pszCurrentBinding);
}

float CInput::GetLookSpring()
{
	return lookspring.GetFloat();
}

float CInput::GetLastForwardMove()
{
	return m_flLastForwardMove;
}

void CInput::ClampAngles(QAngle &viewangles)
{
	// Positive pitch looks down, and cl_pitchup is given as a positive number and negated here.
	// With cl_pitchdown at 80, a pitch of 85 becomes 80.
	if (viewangles.x > cl_pitchdown.GetFloat())
		viewangles.x = cl_pitchdown.GetFloat();
	else if (viewangles.x < -cl_pitchup.GetFloat())
		viewangles.x = -cl_pitchup.GetFloat();
}

void CInput::AdjustAngles(float flFrametime)
{
	// Speeds are in degrees per second, so the frame time scales them: with cl_yawspeed at 200, a
	// fully held turn key over 0.01 seconds turns 2 degrees.
	float speed = flFrametime;
	if (g_KeySpeed.m_nState & KEY_STATE_DOWN)
		speed *= cl_anglespeedkey.GetFloat();
	QAngle viewangles = EngineViewAngles();
	// While strafe is held the turn keys leave the yaw alone, because ComputeSideMove uses them
	// for sideways movement.
	if (!(g_KeyStrafe.m_nState & KEY_STATE_DOWN))
	{
		viewangles.y -= speed * cl_yawspeed.GetFloat() * KeyState(&g_KeyTurnRight);
		viewangles.y += speed * cl_yawspeed.GetFloat() * KeyState(&g_KeyTurnLeft);
	}
	// With keyboard look held, forward and back change the pitch, and ComputeForwardMove ignores
	// them.
	if (g_KeyKeyboardLook.m_nState & KEY_STATE_DOWN)
	{
		m_pClientSide->StopPitchDrift();
		viewangles.x -= speed * cl_pitchspeed.GetFloat() * KeyState(&g_KeyForward);
		viewangles.x += speed * cl_pitchspeed.GetFloat() * KeyState(&g_KeyBack);
	}
	const float up = KeyState(&g_KeyLookUp);
	const float down = KeyState(&g_KeyLookDown);
	viewangles.x -= speed * cl_pitchspeed.GetFloat() * up;
	viewangles.x += speed * cl_pitchspeed.GetFloat() * down;
	if (up != 0.0f || down != 0.0f)
		m_pClientSide->StopPitchDrift();
	ClampAngles(viewangles);
	viewangles.z = std::clamp(viewangles.z, -MAX_ROLL, MAX_ROLL);
	SetEngineViewAngles(viewangles);
}

void CInput::ComputeSideMove(CUserCmd *pCmd)
{
	if (g_KeyStrafe.m_nState & KEY_STATE_DOWN)
	{
		// These add to the move keys below, so turn right and move right fully held together give
		// twice cl_sidespeed.
		pCmd->m_flSideMove += cl_sidespeed.GetFloat() * KeyState(&g_KeyTurnRight);
		pCmd->m_flSideMove -= cl_sidespeed.GetFloat() * KeyState(&g_KeyTurnLeft);
	}
	pCmd->m_flSideMove += cl_sidespeed.GetFloat() * KeyState(&g_KeyMoveRight);
	pCmd->m_flSideMove -= cl_sidespeed.GetFloat() * KeyState(&g_KeyMoveLeft);
}

void CInput::ComputeUpwardMove(CUserCmd *pCmd)
{
	pCmd->m_flUpMove += cl_upspeed.GetFloat() * KeyState(&g_KeyMoveUp);
	pCmd->m_flUpMove -= cl_upspeed.GetFloat() * KeyState(&g_KeyMoveDown);
}

void CInput::ComputeForwardMove(CUserCmd *pCmd)
{
	if (g_KeyKeyboardLook.m_nState & KEY_STATE_DOWN)
		return;
	pCmd->m_flForwardMove += cl_forwardspeed.GetFloat() * KeyState(&g_KeyForward);
	pCmd->m_flForwardMove -= cl_backspeed.GetFloat() * KeyState(&g_KeyBack);
}

void CInput::SampleDevices(float flFrametime, CUserCmd *pCmd)
{
	AdjustAngles(flFrametime);
	ComputeSideMove(pCmd);
	ComputeUpwardMove(pCmd);
	ComputeForwardMove(pCmd);
	// The mouse turns the view only while the camera is not using it.
	if (!CameraInterceptingMouse() && m_bMouseActive)
		MouseMove(pCmd);
	JoystickMove(flFrametime, pCmd);
}

void CInput::CreateMove(int sequenceNumber, float flInputSampleFrametime, bool bActive)
{
	if (!m_pCommands)
		return;
	// The ring reuses slots: command 185 goes to slot 5 and replaces command 95.
	CUserCmd *pCmd = &m_pCommands[sequenceNumber % COMMAND_HISTORY_SIZE];
	// The compute methods add to the move fields, so the slot's old command must be cleared first.
	pCmd->Reset();
	pCmd->m_iCommandNumber = sequenceNumber;
	pCmd->m_iTickCount = g_pFrameState ? g_pFrameState->m_nTickCount : 0;

	if (bActive || sv_noclipduringpause.GetInt())
		SampleDevices(flInputSampleFrametime, pCmd);
	else if (!CameraInterceptingMouse() && m_bMouseActive)
	{
		// An inactive client still takes the gathered mouse motion and drops it, so that it does
		// not turn the view later.
		float mx = 0.0f;
		float my = 0.0f;
		TakeAccumulatedMouse(mx, my);
		ResetMouse();
	}

	// Read after sampling, so the command carries the turning just done.
	const QAngle viewangles = EngineViewAngles();
	pCmd->m_cImpulse = static_cast<uint8_t>(TakePendingImpulse());
	int weaponIndex = 0;
	int weaponSubtype = 0;
	// A selection that cannot be resolved yet stays pending for the next command; a resolved one
	// is cleared, so it goes into one command only.
	if (m_hSelectedWeapon != -1 && m_pClientSide->ResolveWeapon(m_hSelectedWeapon, weaponIndex, weaponSubtype))
	{
		pCmd->m_iWeaponSelect = weaponIndex;
		pCmd->m_iWeaponSubtype = weaponSubtype;
		m_hSelectedWeapon = -1;
	}
	// Passing true consumes the key presses, so this belongs once in each command.
	pCmd->m_iButtons = GetButtonBits(true);
	// Joystick movement presses no key, so the forward and back bits are derived from the sign of
	// the final forward move.
	if (joystick.GetInt())
	{
		if (pCmd->m_flForwardMove > 0.0f)
			pCmd->m_iButtons |= BUTTON_FORWARD;
		else if (pCmd->m_flForwardMove < 0.0f)
			pCmd->m_iButtons |= BUTTON_BACK;
	}
	pCmd->m_angViewAngles = viewangles;
	// The client side may edit the command, so the engine's angles and the last forward move are
	// taken from it only afterwards.
	m_pClientSide->CreateMove(flInputSampleFrametime, pCmd);
	SetEngineViewAngles(pCmd->m_angViewAngles);
	m_flLastForwardMove = pCmd->m_flForwardMove;
	pCmd->m_iRandomSeed = UserCmdRandomSeed(pCmd->m_iCommandNumber);
	// The queued contacts go out with this command, and clearing the queue keeps them from being
	// sent again with the next.
	pCmd->m_GroundContacts.insert(pCmd->m_GroundContacts.end(), m_GroundContacts.begin(), m_GroundContacts.end());
	m_GroundContacts.clear();
}

void CInput::ExtraMouseSample(float flFrametime, bool bActive)
{
	// Only the view angles of this temporary command are kept; its movement is dropped and the
	// ring is not touched.
	CUserCmd dummy;
	if (bActive)
		SampleDevices(flFrametime, &dummy);
	dummy.m_angViewAngles = EngineViewAngles();
	m_pClientSide->CreateMove(flFrametime, &dummy);
	SetEngineViewAngles(dummy.m_angViewAngles);
	const float angles[3] = {dummy.m_angViewAngles.x, dummy.m_angViewAngles.y, dummy.m_angViewAngles.z};
	m_pClientSide->SetLocalViewAngles(angles);
}

CUserCmd *CInput::GetUserCmd(int sequenceNumber)
{
	if (!m_pCommands || sequenceNumber < 0)
		return nullptr;
	CUserCmd *pCmd = &m_pCommands[sequenceNumber % COMMAND_HISTORY_SIZE];
	// The slot may since have gone to another command: once 95 is stored in slot 5, asking for
	// command 5 gives null.
	return pCmd->m_iCommandNumber == sequenceNumber ? pCmd : nullptr;
}

void CInput::MakeWeaponSelection(C_BaseCombatWeapon *pWeapon)
{
	// A null weapon cancels a selection still pending.
	m_hSelectedWeapon = pWeapon ? m_pClientSide->WeaponHandle(pWeapon) : -1;
}

void CInput::AddIKGroundContactInfo(int entindex, float flMinHeight, float flMaxHeight)
{
	// A contact arriving at a full queue empties it and is itself dropped, so a command never
	// takes more than MAX_USERCMD_GROUND_CONTACTS from here.
	if (m_GroundContacts.size() >= static_cast<size_t>(MAX_USERCMD_GROUND_CONTACTS))
	{
		m_GroundContacts.clear();
		return;
	}
	m_GroundContacts.push_back({entindex, flMinHeight, flMaxHeight});
}
