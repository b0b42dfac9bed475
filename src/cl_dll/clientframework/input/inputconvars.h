// What the parts of the input share: console variables, the pending impulse,
// the engine's view angles and its key events.
#pragma once

#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

extern ConVar cl_anglespeedkey;
extern ConVar cl_yawspeed;
extern ConVar cl_pitchspeed;
extern ConVar cl_pitchdown;
extern ConVar cl_pitchup;
extern ConVar cl_sidespeed;
extern ConVar cl_upspeed;
extern ConVar cl_forwardspeed;
extern ConVar cl_backspeed;
extern ConVar lookspring;
// The mouse sensitivity ("sensitivity"), which the zoom also scales.
float MouseSensitivity();
// The third-person camera's distance and offsets, which the client mode reads.
extern ConVar cam_idealdist;
extern ConVar cam_idealright;
extern ConVar cam_idealheight;
extern ConVar c_mindistance;
extern ConVar lookstrafe;
extern ConVar joystick;
extern ConVar sv_noclipduringpause;
extern ConVar m_pitch;
extern ConVar cam_command;

// The impulse the next command carries ("impulse N"); taking it clears it.
int TakePendingImpulse();

// The engine's view angles (zero without the engine's client service), and
// setting them.
QAngle EngineViewAngles();
void SetEngineViewAngles(const QAngle &viewangles);
// A key going down or up, for the engine's bindings.
void EngineKeyEvent(int key, bool bDown);
