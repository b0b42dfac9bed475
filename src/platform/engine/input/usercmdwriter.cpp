/*
 * Codes one user command into a bit stream as its difference from an earlier one.
 * WriteUserCmdDelta walks the fields in a fixed order, writing a flag bit for each and the value
 * behind it when the flag is set; the small helpers do this for angles and moves. The stream
 * carries no field names or lengths, so order and bit widths are the format itself, and a reader
 * must use the same ones and hold the same earlier command.
 */
#include "engine/input/usercmdwriter.h"

#include "engine/input/hostusercmd.h"
#include "ostrum1/network/bitbuf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Field widths of the command coding.
constexpr int PITCH_BITS = 16;
constexpr int YAW_BITS = 16;
constexpr int ROLL_BITS = 8;
// Signed, so speeds from -32768 to 32767 fit.
constexpr int MOVE_BITS = 16;
constexpr int IMPULSE_BITS = 8;
// Eleven bits hold 0 to 2047.
constexpr int WEAPON_SELECT_BITS = 11;
constexpr int WEAPON_SUBTYPE_BITS = 6;
constexpr int CONTACT_ENTITY_BITS = 11;
// The largest count a signed short holds.
constexpr size_t MAX_CONTACTS = 32767;

// Adds in unsigned arithmetic, where going past the top wraps: -1 gives 0, and 2147483647 gives
// 2147483648 instead of overflowing an int.
unsigned int NextNumber(int number)
{
	return static_cast<unsigned int>(number) + 1u;
}

// Exact comparison; a value that is not a number always differs.
bool Differs(float flTo, float flFrom)
{
	return std::isnan(flTo) || flTo != flFrom;
}

// A speed truncated toward zero; what no int holds (or no number) becomes 0.
int TruncatedMove(float flMove)
{
	// The limit is 2 to the 31st; converting a float outside int's range is undefined in C++, so
	// it is caught before the cast. A speed of -99.9 becomes -99.
	if (!std::isfinite(flMove) || std::fabs(flMove) >= 2147483648.0f)
		return 0;
	return static_cast<int>(flMove);
}

void WriteAngleField(CBitWriter &writer, float flTo, float flFrom, int nBits)
{
	const bool bChanged = Differs(flTo, flFrom);
	writer.WriteBit(bChanged);
	if (bChanged)
		writer.WriteAngle(flTo, nBits);
}

void WriteMoveField(CBitWriter &writer, float flTo, float flFrom)
{
	// Compares the speeds before truncation, so 100.7 after 100.2 sets the flag although both are
	// sent as 100.
	const bool bChanged = Differs(flTo, flFrom);
	writer.WriteBit(bChanged);
	if (bChanged)
		writer.WriteSignedBits(TruncatedMove(flTo), MOVE_BITS);
}
} // namespace

bool WriteUserCmdDelta(CBitWriter &writer, const HostUserCmd &to, const HostUserCmd &from)
{
	// The expected number costs one 0 bit: 42 after 41 sends just the flag, while 43 after 41
	// sends a 1 and the full 32-bit number. The tick count below works the same way.
	const bool bNumberJumps = static_cast<unsigned int>(to.m_iCommandNumber) != NextNumber(from.m_iCommandNumber);
	writer.WriteBit(bNumberJumps);
	if (bNumberJumps)
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iCommandNumber));
	const bool bTickJumps = static_cast<unsigned int>(to.m_iTickCount) != NextNumber(from.m_iTickCount);
	writer.WriteBit(bTickJumps);
	if (bTickJumps)
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iTickCount));

	WriteAngleField(writer, to.m_angViewAngles.x, from.m_angViewAngles.x, PITCH_BITS);
	WriteAngleField(writer, to.m_angViewAngles.y, from.m_angViewAngles.y, YAW_BITS);
	WriteAngleField(writer, to.m_angViewAngles.z, from.m_angViewAngles.z, ROLL_BITS);
	WriteMoveField(writer, to.m_flForwardMove, from.m_flForwardMove);
	WriteMoveField(writer, to.m_flSideMove, from.m_flSideMove);
	WriteMoveField(writer, to.m_flUpMove, from.m_flUpMove);

	writer.WriteBit(to.m_iButtons != from.m_iButtons);
	if (to.m_iButtons != from.m_iButtons)
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iButtons));
	writer.WriteBit(to.m_cImpulse != from.m_cImpulse);
	if (to.m_cImpulse != from.m_cImpulse)
		writer.WriteUnsignedBits(to.m_cImpulse, IMPULSE_BITS);
	writer.WriteBit(to.m_iWeaponSelect != from.m_iWeaponSelect);
	if (to.m_iWeaponSelect != from.m_iWeaponSelect)
	{
		writer.WriteUnsignedBits(static_cast<unsigned int>(to.m_iWeaponSelect), WEAPON_SELECT_BITS);
		// The subtype's flag exists only inside this branch. When the weapon selection is
		// unchanged not even that bit is written, and a reader must skip it likewise.
		writer.WriteBit(to.m_iWeaponSubtype != from.m_iWeaponSubtype);
		if (to.m_iWeaponSubtype != from.m_iWeaponSubtype)
			writer.WriteUnsignedBits(static_cast<unsigned int>(to.m_iWeaponSubtype), WEAPON_SUBTYPE_BITS);
	}
	writer.WriteBit(to.m_sMouseDx != from.m_sMouseDx);
	if (to.m_sMouseDx != from.m_sMouseDx)
		writer.WriteShort(to.m_sMouseDx);
	writer.WriteBit(to.m_sMouseDy != from.m_sMouseDy);
	if (to.m_sMouseDy != from.m_sMouseDy)
		writer.WriteShort(to.m_sMouseDy);

	// Contacts are not compared with those of from: the flag tells only whether a list follows,
	// and the list is sent in full.
	writer.WriteBit(!to.m_GroundContacts.empty());
	if (!to.m_GroundContacts.empty())
	{
		// The count is a signed short: more contacts than it holds are not sent.
		const size_t count = std::min<size_t>(to.m_GroundContacts.size(), MAX_CONTACTS);
		// The count goes first, since nothing marks the end of the list.
		writer.WriteShort(static_cast<int>(count));
		for (size_t i = 0; i < count; ++i)
		{
			const HostGroundContact &contact = to.m_GroundContacts[i];
			writer.WriteUnsignedBits(static_cast<unsigned int>(contact.m_iEntIndex), CONTACT_ENTITY_BITS);
			writer.WriteCoord(contact.m_flMinHeight);
			writer.WriteCoord(contact.m_flMaxHeight);
		}
	}
	// Overflow is asked for once, after the last write, so a false result means the buffer does
	// not hold the whole command.
	return !writer.IsOverflowed();
}
