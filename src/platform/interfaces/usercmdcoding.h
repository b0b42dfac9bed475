// The button bits of a user command (CUserCmd::m_iButtons), as the client's
// input sets them and the server's player reads them.
#pragma once

enum
{
	BUTTON_ATTACK = 0x1,
	BUTTON_JUMP = 0x2,
	BUTTON_DUCK = 0x4,
	BUTTON_FORWARD = 0x8,
	BUTTON_BACK = 0x10,
	BUTTON_USE = 0x20,
	BUTTON_LEFT = 0x80,
	BUTTON_RIGHT = 0x100,
	BUTTON_MOVELEFT = 0x200,
	BUTTON_MOVERIGHT = 0x400,
	BUTTON_ATTACK2 = 0x800,
	BUTTON_RELOAD = 0x2000,
	BUTTON_ALT1 = 0x4000,
	BUTTON_SCORE = 0x10000,
	BUTTON_SPEED = 0x20000,
	BUTTON_WALK = 0x40000,
	BUTTON_ZOOM = 0x80000,
	BUTTON_HUD1 = 0x100000,
	BUTTON_HUD2 = 0x200000,
};
