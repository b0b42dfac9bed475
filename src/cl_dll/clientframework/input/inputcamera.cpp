// The third-person camera: ideal pitch, yaw and distance in console variables,
// changed by keys and by the mouse while "+cammousemove" or "+camdistance"
// holds it, and an offset that eases toward them each frame.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/inputconvars.h"
#include "cl_dll/clientframework/input/keybutton.h"

#include <cmath>

// CameraThink polls these six states every frame; the KEY_BUTTON_COMMANDS lines below tie them to
// their commands.
KeyButton cam_pitchup;
KeyButton cam_pitchdown;
KeyButton cam_yawleft;
KeyButton cam_yawright;
KeyButton cam_in;
KeyButton cam_out;

// A request polled by CameraThink: 1 asks for third person, 2 for first. A switch that goes
// through sets it back to 0.
ConVar cam_command("cam_command", "0", FCVAR_SAVED | FCVAR_CHEAT);

ConVar cam_idealdist("cam_idealdist", "200", FCVAR_SAVED);
ConVar cam_idealright("cam_idealright", "0", FCVAR_SAVED);
ConVar cam_idealheight("cam_idealheight", "0", FCVAR_SAVED);
ConVar c_mindistance("c_mindistance", "50", FCVAR_SAVED);

namespace
{
// The floor for the "camin" key and the distance at which third person starts; the mouse and the
// zoom commands stop at c_mindistance instead.
constexpr float CAM_MIN_DIST = 30.0f;
constexpr float CAM_ANGLE_MOVE = 0.5f;
// Added once per CameraThink call with no frame time in it, so a held key turns the camera faster
// at a higher frame rate.
constexpr float CAM_ANGLE_DELTA = 2.5f;
constexpr float CAM_DIST_DELTA = 1.0f;
constexpr float CAM_ZOOM_STEP = 30.0f;
constexpr float CAM_SNAP_RANGE = 1.0f;
constexpr float CAM_EASE = 0.25f;

ConVar cam_snapto("cam_snapto", "0", FCVAR_SAVED);
ConVar cam_idealyaw("cam_idealyaw", "0", FCVAR_SAVED);
ConVar cam_idealpitch("cam_idealpitch", "0", FCVAR_SAVED);
ConVar c_maxpitch("c_maxpitch", "40", FCVAR_SAVED);
ConVar c_minpitch("c_minpitch", "-25", FCVAR_SAVED);
ConVar c_maxyaw("c_maxyaw", "135", FCVAR_SAVED);
ConVar c_minyaw("c_minyaw", "-135", FCVAR_SAVED);
ConVar c_maxdistance("c_maxdistance", "250", FCVAR_SAVED);
ConVar c_orthowidth("c_orthowidth", "100", FCVAR_SAVED);
ConVar c_orthoheight("c_orthoheight", "100", FCVAR_SAVED);

// The angle c one step closer to the goal g, the short way round, in 0 .. 360.
float CameraMoveToward(float c, float g)
{
	// One step from 100 toward 140 covers a quarter of the gap and gives 110, the next gives
	// 117.5. The last degree is jumped, otherwise the angle would only creep nearer to its goal.
	if (c != g)
	{
		// From 350 toward 10 the gap is 340, so c becomes -10, steps to -5 and is returned as 355:
		// it passes through zero instead of turning back through 180.
		if (std::fabs(c - g) > 180.0f)
			c += c < g ? 360.0f : -360.0f;
		if (c < g)
			c = c >= g - CAM_SNAP_RANGE ? g : c + (g - c) * CAM_EASE;
		else
			c = c <= g + CAM_SNAP_RANGE ? g : c - (c - g) * CAM_EASE;
	}
	// Only one turn is added or taken off, so the result is in range only if the angles are within
	// a turn of it.
	if (c < 0.0f)
		c += 360.0f;
	else if (c >= 360.0f)
		c -= 360.0f;
	return c;
}

// Moves a value toward the cursor's side of the centre by half the
// cursor's distance (halved in whole pixels) times the step, within the limits.
float FollowCursor(float value, int cursor, int centre, float step, float flMin, float flMax)
{
	// A cursor exactly at the centre changes nothing, not even a value outside the limits.
	if (cursor > centre)
	{
		// With a step of 0.5, a cursor 30 pixels past the centre adds 15 * 0.5 = 7.5; a single
		// pixel halves to 0. Only the limit on the side being moved toward is applied.
		if (value < flMax)
			value += step * static_cast<float>((cursor - centre) / 2);
		if (value > flMax)
			value = flMax;
	}
	else if (cursor < centre)
	{
		if (value > flMin)
			value -= step * static_cast<float>((centre - cursor) / 2);
		if (value < flMin)
			value = flMin;
	}
	return value;
}

void ToThirdPerson()
{
	g_pInput->CameraToThirdPerson();
}

void ToFirstPerson()
{
	g_pInput->CameraToFirstPerson();
}

void ToOrthographic()
{
	g_pInput->CameraToOrthographic();
}

void StartMouseMove()
{
	g_pInput->CameraStartMouseMove();
}

void EndMouseMove()
{
	g_pInput->CameraEndMouseMove();
}

void StartDistance()
{
	g_pInput->CameraStartDistance();
}

void EndDistance()
{
	g_pInput->CameraEndDistance();
}

void SnapTo()
{
	cam_snapto.SetValue(cam_snapto.GetInt() == 0 ? 1 : 0);
}

void ZoomIn()
{
	const float dist = cam_idealdist.GetFloat() - CAM_ZOOM_STEP;
	// 200 becomes 170 and 60 stops at 50. A distance the "camin" key took below c_mindistance is
	// raised to it here.
	cam_idealdist.SetValue(std::fmax(dist, c_mindistance.GetFloat()));
}

void ZoomOut()
{
	const float dist = cam_idealdist.GetFloat() + CAM_ZOOM_STEP;
	cam_idealdist.SetValue(std::fmin(dist, c_maxdistance.GetFloat()));
}

KEY_BUTTON_COMMANDS("campitchup", cam_pitchup);
KEY_BUTTON_COMMANDS("campitchdown", cam_pitchdown);
KEY_BUTTON_COMMANDS("camyawleft", cam_yawleft);
KEY_BUTTON_COMMANDS("camyawright", cam_yawright);
KEY_BUTTON_COMMANDS("camin", cam_in);
KEY_BUTTON_COMMANDS("camout", cam_out);
ConCommand g_ThirdPerson("thirdperson", &ToThirdPerson, "Switch to thirdperson camera.", FCVAR_CHEAT);
ConCommand g_FirstPerson("firstperson", &ToFirstPerson, "Switch to firstperson camera.");
ConCommand g_CamOrtho("camortho", &ToOrthographic, "Switch to orthographic camera.", FCVAR_CHEAT);
ConCommand g_StartCamMouseMove("+cammousemove", &StartMouseMove);
ConCommand g_EndCamMouseMove("-cammousemove", &EndMouseMove);
ConCommand g_StartCamDistance("+camdistance", &StartDistance);
ConCommand g_EndCamDistance("-camdistance", &EndDistance);
ConCommand g_SnapTo("snapto", &SnapTo);
ConCommand g_CamZoomIn("cam_zoomin", &ZoomIn);
ConCommand g_CamZoomOut("cam_zoomout", &ZoomOut);
} // namespace

