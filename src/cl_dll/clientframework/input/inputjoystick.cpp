// The joystick: its buttons and hat become the engine's keys, its six axes
// move and turn the player, each as "joy_advanced" and its axis variable map it.
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/inputclientside.h"
#include "cl_dll/clientframework/input/inputconvars.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
constexpr int JOY_FIRST_KEY = 203;
// The fifth button on goes to the keys after the four auxiliary ones.
constexpr int JOY_SECOND_BLOCK_KEY = 207;
// Buttons 0 to 3 become keys 203 to 206. Later ones add their whole index to the second base, so
// button 4 becomes 207 + 4 = 211.
constexpr int JOY_FIRST_BUTTONS = 4;
constexpr int JOY_POV_FIRST_KEY = 235;
constexpr int JOY_POV_DIRECTIONS = 4;
// The bit order fixes the keys: ControllerCommands sends bit i as JOY_POV_FIRST_KEY + i, so up is
// 235, right 236, down 237 and left 238.
constexpr uint32_t JOY_POV_UP = 1;
constexpr uint32_t JOY_POV_RIGHT = 2;
constexpr uint32_t JOY_POV_DOWN = 4;
constexpr uint32_t JOY_POV_LEFT = 8;
constexpr uint32_t JOY_ABSOLUTE_AXIS = 0;
// Lies just above the low four bits of an axis variable, which hold the kind.
constexpr uint32_t JOY_RELATIVE_AXIS = 0x10;
constexpr float AXIS_CENTRE = 32768.0f;
constexpr float WINGMAN_CENTRE_RAISE = 100.0f;

ConVar joy_name("joy_name", "joystick", FCVAR_SAVED);
ConVar joy_advanced("joy_advanced", "0");
ConVar joy_advaxisx("joy_advaxisx", "0");
ConVar joy_advaxisy("joy_advaxisy", "0");
ConVar joy_advaxisz("joy_advaxisz", "0");
ConVar joy_advaxisr("joy_advaxisr", "0");
ConVar joy_advaxisu("joy_advaxisu", "0");
ConVar joy_advaxisv("joy_advaxisv", "0");
ConVar joy_forwardthreshold("joy_forwardthreshold", "0.15", FCVAR_SAVED);
ConVar joy_sidethreshold("joy_sidethreshold", "0.15", FCVAR_SAVED);
ConVar joy_pitchthreshold("joy_pitchthreshold", "0.15", FCVAR_SAVED);
ConVar joy_yawthreshold("joy_yawthreshold", "0.15", FCVAR_SAVED);
ConVar joy_forwardsensitivity("joy_forwardsensitivity", "-1", FCVAR_SAVED);
ConVar joy_sidesensitivity("joy_sidesensitivity", "-1", FCVAR_SAVED);
ConVar joy_pitchsensitivity("joy_pitchsensitivity", "1", FCVAR_SAVED);
ConVar joy_yawsensitivity("joy_yawsensitivity", "-1", FCVAR_SAVED);
ConVar joy_wingmanwarrier_centerhack("joy_wingmanwarrier_centerhack", "0", FCVAR_SAVED,
									 "Wingman warrior centering hack.");
ConVar joy_wingmanwarrier_turnhack("joy_wingmanwarrier_turnhack", "0", FCVAR_SAVED,
								   "Wingman warrior hack related to turn axes.");
ConVar joy_diagonalpov("joy_diagonalpov", "0", FCVAR_SAVED, "POV manipulator operates on diagonal axes, too.");

// Both tables are indexed by axis number, in the same order as the readings in m_dwAxes.
ConVar *const AXIS_VARS[MAX_JOYSTICK_AXES] = {&joy_advaxisx, &joy_advaxisy, &joy_advaxisz,
											  &joy_advaxisr, &joy_advaxisu, &joy_advaxisv};
const char *const AXIS_NAMES[MAX_JOYSTICK_AXES] = {"JOY_AXIS_X", "JOY_AXIS_Y", "JOY_AXIS_Z",
												   "JOY_AXIS_R", "JOY_AXIS_U", "JOY_AXIS_V"};

