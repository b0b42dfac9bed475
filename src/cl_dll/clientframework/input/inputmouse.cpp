// Mouse look: the cursor is held at the window's centre, its motion gathered
// and, once per command, filtered, scaled and turned into view angles or moves.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/inputclientside.h"
#include "cl_dll/clientframework/input/inputconvars.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/qguicursors.h"
#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns cursor motion into view angles, movement and key events. While the mouse is active,
// AccumulateMouse adds up the cursor's distance from the window's centre and puts it back there.
// MouseMove takes that sum once per command and passes it through the filter, ScaleMouse, the
// client's override and ApplyMouse, in that order. MouseInit must run before ActivateMouse, which
// does nothing otherwise. The system's mouse parameters are replaced on activation and restored on
// deactivation, but only if the command line asked for it and they could be read.
ConVar m_pitch("m_pitch", "0.022", FCVAR_SAVED, "Mouse pitch factor.");

namespace
{
// Mouse buttons become the engine's keys from this one on.
constexpr int MOUSE_FIRST_KEY = 241;
// With the first key at 241, the buttons map to keys 241 to 245.
constexpr int MOUSE_BUTTONS = 5;

ConVar sensitivity("sensitivity", "3", FCVAR_SAVED, "Mouse sensitivity.", true, 0.0001f, false, 0.0f);
ConVar m_yaw("m_yaw", "0.022", FCVAR_SAVED, "Mouse yaw factor.");
ConVar m_side("m_side", "0.8", FCVAR_SAVED, "Mouse side factor.");
ConVar m_forward("m_forward", "1", FCVAR_SAVED, "Mouse forward factor.");
ConVar m_filter("m_filter", "0", FCVAR_SAVED, "Mouse filtering (set this to 1 to average the mouse over 2 frames).");
ConVar m_customaccel("m_customaccel", "0", FCVAR_SAVED,
					 "Custom mouse acceleration (0 disable, 1 to enable, 2 enable with separate yaw/pitch rescale)."
					 "\nFormula: mousesensitivity = ( rawmousedelta^m_customaccel_exponent ) * m_customaccel_scale + "
					 "sensitivity\nIf mode is 2, then x and y sensitivity are scaled by m_pitch and m_yaw respectively.",
					 true, 0.0f, false, 0.0f);
ConVar m_customaccel_scale("m_customaccel_scale", "0.04", FCVAR_SAVED, "Custom mouse acceleration value.", true, 0.0f,
						   false, 0.0f);
ConVar m_customaccel_max("m_customaccel_max", "0", FCVAR_SAVED, "Max mouse move scale factor, 0 for no limit");
ConVar m_customaccel_exponent("m_customaccel_exponent", "1", FCVAR_SAVED,
							  "Mouse move is raised to this power before being scaled by scale factor.");
ConVar m_mouseaccel1("m_mouseaccel1", "0", FCVAR_SAVED, "Windows mouse acceleration initial threshold (2x movement).",
					 true, 0.0f, false, 0.0f);
ConVar m_mouseaccel2("m_mouseaccel2", "0", FCVAR_SAVED,
					 "Windows mouse acceleration secondary threshold (4x movement).", true, 0.0f, false, 0.0f);
ConVar m_mousespeed("m_mousespeed", "1", FCVAR_SAVED, "Windows mouse speed factor (range 1 to 20).", true, 1.0f, true,
					20.0f);
ConVar cl_mouseenable("cl_mouseenable", "1");

// The variables the game's mouse parameters follow, in the parameters' order.
ConVar *const MOUSE_PARAM_VARS[3] = {&m_mouseaccel1, &m_mouseaccel2, &m_mousespeed};

void EngineScreenSize(int &width, int &height)
{
	// Without an engine the size stays 0 by 0, which puts the centre at 0, 0.
	width = 0;
	height = 0;
	if (g_pEngineClient)
		g_pEngineClient->GetScreenSize(width, height);
}
} // namespace