void CInput::CameraInit()
{
	m_bCameraIsOrthographic = false;
	m_bCameraInThirdPerson = true;
}

void CInput::CameraThink()
{
	// Handled before the third-person test so that a requested switch takes effect in this same
	// frame.
	if (cam_command.GetInt() == 1)
		CameraToThirdPerson();
	else if (cam_command.GetInt() == 2)
		CameraToFirstPerson();
	if (!m_bCameraInThirdPerson)
		return;

	// The ideals are worked on as local copies, first by the mouse, then by the keys, and written
	// back once below.
	float pitch = cam_idealpitch.GetFloat();
	float yaw = cam_idealyaw.GetFloat();
	float dist = cam_idealdist.GetFloat();
	int centreX = 0;
	int centreY = 0;
	ScreenCenter(centreX, centreY);
	if (m_bCameraMovingWithMouse)
	{
		// Also needed while dragging the distance, which uses this frame's Y further down; only
		// the angles are skipped then.
		m_pCursor->GetCursorPos(m_nCameraOldX, m_nCameraOldY);
		if (!m_bCameraDistanceMove)
		{
			yaw = FollowCursor(yaw, m_nCameraOldX, centreX, CAM_ANGLE_MOVE, c_minyaw.GetFloat(), c_maxyaw.GetFloat());
			pitch = FollowCursor(pitch, m_nCameraOldY, centreY, CAM_ANGLE_MOVE, c_minpitch.GetFloat(),
								 c_maxpitch.GetFloat());
			ResetMouse();
		}
	}

	// With both keys of a pair held the first one tested wins; they do not cancel out.
	if (KeyState(&cam_pitchup) != 0.0f)
		pitch += CAM_ANGLE_DELTA;
	else if (KeyState(&cam_pitchdown) != 0.0f)
		pitch -= CAM_ANGLE_DELTA;
	if (KeyState(&cam_yawleft) != 0.0f)
		yaw -= CAM_ANGLE_DELTA;
	else if (KeyState(&cam_yawright) != 0.0f)
		yaw += CAM_ANGLE_DELTA;
	if (KeyState(&cam_in) != 0.0f)
	{
		dist -= CAM_DIST_DELTA;
		// Pulling in past the floor also swings the camera back behind the view: 30.5 becomes
		// 29.5, then 30 with ideal pitch and yaw 0.
		if (dist < CAM_MIN_DIST)
		{
			pitch = 0.0f;
			yaw = 0.0f;
			dist = CAM_MIN_DIST;
		}
	}
	else if (KeyState(&cam_out) != 0.0f)
		dist += CAM_DIST_DELTA;

	if (m_bCameraDistanceMove)
	{
		// Runs after the keys, so the drag limits have the last word on the distance; a cursor Y
		// 20 above the centre's value adds 10.
		dist = FollowCursor(dist, m_nCameraOldY, centreY, 1.0f, c_mindistance.GetFloat(), c_maxdistance.GetFloat());
		ResetMouse();
	}

	// Must come before the offset is worked out, since the code below reads the ideal angles back
	// from these variables.
	cam_idealpitch.SetValue(pitch);
	cam_idealyaw.SetValue(yaw);
	cam_idealdist.SetValue(dist);

	const QAngle viewangles = EngineViewAngles();
	if (cam_snapto.GetInt())
	{
		m_vecCameraOffset[1] = viewangles.y + cam_idealyaw.GetFloat();
		m_vecCameraOffset[0] = viewangles.x + cam_idealpitch.GetFloat();
	}
	else
	{
		// An ideal yaw of -10 with the view at 0 is stored as 350, so this test still sees a
		// difference; CameraMoveToward then returns 350 again and the camera stays still.
		if (m_vecCameraOffset[1] - viewangles.y != cam_idealyaw.GetFloat())
			m_vecCameraOffset[1] = CameraMoveToward(m_vecCameraOffset[1], viewangles.y + cam_idealyaw.GetFloat());
		if (m_vecCameraOffset[0] - viewangles.x != cam_idealpitch.GetFloat())
			m_vecCameraOffset[0] = CameraMoveToward(m_vecCameraOffset[0], viewangles.x + cam_idealpitch.GetFloat());
	}
	// The distance is not eased: the offset holds pitch, yaw and distance in that order, and only
	// the two angles lag behind.
	m_vecCameraOffset[2] = dist;
}

