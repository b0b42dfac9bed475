/*
 * Packs a player command into a bit stream as its difference from an earlier command, and unpacks
 * it again. Each field is preceded by one bit telling whether a value follows; without one the
 * reader keeps the earlier command's value, or for the command number and tick that value plus
 * one. The stream carries no field names or lengths, so WriteUsercmd and ReadUsercmd must agree on
 * order, widths and nesting. Both ends must also start from the same earlier command.
 */
#include "game_shared/usercmd/usercmdcoding.h"

#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/network/bitbuf.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// These widths are part of the stream format: writer and reader share them, and a change on one
// side alone shifts every field after it.
constexpr int PITCH_BITS = 16;
constexpr int YAW_BITS = 16;
constexpr int ROLL_BITS = 8;
constexpr int MOVE_BITS = 16;
constexpr int IMPULSE_BITS = 8;
constexpr int WEAPON_SELECT_BITS = 11;
constexpr int WEAPON_SUBTYPE_BITS = 6;
constexpr int CONTACT_ENTITY_BITS = 11;
// The shortest a ground contact can be: its entity index and two zero coordinates.
constexpr int MIN_CONTACT_BITS = CONTACT_ENTITY_BITS + 2 + 2;
// The range of a signed 16-bit number, matching MOVE_BITS.
constexpr float MOVE_MIN = -32768.0f;
constexpr float MOVE_MAX = 32767.0f;

// The number after a command's or tick's number; the largest wraps round to the smallest.
int NextNumber(int number)
{
	// Added as unsigned because signed overflow is undefined: 0x7FFFFFFF steps to the smallest
	// int.
	return static_cast<int>(static_cast<unsigned int>(number) + 1u);
}

// Exact comparison; a value that is not a number always differs.
bool Differs(float flTo, float flFrom)
{
	return std::isnan(flTo) || flTo != flFrom;
}

float NumberOrZero(float flValue)
{
	// Keeps a NaN out of the clamp and the integer cast, which has no defined result for one.
	return std::isnan(flValue) ? 0.0f : flValue;
}

// Writes the changed flag; true when the payload follows.
bool WriteChanged(CBitWriter &writer, bool bChanged)
{
	writer.WriteBit(bChanged ? 1 : 0);
	return bChanged;
}

void WriteAngleField(CBitWriter &writer, float flTo, float flFrom, int nBits)
{
	// The flag compares unrounded floats, so a change too small for nBits to show is still sent.
	if (WriteChanged(writer, Differs(flTo, flFrom)))
		writer.WriteAngle(NumberOrZero(flTo), nBits);
}

void WriteMoveField(CBitWriter &writer, float flTo, float flFrom)
{
	// The clamp has to precede the cast, so that the value fits both int and the 16 bits. The
	// fraction is dropped toward zero: 127.9 is sent as 127 and 40000 as 32767.
	if (WriteChanged(writer, Differs(flTo, flFrom)))
		writer.WriteSignedBits(static_cast<int>(std::clamp(NumberOrZero(flTo), MOVE_MIN, MOVE_MAX)), MOVE_BITS);
}

void WriteGroundContacts(CBitWriter &writer, const std::vector<UserCmdGroundContact> &contacts)
{
	// Here the flag means that contacts exist, not that they differ from the earlier command's;
	// the list is sent whole.
	if (!WriteChanged(writer, !contacts.empty()))
		return;
	// Contacts past the limit are dropped. The count written is the shortened one, since the
	// reader refuses a larger count.
	const size_t count = std::min<size_t>(contacts.size(), MAX_USERCMD_GROUND_CONTACTS);
	writer.WriteShort(static_cast<int>(count));
	for (size_t i = 0; i < count; ++i)
	{
		const UserCmdGroundContact &contact = contacts[i];
		writer.WriteUnsignedBits(static_cast<unsigned int>(contact.m_iEntIndex), CONTACT_ENTITY_BITS);
		writer.WriteCoord(NumberOrZero(contact.m_flMinHeight));
		writer.WriteCoord(NumberOrZero(contact.m_flMaxHeight));
	}
}

