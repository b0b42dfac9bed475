// The host's user-command writer against the server's reader: what one writes,
// the other reads back, field by field, with the format's defaults and limits.
#include "dlls/player/usercmd.h"
#include "dlls/player/usercmdreader.h"
#include "engine/input/hostusercmd.h"
#include "engine/input/usercmdwriter.h"
#include "ostrum1/network/bitbuf.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// One encoded delta: the buffer, how many of its bits were written, and whether the writer
// reported that the command fitted. The bit count travels with the bytes so that a reader can be
// stopped where the writing ended.
struct Coded
{
	// The parentheses ask for 512 zeroed bytes; a braced 512 would be taken as a single element.
	std::vector<unsigned char> m_Bytes = std::vector<unsigned char>(512);
	int m_nBits = 0;
	bool m_bFitted = false;
};

// Encodes the command as its differences from the base into a buffer of exactly nBytes, so a test
// can pick a size that is too small. The result of the writer is kept, not checked, which leaves
// the judgement to the caller.
Coded Write(const HostUserCmd &to, const HostUserCmd &from, int nBytes = 512)
{
	Coded coded;
	coded.m_Bytes.resize(static_cast<size_t>(nBytes));
	CBitWriter writer(coded.m_Bytes.data(), nBytes);
	coded.m_bFitted = WriteUserCmdDelta(writer, to, from);
	coded.m_nBits = writer.GetNumBitsWritten();
	return coded;
}

// The server's copy of a host command, as the reader's base.
CUserCmd AsServerCommand(const HostUserCmd &command)
{
	// The copy goes field by field because the two structs are separate types. A field missed here
	// would give the reader another base than the writer had, and an unsent value would then
	// decode wrongly. The random seed is not copied.
	CUserCmd server;
	server.m_iCommandNumber = command.m_iCommandNumber;
	server.m_iTickCount = command.m_iTickCount;
	server.m_angViewAngles = command.m_angViewAngles;
	server.m_flForwardMove = command.m_flForwardMove;
	server.m_flSideMove = command.m_flSideMove;
	server.m_flUpMove = command.m_flUpMove;
	server.m_iButtons = command.m_iButtons;
	server.m_cImpulse = command.m_cImpulse;
	server.m_iWeaponSelect = command.m_iWeaponSelect;
	server.m_iWeaponSubtype = command.m_iWeaponSubtype;
	server.m_sMouseDx = command.m_sMouseDx;
	server.m_sMouseDy = command.m_sMouseDy;
	for (const HostGroundContact &contact : command.m_GroundContacts)
		server.m_GroundContacts.push_back({contact.m_iEntIndex, contact.m_flMinHeight, contact.m_flMaxHeight});
	return server;
}

// Writes the delta with the host's code and decodes it with the server's, both against the same
// base. The overflow flag is handed out only when the caller passes a pointer.
CUserCmd RoundTrip(const HostUserCmd &to, const HostUserCmd &from, bool *pOverflowed = nullptr)
{
	Coded coded = Write(to, from);
	// The bit count, not the 512-byte size, ends the input, so the unused tail of the buffer is
	// not taken for data.
	CBitReader reader(coded.m_Bytes.data(), static_cast<int>(coded.m_Bytes.size()), coded.m_nBits);
	CUserCmd read;
	const CUserCmd base = AsServerCommand(from);
	ReadUsercmd(&reader, &read, &base);
	if (pOverflowed)
		*pOverflowed = reader.IsOverflowed();
	// A non-fatal check, since a gtest ASSERT cannot be used in a function that returns a value.
	EXPECT_EQ(reader.GetNumBitsRead(), coded.m_nBits) << "the reader takes exactly what was written";
	return read;
}

// The speeds are whole numbers because fractions are lost on the way, and the contact heights are
// exact in binary, so both can be compared with EXPECT_EQ.
HostUserCmd EveryFieldSet()
{
	HostUserCmd command;
	command.m_iCommandNumber = 1234;
	command.m_iTickCount = 99;
	command.m_angViewAngles.Init(90.0f, 180.0f, 45.0f);
	command.m_flForwardMove = -450.0f;
	command.m_flSideMove = 200.0f;
	command.m_flUpMove = 320.0f;
	command.m_iButtons = IN_JUMP | IN_DUCK | IN_SPEED;
	command.m_cImpulse = 101;
	command.m_iWeaponSelect = 77;
	command.m_iWeaponSubtype = 5;
	command.m_sMouseDx = -12;
	command.m_sMouseDy = 300;
	command.m_GroundContacts.push_back({42, -3.5f, 17.25f});
	return command;
}

TEST(UserCmdWriterTest, EveryFieldSurvivesTheServersReader)
{
	const HostUserCmd sent = EveryFieldSet();
	// Starts as true so that the check fails unless RoundTrip really stores the reader's state.
	bool bOverflowed = true;
	const CUserCmd read = RoundTrip(sent, HostUserCmd(), &bOverflowed);
	EXPECT_FALSE(bOverflowed);
	EXPECT_EQ(read.m_iCommandNumber, 1234);
	EXPECT_EQ(read.m_iTickCount, 99);
	EXPECT_FLOAT_EQ(read.m_angViewAngles.x, 90.0f);
	EXPECT_FLOAT_EQ(read.m_angViewAngles.y, 180.0f);
	EXPECT_FLOAT_EQ(read.m_angViewAngles.z, 45.0f);
	EXPECT_EQ(read.m_flForwardMove, -450.0f);
	EXPECT_EQ(read.m_flSideMove, 200.0f);
	EXPECT_EQ(read.m_flUpMove, 320.0f);
	EXPECT_EQ(read.m_iButtons, sent.m_iButtons);
	EXPECT_EQ(read.m_cImpulse, 101);
	EXPECT_EQ(read.m_iWeaponSelect, 77);
	EXPECT_EQ(read.m_iWeaponSubtype, 5);
	EXPECT_EQ(read.m_sMouseDx, -12);
	EXPECT_EQ(read.m_sMouseDy, 300);
	ASSERT_EQ(read.m_GroundContacts.size(), 1u);
	EXPECT_EQ(read.m_GroundContacts[0].m_iEntIndex, 42);
	EXPECT_EQ(read.m_GroundContacts[0].m_flMinHeight, -3.5f);
	EXPECT_EQ(read.m_GroundContacts[0].m_flMaxHeight, 17.25f);
	// The host command sets no seed; the one read must match the seed computed from the command
	// number.
	EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(1234));
}

