/*
 * Resets a command to its blank state and derives its random seed from the command number alone.
 */
#include "game_shared/usercmd/usercmd.h"

#include "ostrum1/checksum/checksum_md5.h"

void CUserCmd::Reset()
{
	m_iCommandNumber = 0;
	m_iTickCount = 0;
	m_angViewAngles.Init(0.0f, 0.0f, 0.0f);
	m_flForwardMove = 0.0f;
	m_flSideMove = 0.0f;
	m_flUpMove = 0.0f;
	m_iButtons = 0;
	m_cImpulse = 0;
	m_iWeaponSelect = 0;
	m_iWeaponSubtype = 0;
	m_iRandomSeed = 0;
	m_sMouseDx = 0;
	m_sMouseDy = 0;
	m_bHasBeenPredicted = false;
	m_GroundContacts.clear();
}

int UserCmdRandomSeed(int iCommandNumber)
{
	// Clearing the top bit keeps the result within 0 to 0x7FFFFFFF, so the cast never yields a
	// negative seed.
	return static_cast<int>(Md5PseudoRandom(static_cast<unsigned int>(iCommandNumber)) & 0x7FFFFFFFu);
}