void ReadGroundContacts(CBitReader &reader, std::vector<UserCmdGroundContact> &contacts)
{
	const int count = reader.ReadShort();
	// The list may still hold contacts copied from the earlier command, so it is emptied before
	// any of the returns below.
	contacts.clear();
	// No contacts: the list stays empty and the stream goes on.
	if (count <= 0)
		return;
	// A count the client cannot have queued, or one the rest of the stream
	// cannot hold, is a broken stream: nothing is made for it.
	if (count > MAX_USERCMD_GROUND_CONTACTS || count > reader.GetNumBitsLeft() / MIN_CONTACT_BITS)
	{
		// Marks the stream as failed, as the fields after a bad count cannot be located. With 29
		// bits left, 29 / 15 allows one contact, so a count of 2 ends here.
		reader.SetOverflowed();
		return;
	}
	contacts.resize(static_cast<size_t>(count));
	for (UserCmdGroundContact &contact : contacts)
	{
		contact.m_iEntIndex = static_cast<int>(reader.ReadUnsignedBits(CONTACT_ENTITY_BITS));
		contact.m_flMinHeight = reader.ReadCoord();
		contact.m_flMaxHeight = reader.ReadCoord();
	}
}
} // namespace

void WriteUsercmd(CBitWriter *pWriter, CUserCmd *pTo, const CUserCmd *pFrom)
{
	CBitWriter &writer = *pWriter;
	CUserCmd &to = *pTo;
	const CUserCmd &from = *pFrom;

	// Consecutive commands cost one bit here: 42 after 41 sends only a 0, while 44 after 41 sends
	// a 1 and the full 32 bits.
	if (WriteChanged(writer, to.m_iCommandNumber != NextNumber(from.m_iCommandNumber)))
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iCommandNumber));
	if (WriteChanged(writer, to.m_iTickCount != NextNumber(from.m_iTickCount)))
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iTickCount));
	WriteAngleField(writer, to.m_angViewAngles.x, from.m_angViewAngles.x, PITCH_BITS);
	WriteAngleField(writer, to.m_angViewAngles.y, from.m_angViewAngles.y, YAW_BITS);
	WriteAngleField(writer, to.m_angViewAngles.z, from.m_angViewAngles.z, ROLL_BITS);
	WriteMoveField(writer, to.m_flForwardMove, from.m_flForwardMove);
	WriteMoveField(writer, to.m_flSideMove, from.m_flSideMove);
	WriteMoveField(writer, to.m_flUpMove, from.m_flUpMove);
	if (WriteChanged(writer, to.m_iButtons != from.m_iButtons))
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iButtons));
	if (WriteChanged(writer, to.m_cImpulse != from.m_cImpulse))
		writer.WriteUnsignedBits(to.m_cImpulse, IMPULSE_BITS);
	if (WriteChanged(writer, to.m_iWeaponSelect != from.m_iWeaponSelect))
	{
		// The subtype and its flag are written only when the weapon selection changed; the reader
		// nests its test the same way.
		writer.WriteUnsignedBits(static_cast<unsigned int>(to.m_iWeaponSelect), WEAPON_SELECT_BITS);
		if (WriteChanged(writer, to.m_iWeaponSubtype != from.m_iWeaponSubtype))
			writer.WriteUnsignedBits(static_cast<unsigned int>(to.m_iWeaponSubtype), WEAPON_SUBTYPE_BITS);
	}
	if (WriteChanged(writer, to.m_sMouseDx != from.m_sMouseDx))
		writer.WriteShort(to.m_sMouseDx);
	if (WriteChanged(writer, to.m_sMouseDy != from.m_sMouseDy))
		writer.WriteShort(to.m_sMouseDy);
	WriteGroundContacts(writer, to.m_GroundContacts);
	// Writing consumes the contacts, which is why pTo is not const: encoding the same command
	// again would send none.
	to.m_GroundContacts.clear();
}

void ReadUsercmd(CBitReader *pReader, CUserCmd *pMove, const CUserCmd *pFrom)
{
	CBitReader &reader = *pReader;
	CUserCmd &move = *pMove;
	// Start from the whole earlier command, so each field whose flag is 0 already holds its value.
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
		// Read as unsigned, so the index comes back as 0 to 2047.
		move.m_iWeaponSelect = static_cast<int>(reader.ReadUnsignedBits(WEAPON_SELECT_BITS));
		if (reader.ReadBit())
			move.m_iWeaponSubtype = static_cast<int>(reader.ReadUnsignedBits(WEAPON_SUBTYPE_BITS));
	}
	// The seed is not in the stream. It is recomputed from the command number, so this must come
	// after that number is read.
	move.m_iRandomSeed = UserCmdRandomSeed(move.m_iCommandNumber);
	if (reader.ReadBit())
		move.m_sMouseDx = static_cast<int16_t>(reader.ReadShort());
	if (reader.ReadBit())
		move.m_sMouseDy = static_cast<int16_t>(reader.ReadShort());
	// The contacts close the command, in the order WriteUsercmd wrote them.
	if (reader.ReadBit())
		ReadGroundContacts(reader, move.m_GroundContacts);
}
