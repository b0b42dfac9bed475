// CUserCmd: one client tick of the player's intent (where it looks, how it wants
// to move, which buttons it holds), as the client's input makes it, the engine
// carries it and the player's movement runs it on both sides.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

// Ground heights the client found under the feet of an animated entity.
struct UserCmdGroundContact
{
	int m_iEntIndex = 0;
	float m_flMinHeight = 0.0f;
	float m_flMaxHeight = 0.0f;
};

class CUserCmd
{
public:
	CUserCmd() = default;
	CUserCmd(const CUserCmd &) = default;
	CUserCmd &operator=(const CUserCmd &) = default;
	virtual ~CUserCmd() = default;

	// Every field zero and no contacts; the contact list keeps its storage.
	void Reset();

	// The engine's sequence number of the command.
	int m_iCommandNumber = 0;
	// The client's tick count when it made the command.
	int m_iTickCount = 0;
	QAngle m_angViewAngles{0.0f, 0.0f, 0.0f};
	float m_flForwardMove = 0.0f;
	float m_flSideMove = 0.0f;
	float m_flUpMove = 0.0f;
	// BUTTON_ bits (interfaces/usercmdcoding.h).
	int m_iButtons = 0;
	uint8_t m_cImpulse = 0;
	// Entity index of a weapon to switch to, 0 for none, and its subtype.
	int m_iWeaponSelect = 0;
	int m_iWeaponSubtype = 0;
	// Seeds the random numbers server and client share while the command runs;
	// a function of the command number, never negative.
	int m_iRandomSeed = 0;
	int16_t m_sMouseDx = 0;
	int16_t m_sMouseDy = 0;
	// Set by the client's prediction once it ran the command; never sent.
	bool m_bHasBeenPredicted = false;
	std::vector<UserCmdGroundContact> m_GroundContacts;
};

// The random seed of a command number.
int UserCmdRandomSeed(int iCommandNumber);
