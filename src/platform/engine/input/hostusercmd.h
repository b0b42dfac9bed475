// HostUserCmd: one tick of a player's intent (where it looks, how it wants to
// move, which buttons it holds) as the host's input sends it to the server,
// and the button bits the input names.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

enum HostButton_t
{
	HOSTBUTTON_ATTACK = 0x1,
	HOSTBUTTON_JUMP = 0x2,
	HOSTBUTTON_DUCK = 0x4,
	HOSTBUTTON_FORWARD = 0x8,
	HOSTBUTTON_BACK = 0x10,
	HOSTBUTTON_USE = 0x20,
	HOSTBUTTON_MOVELEFT = 0x200,
	HOSTBUTTON_MOVERIGHT = 0x400,
	HOSTBUTTON_ATTACK2 = 0x800,
	HOSTBUTTON_RELOAD = 0x2000,
	HOSTBUTTON_SPEED = 0x20000
};

// Ground heights found under the feet of an animated entity.
struct HostGroundContact
{
	int m_iEntIndex = 0;
	float m_flMinHeight = 0.0f;
	float m_flMaxHeight = 0.0f;
};

struct HostUserCmd
{
	int m_iCommandNumber = 0;
	int m_iTickCount = 0;
	QAngle m_angViewAngles{0.0f, 0.0f, 0.0f};
	float m_flForwardMove = 0.0f;
	float m_flSideMove = 0.0f;
	float m_flUpMove = 0.0f;
	int m_iButtons = 0;
	uint8_t m_cImpulse = 0;
	int m_iWeaponSelect = 0;
	int m_iWeaponSubtype = 0;
	int16_t m_sMouseDx = 0;
	int16_t m_sMouseDy = 0;
	std::vector<HostGroundContact> m_GroundContacts;
};
