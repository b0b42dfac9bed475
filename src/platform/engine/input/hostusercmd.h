// HostUserCmd: one tick of a player's intent (where it looks, how it wants to
// move, which buttons it holds: the wire format's IN_ bits) as the host's
// input sends it to the server.
#pragma once

#include "interfaces/usercmdcoding.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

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
