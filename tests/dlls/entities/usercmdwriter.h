// The client's side of the user-command coding, for the tests of the server's
// reader: each field behind a changed bit, coded against the command before.
#pragma once

#include "dlls/player/usercmd.h"
#include "ostrum1/network/bitbuf.h"

// Appends one command to the bit stream as a fixed sequence of fields, and a reader must consume
// them in this same order and with the same widths because nothing in the stream names a field.
// Neither command is modified; the writer's position is the only state that advances.
inline void WriteTestUsercmd(CBitWriter &writer, const CUserCmd &to, const CUserCmd &from)
{
	// Writes the flag and hands it back, so each `if` both emits the bit and decides whether a
	// value follows it.
	auto field = [&writer](bool bChanged) {
		writer.WriteBit(bChanged ? 1 : 0);
		return bChanged;
	};
	// Measured against the previous number plus one: 8 after 7 costs a single 0 bit, while 9 after
	// 7 sends the full 32 bits.
	if (field(to.m_iCommandNumber != from.m_iCommandNumber + 1))
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iCommandNumber));
	if (field(to.m_iTickCount != from.m_iTickCount + 1))
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iTickCount));
	if (field(to.m_angViewAngles.x != from.m_angViewAngles.x))
		writer.WriteAngle(to.m_angViewAngles.x, 16);
	if (field(to.m_angViewAngles.y != from.m_angViewAngles.y))
		writer.WriteAngle(to.m_angViewAngles.y, 16);
	if (field(to.m_angViewAngles.z != from.m_angViewAngles.z))
		writer.WriteAngle(to.m_angViewAngles.z, 8);
	// The comparison uses the floats but the cast drops the fraction, so going from 100.25 to
	// 100.75 sets the bit and sends 100.
	if (field(to.m_flForwardMove != from.m_flForwardMove))
		writer.WriteSignedBits(static_cast<int>(to.m_flForwardMove), 16);
	if (field(to.m_flSideMove != from.m_flSideMove))
		writer.WriteSignedBits(static_cast<int>(to.m_flSideMove), 16);
	if (field(to.m_flUpMove != from.m_flUpMove))
		writer.WriteSignedBits(static_cast<int>(to.m_flUpMove), 16);
	if (field(to.m_iButtons != from.m_iButtons))
		writer.WriteUInt32(static_cast<unsigned int>(to.m_iButtons));
	if (field(to.m_cImpulse != from.m_cImpulse))
		writer.WriteUnsignedBits(to.m_cImpulse, 8);
	if (field(to.m_iWeaponSelect != from.m_iWeaponSelect))
	{
		writer.WriteUnsignedBits(static_cast<unsigned int>(to.m_iWeaponSelect), 11);
		// The subtype's bit exists only inside a weapon change; when the selection is unchanged,
		// neither the bit nor the subtype is written.
		if (field(to.m_iWeaponSubtype != from.m_iWeaponSubtype))
			writer.WriteUnsignedBits(static_cast<unsigned int>(to.m_iWeaponSubtype), 6);
	}
	if (field(to.m_sMouseDx != from.m_sMouseDx))
		writer.WriteShort(to.m_sMouseDx);
	if (field(to.m_sMouseDy != from.m_sMouseDy))
		writer.WriteShort(to.m_sMouseDy);
	// This bit means "has contacts" and ignores `from`, so an unchanged list is sent again in
	// full.
	if (field(!to.m_GroundContacts.empty()))
	{
		writer.WriteShort(static_cast<int>(to.m_GroundContacts.size()));
		for (const UserCmdGroundContact &contact : to.m_GroundContacts)
		{
			// Eleven bits hold indices 0 to 2047.
			writer.WriteUnsignedBits(static_cast<unsigned int>(contact.m_iEntIndex), 11);
			writer.WriteCoord(contact.m_flMinHeight);
			writer.WriteCoord(contact.m_flMaxHeight);
		}
	}
}
