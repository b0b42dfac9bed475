#include "dlls/player/usercmdreader.h"

#include "dlls/player/usercmd.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/network/bitbuf.h"

namespace
{
using namespace usercmdcoding;

// The shortest a ground contact can be: its entity index and two zero coordinates.
constexpr int MIN_CONTACT_BITS = CONTACT_ENTITY_BITS + 2 + 2;

// The number after a command's or tick's number; the largest wraps round to the smallest.
int NextNumber(int number)
{
	return static_cast<int>(static_cast<unsigned int>(number) + 1u);
}
} // namespace

void ReadUsercmd(CBitReader *pReader, CUserCmd *pMove, const CUserCmd *pFrom)
{
	CBitReader &reader = *pReader;
	CUserCmd &move = *pMove;
	move = *pFrom;

	move.m_iCommandNumber = reader.ReadBit() ? static_cast<int>(reader.ReadUInt32()) : NextNumber(pFrom->m_iCommandNumber);
	move.m_iTickCount = reader.ReadBit() ? static_cast<int>(reader.ReadUInt32()) : NextNumber(pFrom->m_iTickCount);
	if (reader.ReadBit())
		move.m_angViewAngles.x = reader.ReadAngle(PITCH_BITS);
	if (reader.ReadBit())
		move.m_angViewAngles.y = reader.ReadAngle(YAW_BITS);
	if (reader.ReadBit())
		move.m_angViewAngles.z = reader.ReadAngle(ROLL_BITS);
	if (reader.ReadBit())
		move.m_flForwardMove = static_cast<float>(reader.ReadSignedBits(MOVE_BITS));
	if (reader.ReadBit())
		move.m_flSideMove = static_cast<float>(reader.ReadSignedBits(MOVE_BITS));
	if (reader.ReadBit())
		move.m_flUpMove = static_cast<float>(reader.ReadSignedBits(MOVE_BITS));
	if (reader.ReadBit())
		move.m_iButtons = static_cast<int>(reader.ReadUInt32());
	if (reader.ReadBit())
		move.m_cImpulse = static_cast<uint8_t>(reader.ReadUnsignedBits(IMPULSE_BITS));
	if (reader.ReadBit())
	{
		move.m_iWeaponSelect = static_cast<int>(reader.ReadUnsignedBits(WEAPON_SELECT_BITS));
		if (reader.ReadBit())
			move.m_iWeaponSubtype = static_cast<int>(reader.ReadUnsignedBits(WEAPON_SUBTYPE_BITS));
	}
	move.m_iRandomSeed = UserCmdRandomSeed(move.m_iCommandNumber);
	if (reader.ReadBit())
		move.m_sMouseDx = static_cast<int16_t>(reader.ReadShort());
	if (reader.ReadBit())
		move.m_sMouseDy = static_cast<int16_t>(reader.ReadShort());
	if (reader.ReadBit())
	{
		const int count = reader.ReadShort();
		move.m_GroundContacts.clear();
		// A negative count, or one the rest of the stream cannot hold, is a
		// broken stream: nothing is made for it.
		if (count < 0 || count > reader.GetNumBitsLeft() / MIN_CONTACT_BITS)
			reader.SetOverflowed();
		else if (count > 0)
			move.m_GroundContacts.resize(static_cast<size_t>(count));
		for (UserCmdGroundContact &contact : move.m_GroundContacts)
		{
			contact.m_iEntIndex = static_cast<int>(reader.ReadUnsignedBits(CONTACT_ENTITY_BITS));
			contact.m_flMinHeight = reader.ReadCoord();
			contact.m_flMaxHeight = reader.ReadCoord();
		}
	}
}