void CInput::MouseInit()
{
	// Leaves m_bMouseInitialized unset, which turns ActivateMouse and DeactivateMouse into no-ops.
	if (CommandLine()->CheckParm("-nomouse"))
		return;
	m_flPreviousMouseX = 0.0f;
	m_flPreviousMouseY = 0.0f;
	m_bMouseInitialized = true;
	m_bMouseParamsRead = false;
	if (CommandLine()->CheckParm("-useforcedmparms"))
	{
		// The saved values serve twice: DeactivateMouse puts them back, and they fill the slots
		// the command line excludes from forcing.
		m_bMouseParamsRead = m_pMouseParams->Get(m_aSavedMouseParams);
		if (m_bMouseParamsRead)
		{
			// An excluded slot gets the system's own value, so setting all three leaves it
			// unchanged. Its flag stays off, and CheckMouseParams then ignores its variable.
			if (CommandLine()->CheckParm("-noforcemspd"))
				m_rgNewMouseParams[2] = m_aSavedMouseParams[2];
			else
				m_abRestoreMouseParam[2] = true;
			if (CommandLine()->CheckParm("-noforcemaccel"))
			{
				m_rgNewMouseParams[0] = m_aSavedMouseParams[0];
				m_rgNewMouseParams[1] = m_aSavedMouseParams[1];
			}
			else
			{
				m_abRestoreMouseParam[0] = true;
				m_abRestoreMouseParam[1] = true;
			}
		}
	}
	m_nMouseButtons = MOUSE_BUTTONS;
}

void CInput::ActivateMouse()
{
	if (m_bMouseActive || !m_bMouseInitialized)
		return;
	// Remembers whether the set succeeded; only then does DeactivateMouse restore the saved values
	// and CheckMouseParams follow the variables.
	if (m_bMouseParamsRead)
		m_bMouseParamsChanged = m_pMouseParams->Set(m_rgNewMouseParams);
	m_bMouseActive = true;
	// Centring first means the next gather measures from the centre and not from wherever the
	// cursor was before.
	ResetMouse();
	m_flAccumulatedMouseX = 0.0f;
	m_flAccumulatedMouseY = 0.0f;
}

void CInput::DeactivateMouse()
{
	if (!m_bMouseActive || !m_bMouseInitialized)
		return;
	if (m_bMouseParamsChanged)
		m_pMouseParams->Set(m_aSavedMouseParams);
	m_bMouseActive = false;
	m_pCursor->SetCursor(CURSOR_ARROW);
	m_flAccumulatedMouseX = 0.0f;
	m_flAccumulatedMouseY = 0.0f;
}

void CInput::CheckMouseParams()
{
	if (!m_bMouseActive || !m_bMouseInitialized || !m_bMouseParamsRead || !m_bMouseParamsChanged)
		return;
	bool bChanged = false;
	for (int i = 0; i < 3; ++i)
	{
		const int value = MOUSE_PARAM_VARS[i]->GetInt();
		// Slots excluded on the command line keep the system's value even when their variable
		// changes.
		if (!m_abRestoreMouseParam[i] || value == m_rgNewMouseParams[i])
			continue;
		m_rgNewMouseParams[i] = value;
		char message[256];
		snprintf(message, sizeof(message), "Mouse parameter '%s' set to %i\n", MOUSE_PARAM_VARS[i]->GetName(), value);
		DevMsg("%s", message);
		bChanged = true;
	}
	// One call applies all changes together. If it fails, the variables are no longer followed
	// until a later activation succeeds.
	if (bChanged)
		m_bMouseParamsChanged = m_pMouseParams->Set(m_rgNewMouseParams);
}

void CInput::ScreenCenter(int &x, int &y)
{
	int width = 0;
	int height = 0;
	EngineScreenSize(width, height);
	// Rounds down for odd sizes: 1081 gives 540.
	x = width >> 1;
	y = height >> 1;
}

void CInput::ResetMouse()
{
	int x = 0;
	int y = 0;
	ScreenCenter(x, y);
	SetFullscreenMousePos(x, y);
}

void CInput::SetFullscreenMousePos(int x, int y)
{
	m_pCursor->SetCursorPos(x, y);
}