bool CInput::CameraIsThirdPerson()
{
	return m_bCameraInThirdPerson;
}

void CInput::CameraGetOffset(float offset[3])
{
	for (int i = 0; i < 3; ++i)
		offset[i] = m_vecCameraOffset[i];
}

void CInput::CameraToThirdPerson()
{
	// Third person is refused once the frame state reports more than one client; without a frame
	// state it is allowed.
	if (g_pFrameState && g_pFrameState->m_nMaxClients > 1)
		return;
	const QAngle viewangles = EngineViewAngles();
	// The offset is seeded only on a real switch, so asking again while already in third person
	// does not make the camera jump. It starts along the view, and CameraThink moves it on from
	// there.
	if (!m_bCameraInThirdPerson)
	{
		m_bCameraInThirdPerson = true;
		m_vecCameraOffset[0] = viewangles.x;
		m_vecCameraOffset[1] = viewangles.y;
		m_vecCameraOffset[2] = CAM_MIN_DIST;
	}
	cam_command.SetValue(0);
}

void CInput::CameraToFirstPerson()
{
	m_bCameraInThirdPerson = false;
	cam_command.SetValue(0);
}

void CInput::CameraStartMouseMove()
{
	if (!m_bCameraInThirdPerson)
	{
		m_bCameraMovingWithMouse = false;
		m_bCameraInterceptingMouse = false;
		return;
	}
	// A repeated start keeps the drag already under way and its recorded cursor position.
	if (m_bCameraMovingWithMouse)
		return;
	m_bCameraMovingWithMouse = true;
	m_bCameraInterceptingMouse = true;
	m_pCursor->GetCursorPos(m_nCameraOldX, m_nCameraOldY);
}

void CInput::CameraEndMouseMove()
{
	m_bCameraMovingWithMouse = false;
	m_bCameraInterceptingMouse = false;
}

void CInput::CameraStartDistance()
{
	if (!m_bCameraInThirdPerson)
	{
		m_bCameraDistanceMove = false;
		m_bCameraMovingWithMouse = false;
		m_bCameraInterceptingMouse = false;
		return;
	}
	if (m_bCameraDistanceMove)
		return;
	m_bCameraDistanceMove = true;
	// The distance drag needs this flag too, because CameraThink reads the cursor only while it is
	// set.
	m_bCameraMovingWithMouse = true;
	m_bCameraInterceptingMouse = true;
	m_pCursor->GetCursorPos(m_nCameraOldX, m_nCameraOldY);
}

void CInput::CameraEndDistance()
{
	// Clears the flags shared with "+cammousemove" as well, so an angle drag still held ends here
	// too.
	m_bCameraDistanceMove = false;
	m_bCameraMovingWithMouse = false;
	m_bCameraInterceptingMouse = false;
}

bool CInput::CameraInterceptingMouse()
{
	return m_bCameraInterceptingMouse;
}

void CInput::CameraToOrthographic()
{
	// With third person off CameraThink returns early, so the offset keeps its last values.
	m_bCameraInThirdPerson = false;
	m_bCameraIsOrthographic = true;
	cam_command.SetValue(0);
}

bool CInput::CameraIsOrthographic()
{
	return m_bCameraIsOrthographic;
}

void CInput::CameraOrthographicSize(float &flWidth, float &flHeight)
{
	flWidth = c_orthowidth.GetFloat();
	flHeight = c_orthoheight.GetFloat();
}