const char *AxisKindName(int kind)
{
	switch (kind)
	{
	case AxisForward:
		return "Forward";
	case AxisLook:
		return "Look";
	case AxisSide:
		return "Side";
	case AxisTurn:
		return "Turn";
	default:
		return "Unknown";
	}
}

bool IsDown(const KeyButton &button)
{
	return (button.m_nState & KEY_STATE_DOWN) != 0;
}

// The hat's directions at an angle; diagonals only when asked for.
uint32_t HatDirections(uint32_t pov)
{
	// Only exact angles match; a centred hat falls through to 0, which releases whatever direction
	// was held.
	switch (pov)
	{
	case 0:
		return JOY_POV_UP;
	case 9000:
		return JOY_POV_RIGHT;
	case 18000:
		return JOY_POV_DOWN;
	case 27000:
		return JOY_POV_LEFT;
	default:
		break;
	}
	// With diagonals off, 4500 gives no direction at all; with them on it gives 1 | 2 = 3, so the
	// up and right keys are held together.
	if (!joy_diagonalpov.GetInt())
		return 0;
	switch (pov)
	{
	case 4500:
		return JOY_POV_UP | JOY_POV_RIGHT;
	case 13500:
		return JOY_POV_RIGHT | JOY_POV_DOWN;
	case 22500:
		return JOY_POV_DOWN | JOY_POV_LEFT;
	default:
		return 0;
	}
}
} // namespace

void CInput::JoystickInit()
{
	// The flags are consecutive bits: the third axis gets 0x4 and the sixth 0x20, just below
	// JOY_RETURNPOV at 0x40.
	for (int i = 0; i < MAX_JOYSTICK_AXES; ++i)
		m_rgAxes[i].m_dwReadFlag = JOY_RETURNX << i;
	// Stays false through every early return below and is set only once a device has answered and
	// given its capabilities.
	m_bJoystickAvailable = false;
	if (CommandLine()->CheckParm("-nojoy"))
		return;
	const int numDevices = m_pJoystick->NumDevices();
	if (numDevices <= 0)
	{
		DevMsg(1, "joystick not found -- driver not present\n");
		return;
	}
	int id = 0;
	// Takes the first device that answers; id reaches numDevices only when none did.
	for (; id < numDevices; ++id)
	{
		m_JoystickPosition = JoystickPosition();
		if (m_pJoystick->ReadPosition(id, JOY_RETURNCENTERED, m_JoystickPosition))
			break;
	}
	if (id == numDevices)
		return;
	m_nJoystickID = id;
	JoystickCaps caps;
	const int error = m_pJoystick->ReadCaps(id, caps);
	if (error)
	{
		DevWarning(1, "joystick not found -- invalid joystick capabilities (%x)\n\n", error);
		return;
	}
	// The bound matters to ControllerCommands, which shifts a 32-bit mask by the button index.
	m_nJoystickButtons = std::clamp(caps.m_nButtons, 0, MAX_JOYSTICK_BUTTONS);
	m_bJoystickHasPOV = caps.m_bHasPOV;
	// Starting from nothing held, a button already down at the first reading is sent as a press.
	m_dwOldJoystickButtons = 0;
	m_dwOldPOVState = 0;
	Msg("joystick found\n");
	m_bJoystickAvailable = true;
	// The mapping is left to the next JoystickMove. Once built it is kept, so later changes to the
	// axis variables have no effect until this flag is cleared or Joystick_Advanced runs again.
	m_bJoystickAxesSetUp = false;
}