void CInput::AccumulateMouse()
{
	if (!cl_mouseenable.GetBool())
		return;
	int centerX = 0;
	int centerY = 0;
	ScreenCenter(centerX, centerY);
	// Motion counts only while the cursor is locked and the camera does not want the mouse;
	// otherwise the cursor is left where it is.
	if (CameraInterceptingMouse() || !m_pCursor->IsCursorLocked())
		return;
	int x = 0;
	int y = 0;
	m_pCursor->GetCursorPos(x, y);
	// With the centre at 960, 540 and the cursor at 970, 535 this adds 10 and -5. Several gathers
	// may add up before a command takes the sum.
	m_flAccumulatedMouseX += static_cast<float>(x - centerX);
	m_flAccumulatedMouseY += static_cast<float>(y - centerY);
	// Without recentring, the next gather would count the same offset again.
	ResetMouse();
}

void CInput::TakeAccumulatedMouse(float &mx, float &my)
{
	mx = m_flAccumulatedMouseX;
	my = m_flAccumulatedMouseY;
	m_flAccumulatedMouseX = 0.0f;
	m_flAccumulatedMouseY = 0.0f;
}

// Multiplies both axes by one factor, so the direction of the motion is kept. With sensitivity 3,
// exponent 1 and scale 0.04, a move of 3, 4 has length 5 and the factor 5 * 0.04 + 3 = 3.2, giving
// 9.6, 12.8; without acceleration it gives 9, 12.
void CInput::ScaleMouse(float &x, float &y)
{
	const float hudSensitivity = m_pClientSide->HudSensitivity();
	// A HUD value of 0 means no override, and the player's sensitivity applies.
	const float scale = hudSensitivity != 0.0f ? hudSensitivity : sensitivity.GetFloat();
	if (!m_customaccel.GetInt())
	{
		x *= scale;
		y *= scale;
		return;
	}
	const float distance = std::sqrt(x * x + y * y);
	float accel = std::pow(distance, m_customaccel_exponent.GetFloat()) * m_customaccel_scale.GetFloat() + scale;
	// The limit covers the whole factor, sensitivity included; values up to 0.0001 mean no limit.
	const float maxAccel = m_customaccel_max.GetFloat();
	if (maxAccel > 0.0001f && accel > maxAccel)
		accel = maxAccel;
	// A curve that gives no finite factor (a still mouse raises 0 to a negative
	// exponent) scales by the sensitivity alone, so the view keeps its angles.
	if (!std::isfinite(accel))
		accel = scale;
	x *= accel;
	y *= accel;
	if (m_customaccel.GetInt() == 2)
	{
		x *= m_yaw.GetFloat();
		y *= m_pitch.GetFloat();
	}
}

void CInput::ApplyMouse(QAngle &viewangles, CUserCmd *pCmd, float x, float y)
{
	// The strafe key turns both axes into movement, while lookstrafe does so for the sideways axis
	// only and leaves pitch to the mouse.
	const bool bStrafe = (g_KeyStrafe.m_nState & KEY_STATE_DOWN) != 0;
	if (bStrafe || lookstrafe.GetInt())
		pCmd->m_flSideMove += m_side.GetFloat() * x;
	else
		viewangles.y -= m_yaw.GetFloat() * x;
	if (!bStrafe)
	{
		viewangles.x += m_pitch.GetFloat() * y;
		ClampAngles(viewangles);
	}
	else
		pCmd->m_flForwardMove -= m_forward.GetFloat() * y;
	// Held to the command's 16 bits; what is no finite number is 0.
	const auto toShort = [](float value) {
		if (!std::isfinite(value))
			return int16_t{0};
		// Clamping comes before the cast because converting a float outside the range of int is
		// undefined. The fraction is cut off towards zero.
		return static_cast<int16_t>(static_cast<int>(std::clamp(value, -32768.0f, 32767.0f)));
	};
	// The command records the motion after filter, scale and override, not the raw cursor
	// distance.
	pCmd->m_sMouseDx = toShort(x);
	pCmd->m_sMouseDy = toShort(y);
}