TEST(UserCmdWriterTest, TheNextCommandOfAQuietFrameTakesFourteenBits)
{
	HostUserCmd from = EveryFieldSet();
	// With no contacts there is no list to send, which the 14-bit count relies on.
	from.m_GroundContacts.clear();
	HostUserCmd to = from;
	// Number and tick each go up by one, the step the reader assumes when no value is sent: 1234
	// and 99 come back as 1235 and 100.
	++to.m_iCommandNumber;
	++to.m_iTickCount;
	const Coded coded = Write(to, from);
	EXPECT_EQ(coded.m_nBits, 14);
	const CUserCmd read = RoundTrip(to, from);
	EXPECT_EQ(read.m_iCommandNumber, 1235);
	EXPECT_EQ(read.m_iTickCount, 100);
	EXPECT_EQ(read.m_flForwardMove, -450.0f);
	EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(1235));
}

TEST(UserCmdWriterTest, ValuesAreCodedAsTheFormatSays)
{
	struct Case
	{
		const char *m_pszWhat;
		float m_flPitch;
		float m_flForward;
		float m_flExpectedPitch;
		float m_flExpectedForward;
	};
	const Case cases[] = {
		{"a pitch of -90 reads as 270", -90.0f, 0.0f, 270.0f, 0.0f},
		{"a speed is truncated toward zero", 0.0f, 0.5f, 0.0f, 0.0f},
		{"a negative speed too", 0.0f, -299.9f, 0.0f, -299.0f},
		{"the largest speed", 0.0f, 32767.0f, 0.0f, 32767.0f},
		{"no number is sent as 0", 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
		{"what no int holds is sent as 0", 0.0f, 1e20f, 0.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		HostUserCmd to;
		// One above the default base's number and tick, so neither needs a payload.
		to.m_iCommandNumber = 1;
		to.m_iTickCount = 1;
		to.m_angViewAngles.x = c.m_flPitch;
		to.m_flForwardMove = c.m_flForward;
		const CUserCmd read = RoundTrip(to, HostUserCmd());
		EXPECT_FLOAT_EQ(read.m_angViewAngles.x, c.m_flExpectedPitch) << c.m_pszWhat;
		EXPECT_EQ(read.m_flForwardMove, c.m_flExpectedForward) << c.m_pszWhat;
	}

	HostUserCmd halfSpeed;
	halfSpeed.m_iCommandNumber = 1;
	halfSpeed.m_iTickCount = 1;
	halfSpeed.m_flForwardMove = 0.5f;
	// The writer compares before it truncates, so 0.5 costs the 14 bits of a quiet command plus a
	// 16-bit speed, although it reads back as 0.
	EXPECT_EQ(Write(halfSpeed, HostUserCmd()).m_nBits, 14 + 16) << "0.5 differs from 0: flag and a payload of 0";
}

TEST(UserCmdWriterTest, TheSubtypeGoesOnlyWithANewWeapon)
{
	HostUserCmd from;
	from.m_iWeaponSelect = 3;
	from.m_iWeaponSubtype = 2;
	HostUserCmd to = from;
	to.m_iCommandNumber = 1;
	to.m_iTickCount = 1;
	to.m_iWeaponSubtype = 4;
	// The weapon stays 3, so the 4 is dropped and the reader keeps the base's 2.
	EXPECT_EQ(RoundTrip(to, from).m_iWeaponSubtype, 2) << "a subtype change alone is not sent";

	to.m_iWeaponSelect = 9;
	to.m_iWeaponSubtype = 2;
	const CUserCmd read = RoundTrip(to, from);
	EXPECT_EQ(read.m_iWeaponSelect, 9);
	EXPECT_EQ(read.m_iWeaponSubtype, 2) << "same subtype: a clear subtype flag";
}

TEST(UserCmdWriterTest, GroundContactsAreSentOnlyWhenThereAreAny)
{
	HostUserCmd from;
	from.m_GroundContacts.push_back({5, 1.0f, 2.0f});
	HostUserCmd to;
	to.m_iCommandNumber = 1;
	to.m_iTickCount = 1;
	// An empty list looks the same as an unchanged one to the reader, so a delta cannot clear the
	// base's contacts.
	const CUserCmd read = RoundTrip(to, from);
	ASSERT_EQ(read.m_GroundContacts.size(), 1u) << "none to send: the reader keeps the base's";
	EXPECT_EQ(read.m_GroundContacts[0].m_iEntIndex, 5);
}

TEST(UserCmdWriterTest, AFullBufferIsReportedAndNeverOverrun)
{
	const HostUserCmd sent = EveryFieldSet();
	// Four bytes hold 32 bits, too few for this command, so the write must report failure and the
	// bit count must stay within 32.
	Coded coded = Write(sent, HostUserCmd(), 4);
	EXPECT_FALSE(coded.m_bFitted);
	EXPECT_LE(coded.m_nBits, 32);
}
} // namespace