void CInput::Joystick_Advanced()
{
	for (int i = 0; i < MAX_JOYSTICK_AXES; ++i)
	{
		m_rgAxes[i].m_nKind = AxisNada;
		m_rgAxes[i].m_nRelative = JOY_ABSOLUTE_AXIS;
		// Points into the member itself; ReadJoystick copies new readings over it, so the pointer
		// stays good.
		m_rgAxes[i].m_pPosition = &m_JoystickPosition.m_dwAxes[i];
	}
	if (!joy_advanced.GetInt())
	{
		m_rgAxes[JOY_AXIS_X].m_nKind = AxisTurn;
		m_rgAxes[JOY_AXIS_Y].m_nKind = AxisForward;
	}
	else
	{
		if (strcasecmp(joy_name.GetString(), "joystick") != 0)
			Msg("Using joystick '%s' configuration\n", joy_name.GetString());
		for (int i = 0; i < MAX_JOYSTICK_AXES; ++i)
		{
			const uint32_t value = static_cast<uint32_t>(AXIS_VARS[i]->GetInt());
			// A value of 18 (0x12) splits into kind 2 and the relative bit.
			m_rgAxes[i].m_nKind = static_cast<int>(value & 0x0F);
			m_rgAxes[i].m_nRelative = static_cast<int>(value & JOY_RELATIVE_AXIS);
			if (m_rgAxes[i].m_nKind == AxisNada)
				Msg("%s:  unmapped\n", AXIS_NAMES[i]);
			else
				Msg("%s:  mapped to %s (%s)\n", AXIS_NAMES[i], AxisKindName(m_rgAxes[i].m_nKind),
					m_rgAxes[i].m_nRelative ? "relative" : "absolute");
		}
		Msg("Advanced Joystick settings initialized\n");
	}
	// The buttons and hat are always asked for, but an axis only if it is mapped.
	m_nJoystickReadFlags = JOY_RETURNCENTERED | JOY_RETURNBUTTONS | JOY_RETURNPOV;
	for (const JoystickAxis &axis : m_rgAxes)
	{
		if (axis.m_nKind != AxisNada)
			m_nJoystickReadFlags |= axis.m_dwReadFlag;
	}
}

bool CInput::ReadJoystick()
{
	// A failed read leaves the last reading, so the buttons and hat keep their state.
	JoystickPosition position;
	position.m_dwFlags = m_nJoystickReadFlags;
	if (!m_pJoystick->ReadPosition(m_nJoystickID, m_nJoystickReadFlags, position))
		return false;
	if (joy_wingmanwarrier_centerhack.GetInt())
		position.m_dwAxes[JOY_AXIS_U] += static_cast<uint32_t>(WINGMAN_CENTRE_RAISE);
	m_JoystickPosition = position;
	return true;
}

void CInput::ControllerCommands()
{
	if (!m_bJoystickAvailable)
		return;
	// Works from the last reading JoystickMove stored and does not read the device itself.
	const uint32_t buttons = m_JoystickPosition.m_dwButtons;
	for (int i = 0; i < m_nJoystickButtons; ++i)
	{
		const uint32_t mask = 1u << i;
		const bool bNow = (buttons & mask) != 0;
		const bool bBefore = (m_dwOldJoystickButtons & mask) != 0;
		// Only changes are sent, so a held button gives one down event and, later, one up event.
		if (bNow != bBefore)
			EngineKeyEvent(i < JOY_FIRST_BUTTONS ? JOY_FIRST_KEY + i : JOY_SECOND_BLOCK_KEY + i, bNow);
	}
	m_dwOldJoystickButtons = buttons;
	if (!m_bJoystickHasPOV)
		return;
	const uint32_t directions = HatDirections(m_JoystickPosition.m_dwPOV);
	for (int i = 0; i < JOY_POV_DIRECTIONS; ++i)
	{
		const uint32_t mask = 1u << i;
		const bool bNow = (directions & mask) != 0;
		const bool bBefore = (m_dwOldPOVState & mask) != 0;
		if (bNow != bBefore)
			EngineKeyEvent(JOY_POV_FIRST_KEY + i, bNow);
	}
	m_dwOldPOVState = directions;
}