void CInput::MouseMove(CUserCmd *pCmd)
{
	// Read before the branch and written back after it, so the angles are set even when the mouse
	// may not steer.
	QAngle viewangles = EngineViewAngles();
	CheckMouseParams();
	m_pClientSide->StopPitchDrift();
	if (!CameraInterceptingMouse() && !m_pCursor->IsCursorVisible())
	{
		// Picks up the motion since the last gather, so it lands in this command and not the next.
		AccumulateMouse();
		float mx = 0.0f;
		float my = 0.0f;
		TakeAccumulatedMouse(mx, my);
		float x = mx;
		float y = my;
		if (m_filter.GetInt())
		{
			// Averages with the previous command's motion: 10 now and 4 before give 7.
			x = (mx + m_flPreviousMouseX) * 0.5f;
			y = (my + m_flPreviousMouseY) * 0.5f;
		}
		// Stores the unfiltered motion, even with the filter off. The average therefore never
		// reaches back further than one command, and the filter has a real previous value when
		// switched on.
		m_flPreviousMouseX = mx;
		m_flPreviousMouseY = my;
		ScaleMouse(x, y);
		// Runs after scaling, so the client changes the final values that ApplyMouse uses.
		m_pClientSide->OverrideMouseInput(&x, &y);
		ApplyMouse(viewangles, pCmd, x, y);
		// Recentres even when AccumulateMouse returned early, so motion made while cl_mouseenable
		// is 0 does not pile up.
		ResetMouse();
	}
	SetEngineViewAngles(viewangles);
}

// Sends a key event only for buttons whose bit differs from the last call. Going from 001 to 101
// in binary, only the third button changed, and key 243 is sent.
void CInput::MouseEvent(int mouseState, bool bDown)
{
	const bool bSkipPrimary = CameraInterceptingMouse() || m_pCursor->IsCursorVisible();
	for (int i = 0; i < m_nMouseButtons; ++i)
	{
		// The first two buttons send no key events while the cursor is visible or the camera has
		// the mouse.
		if (i < 2 && bSkipPrimary)
			continue;
		const uint32_t mask = 1u << i;
		const bool bNow = (static_cast<uint32_t>(mouseState) & mask) != 0;
		const bool bBefore = (m_dwOldMouseButtons & mask) != 0;
		if (bNow != bBefore)
			EngineKeyEvent(MOUSE_FIRST_KEY + i, bNow && bDown);
	}
	// Stores skipped buttons too, so their change is not reported late.
	m_dwOldMouseButtons = static_cast<uint32_t>(mouseState);
}

void CInput::ClearStates()
{
	if (!m_bMouseActive)
		return;
	m_flAccumulatedMouseX = 0.0f;
	m_flAccumulatedMouseY = 0.0f;
	// A button still held now looks newly pressed to the next MouseEvent.
	m_dwOldMouseButtons = 0;
}

// Writes nothing while the cursor is hidden, so callers must set their variables beforehand. pX
// and pY are required; the unclamped outputs may be null.
void CInput::GetFullscreenMousePos(int *pX, int *pY, int *pUnclampedX, int *pUnclampedY)
{
	if (!m_pCursor->IsCursorVisible())
		return;
	int width = 0;
	int height = 0;
	EngineScreenSize(width, height);
	int x = 0;
	int y = 0;
	m_pCursor->GetCursorPos(x, y);
	// The client's screen is the engine's.
	x = x - (width >> 1) + width / 2;
	y = y - (height >> 1) + height / 2;
	// Taken before clamping, so a caller can tell how far outside the screen the cursor lies. The
	// clamped values may equal the full width or height.
	if (pUnclampedX)
		*pUnclampedX = x;
	if (pUnclampedY)
		*pUnclampedY = y;
	*pX = std::clamp(x, 0, width);
	*pY = std::clamp(y, 0, height);
}

// Gives other files the value of a variable that is local to this one.
float MouseSensitivity()
{
	return sensitivity.GetFloat();
}