void CInput::JoystickMove(float flFrametime, CUserCmd *pCmd)
{
	// Must come before the read, because the mapping also sets the flags ReadJoystick passes to
	// the device.
	if (!m_bJoystickAxesSetUp)
	{
		Joystick_Advanced();
		m_bJoystickAxesSetUp = true;
	}
	// The order spares the device: with "joystick" at 0 it is not read, and the buttons and hat
	// keep their last state.
	if (!m_bJoystickAvailable || !joystick.GetInt() || !ReadJoystick())
		return;
	QAngle viewangles = EngineViewAngles();
	const bool bJLook = IsDown(g_KeyJoystickLook);
	for (const JoystickAxis &axis : m_rgAxes)
	{
		// A raw 49152 gives 16384 here and 0.5 after the division below; a raw 0 gives -1.
		float value = static_cast<float>(*axis.m_pPosition) - AXIS_CENTRE;
		if (joy_wingmanwarrier_turnhack.GetInt() && axis.m_nKind == AxisTurn)
		{
			// Bends the turn axis: an offset of 8000 gives 300 * 10^1.3, about 5986, or 0.18 after
			// scaling. The cap of 14000 keeps even full deflection to about 0.43.
			const float turned = std::min(300.0f * std::pow(std::fabs(value) * 0.00125f, 1.3f), 14000.0f);
			value = value > 0.0f ? turned : -turned;
		}
		value = std::clamp(value / AXIS_CENTRE, -1.0f, 1.0f);
		// The thresholds below are compared with this but not subtracted from the value, so
		// movement starts at the threshold's strength rather than from zero.
		const float magnitude = std::fabs(value);
		const bool bRelative = axis.m_nRelative != 0;
		switch (axis.m_nKind)
		{
		case AxisForward:
			// Without the advanced mapping, holding joystick look makes the forward axis change
			// the pitch instead of moving the player.
			if (!joy_advanced.GetInt() && bJLook)
			{
				// Past the threshold the drift is always stopped; inside it, only when lookspring
				// is off, so with lookspring on the view may drift back.
				if (magnitude > joy_pitchthreshold.GetFloat())
				{
					const float pitch = value * joy_pitchsensitivity.GetFloat() * cl_pitchspeed.GetFloat() * flFrametime;
					viewangles.x += m_pitch.GetFloat() < 0.0f ? -pitch : pitch;
					m_pClientSide->StopPitchDrift();
				}
				else if (!lookspring.GetInt())
					m_pClientSide->StopPitchDrift();
			}
			else if (magnitude > joy_forwardthreshold.GetFloat())
				pCmd->m_flForwardMove += value * joy_forwardsensitivity.GetFloat() * cl_forwardspeed.GetFloat();
			break;
		case AxisSide:
			if (magnitude > joy_sidethreshold.GetFloat())
				pCmd->m_flSideMove += value * joy_sidesensitivity.GetFloat() * cl_sidespeed.GetFloat();
			break;
		case AxisTurn:
			// Strafing takes the turn axis as side movement, with the opposite sign to AxisSide:
			// at the default sensitivity of -1, a value of 0.5 adds half of cl_sidespeed here and
			// takes it away there.
			if (IsDown(g_KeyStrafe) || (lookstrafe.GetInt() && bJLook))
			{
				if (magnitude > joy_sidethreshold.GetFloat())
					pCmd->m_flSideMove -= value * joy_sidesensitivity.GetFloat() * cl_sidespeed.GetFloat();
			}
			else if (magnitude > joy_yawthreshold.GetFloat())
				viewangles.y += value * joy_yawsensitivity.GetFloat() *
								(bRelative ? 180.0f : cl_yawspeed.GetFloat() * flFrametime);
			break;
		case AxisLook:
			if (!bJLook)
				break;
			if (magnitude > joy_pitchthreshold.GetFloat())
			{
				// A relative axis ignores frame time: 0.2 at sensitivity 1 turns 36 degrees on
				// each call. An absolute one sets a rate, scaled by flFrametime.
				viewangles.x += value * joy_pitchsensitivity.GetFloat() *
								(bRelative ? 180.0f : cl_pitchspeed.GetFloat() * flFrametime);
				m_pClientSide->StopPitchDrift();
			}
			else if (!lookspring.GetInt())
				m_pClientSide->StopPitchDrift();
			break;
		default:
			break;
		}
	}
	// The axes add to one copy of the angles, which is clamped and handed back once, so yaw and
	// pitch changes from the same reading both count.
	ClampAngles(viewangles);
	SetEngineViewAngles(viewangles);
}
