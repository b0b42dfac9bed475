// The user command's wire format: what the writer sends the reader takes back,
// field by field, with the format's defaults, its limits and the seed.
#include "game_shared/usercmd/usercmd.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/network/bitbuf.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// Compares unequal to everything, itself included, which the tests of changed fields below rely
// on.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// A written stream with the writer's state at its end. The bit count matters beside the bytes,
// because the buffer is larger than the stream and a reader must stop where the writer did.
struct Coded
{
	std::vector<unsigned char> m_Bytes;
	int m_nBits = 0;
	bool m_bOverflowed = false;
};

// Takes the command by value because the writer empties the contact list of the command it is
// given; the caller's copy keeps its contacts. A small nBytes forces an overflow.
Coded Write(CUserCmd to, const CUserCmd &from, int nBytes = 512)
{
	Coded coded;
	coded.m_Bytes.resize(static_cast<size_t>(nBytes));
	CBitWriter writer(coded.m_Bytes.data(), nBytes);
	WriteUsercmd(&writer, &to, &from);
	coded.m_nBits = writer.GetNumBitsWritten();
	coded.m_bOverflowed = writer.IsOverflowed();
	return coded;
}

// Reads a stream against the same base it was written from. Without pOverflowed it also checks
// that the reader took exactly the written bits, so each plain use tests the length of the format
// too. A caller that expects the stream to run out passes the pointer, which replaces that check.
CUserCmd Read(const Coded &coded, const CUserCmd &from, bool *pOverflowed = nullptr)
{
	// The third argument ends the stream at the last written bit instead of at the end of the
	// buffer.
	CBitReader reader(coded.m_Bytes.data(), static_cast<int>(coded.m_Bytes.size()), coded.m_nBits);
	CUserCmd read;
	ReadUsercmd(&reader, &read, &from);
	if (pOverflowed)
		*pOverflowed = reader.IsOverflowed();
	else
		EXPECT_EQ(reader.GetNumBitsRead(), coded.m_nBits) << "the reader takes exactly what was written";
	return read;
}

// Both sides must use the same base: a field that was not sent is taken from it, so a different
// one would give different values.
CUserCmd RoundTrip(const CUserCmd &to, const CUserCmd &from)
{
	return Read(Write(to, from), from);
}

// Number and tick are equal, so Numbered(1) follows a fresh command by one in both and neither has
// to be sent.
CUserCmd Numbered(int number)
{
	CUserCmd command;
	command.m_iCommandNumber = number;
	command.m_iTickCount = number;
	return command;
}

// The values come through the coding without loss: the angles are whole steps of a 16-bit turn and
// the speeds are whole numbers. The tick differs from the command number so that a mix-up of the
// two would show. The random seed and the predicted mark are left alone, since they are not part
// of what is sent.
CUserCmd EveryFieldSet()
{
	CUserCmd command = Numbered(1234);
	command.m_iTickCount = 99;
	command.m_angViewAngles.Init(90.0f, 180.0f, 45.0f);
	command.m_flForwardMove = -450.0f;
	command.m_flSideMove = 200.0f;
	command.m_flUpMove = 320.0f;
	command.m_iButtons = BUTTON_JUMP | BUTTON_DUCK | BUTTON_SPEED;
	command.m_cImpulse = 101;
	command.m_iWeaponSelect = 77;
	command.m_iWeaponSubtype = 5;
	command.m_sMouseDx = -12;
	command.m_sMouseDy = 300;
	command.m_GroundContacts.push_back({42, -3.5f, 17.25f});
	return command;
}

TEST(UserCmdTest, SeedOfACommandNumber)
{
	// The exact value pins the function down: writer and reader do not send the seed, so both ends
	// must derive the same one from the number. For the other numbers the test asks just that the
	// seed is not negative.
	EXPECT_EQ(UserCmdRandomSeed(1), 1997239609);
	for (int number : {0, 2, -1, 123456789})
		EXPECT_GE(UserCmdRandomSeed(number), 0) << number;
}

TEST(UserCmdTest, ResetZeroesEveryFieldAndKeepsTheContactStorage)
{
	CUserCmd command = EveryFieldSet();
	// EveryFieldSet leaves these two unset, so they get values here for the reset to clear.
	command.m_iRandomSeed = 5;
	command.m_bHasBeenPredicted = true;
	// Keeping the storage lets a command be reused without a new allocation for its contacts.
	const size_t capacity = command.m_GroundContacts.capacity();
	command.Reset();
	EXPECT_EQ(command.m_iCommandNumber, 0);
	EXPECT_EQ(command.m_angViewAngles.y, 0.0f);
	EXPECT_EQ(command.m_flUpMove, 0.0f);
	EXPECT_EQ(command.m_iButtons, 0);
	EXPECT_EQ(command.m_iWeaponSubtype, 0);
	EXPECT_EQ(command.m_iRandomSeed, 0);
	EXPECT_EQ(command.m_sMouseDy, 0);
	EXPECT_FALSE(command.m_bHasBeenPredicted);
	EXPECT_TRUE(command.m_GroundContacts.empty());
	EXPECT_EQ(command.m_GroundContacts.capacity(), capacity);
}

TEST(UserCmdCodingTest, EveryFieldSurvivesTheReader)
{
	const CUserCmd sent = EveryFieldSet();
	const CUserCmd read = RoundTrip(sent, CUserCmd());
	EXPECT_EQ(read.m_iCommandNumber, 1234);
	EXPECT_EQ(read.m_iTickCount, 99);
	// Angles travel as 16-bit parts of a turn and are scaled back, hence the comparison with a
	// small tolerance; the whole-number speeds must come back exactly.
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
	// The seed was not set in the sent command; the reader works it out from the command number it
	// has just read.
	EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(1234));
}

TEST(UserCmdCodingTest, TheNextCommandOfAQuietFrameTakesFourteenBits)
{
	CUserCmd from = EveryFieldSet();
	// A list with contacts would be sent with its payload, so it is emptied to leave a single
	// clear bit for that field.
	from.m_GroundContacts.clear();
	CUserCmd to = from;
	++to.m_iCommandNumber;
	++to.m_iTickCount;
	const Coded coded = Write(to, from);
	// Fourteen fields cost one clear bit each. Number and tick did change, but both are the base's
	// plus one, which a clear bit already means.
	EXPECT_EQ(coded.m_nBits, 14);
	const CUserCmd read = Read(coded, from);
	EXPECT_EQ(read.m_iCommandNumber, 1235);
	EXPECT_EQ(read.m_iTickCount, 100);
	EXPECT_EQ(read.m_flForwardMove, -450.0f);
	EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(1235));
}

TEST(UserCmdCodingTest, ValuesAreCodedAsTheFormatSays)
{
	struct Case
	{
		const char *m_pszWhat;
		float m_flYaw;
		float m_flForward;
		float m_flExpectedYaw;
		float m_flExpectedForward;
	};
	// A turn has 65536 steps, about 182.04 a degree. A yaw of -0.01 is -1.82 steps, cut to -1 and
	// wrapped to 65535, which reads back as 65535 * 360 / 65536 = 359.9945. Speeds are signed
	// 16-bit whole numbers: they are held within -32768 and 32767 before they are cut toward zero.
	const Case cases[] = {
		{"a yaw of -0.01 reads as 359.9945", -0.01f, 0.0f, 359.99451f, 0.0f},
		{"a yaw of -90 reads as 270", -90.0f, 0.0f, 270.0f, 0.0f},
		{"a speed is truncated toward zero", 0.0f, 0.5f, 0.0f, 0.0f},
		{"a negative speed too", 0.0f, -299.9f, 0.0f, -299.0f},
		{"the largest speed", 0.0f, 32767.0f, 0.0f, 32767.0f},
		{"a larger speed is held at the largest", 0.0f, 1e20f, 0.0f, 32767.0f},
		{"a lower one at the lowest", 0.0f, -40000.0f, 0.0f, -32768.0f},
		{"no number is sent as 0", NOT_A_NUMBER, NOT_A_NUMBER, 0.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		CUserCmd to = Numbered(1);
		to.m_angViewAngles.y = c.m_flYaw;
		to.m_flForwardMove = c.m_flForward;
		const CUserCmd read = RoundTrip(to, CUserCmd());
		// The tolerance is far below one step of 0.0055 degrees, so a yaw that is off by one step
		// fails.
		EXPECT_NEAR(read.m_angViewAngles.y, c.m_flExpectedYaw, 1e-4f) << c.m_pszWhat;
		EXPECT_EQ(read.m_flForwardMove, c.m_flExpectedForward) << c.m_pszWhat;
	}

	// Whether a field changed is decided on the floats, before they are cut to whole numbers.
	CUserCmd halfSpeed = Numbered(1);
	halfSpeed.m_flForwardMove = 0.5f;
	EXPECT_EQ(Write(halfSpeed, CUserCmd()).m_nBits, 14 + 16) << "0.5 differs from 0: flag and a payload of 0";
	// Base and command hold the same value here, yet a NaN is unequal to itself, so the field goes
	// out again with its 16 bits.
	CUserCmd base;
	base.m_flSideMove = NOT_A_NUMBER;
	CUserCmd still = Numbered(1);
	still.m_flSideMove = NOT_A_NUMBER;
	EXPECT_EQ(Write(still, base).m_nBits, 14 + 16) << "no number always counts as changed";
}

TEST(UserCmdCodingTest, CommandAndTickNumbersGoUnlessTheyFollowTheBase)
{
	EXPECT_EQ(Write(Numbered(1), CUserCmd()).m_nBits, 14);
	// Number 2 does not follow the base's 0, and neither does tick 2, so each flag is set and
	// followed by 32 bits.
	EXPECT_EQ(Write(Numbered(2), CUserCmd()).m_nBits, 14 + 64);
	const CUserCmd read = RoundTrip(Numbered(7), CUserCmd());
	EXPECT_EQ(read.m_iCommandNumber, 7);
	EXPECT_EQ(read.m_iTickCount, 7);
}

TEST(UserCmdCodingTest, TheSubtypeGoesOnlyWithANewWeapon)
{
	CUserCmd from;
	from.m_iWeaponSelect = 3;
	from.m_iWeaponSubtype = 2;
	CUserCmd to = from;
	// Number and tick follow the base, so the bits counted below come from the weapon alone.
	to.m_iCommandNumber = 1;
	to.m_iTickCount = 1;
	to.m_iWeaponSubtype = 4;
	EXPECT_EQ(RoundTrip(to, from).m_iWeaponSubtype, 2) << "a subtype change alone is not sent";

	to.m_iWeaponSelect = 9;
	to.m_iWeaponSubtype = 2;
	const Coded coded = Write(to, from);
	// The weapon number takes 11 bits. The subtype's flag exists only behind a new weapon and is
	// not one of the fourteen, which makes 26 bits in all.
	EXPECT_EQ(coded.m_nBits, 14 + 11 + 1) << "same subtype: a clear subtype flag";
	const CUserCmd read = Read(coded, from);
	EXPECT_EQ(read.m_iWeaponSelect, 9);
	EXPECT_EQ(read.m_iWeaponSubtype, 2);
}

TEST(UserCmdCodingTest, AGroundContactIsSentOnce)
{
	CUserCmd to = Numbered(1);
	to.m_GroundContacts.push_back({5, 1.0f, 2.0f});
	unsigned char buffer[64];
	CBitWriter first(buffer, sizeof(buffer));
	const CUserCmd zero;
	// The writer changes the command it is given, so sending the same command a second time would
	// not repeat its contacts.
	WriteUsercmd(&first, &to, &zero);
	EXPECT_GT(first.GetNumBitsWritten(), 14);
	EXPECT_TRUE(to.m_GroundContacts.empty()) << "the writer empties the sent list";
	CBitWriter second(buffer, sizeof(buffer));
	WriteUsercmd(&second, &to, &zero);
	EXPECT_EQ(second.GetNumBitsWritten(), 14);

	CUserCmd from;
	// The other direction: a clear contact flag does not mean an empty list but the base's list,
	// so the reader must copy it.
	from.m_GroundContacts.push_back({5, 1.0f, 2.0f});
	const CUserCmd read = RoundTrip(Numbered(1), from);
	ASSERT_EQ(read.m_GroundContacts.size(), 1u) << "none to send: the reader keeps the base's";
	EXPECT_EQ(read.m_GroundContacts[0].m_iEntIndex, 5);
}

// The contact block as a broken or hostile client could send it.
Coded ContactBlock(int count, int nEntries)
{
	Coded coded;
	coded.m_Bytes.resize(8192);
	CBitWriter writer(coded.m_Bytes.data(), static_cast<int>(coded.m_Bytes.size()));
	// Thirteen clear bits pass over the fields before the contacts; the set bit after them opens
	// the block.
	for (int i = 0; i < 13; ++i)
		writer.WriteBit(0);
	writer.WriteBit(1);
	writer.WriteShort(count);
	for (int i = 0; i < nEntries; ++i)
	{
		// One entry is an entity index of 11 bits and the lowest and highest height.
		writer.WriteUnsignedBits(1, 11);
		writer.WriteCoord(0.0f);
		writer.WriteCoord(0.0f);
	}
	coded.m_nBits = writer.GetNumBitsWritten();
	return coded;
}

TEST(UserCmdCodingTest, ContactCountsNoClientSendsAreRefusedAndNoneBelowOneAreMade)
{
	struct Case
	{
		int m_nCount;
		int m_nEntries;
		bool m_bRefused;
		size_t m_nExpected;
	};
	// 2048 is the largest count taken; 2049 is refused although all its entries are there. A count
	// of 50 with two entries runs out of bits, and the contacts already read are dropped. A
	// negative count acts like 0: it empties the list and is no error.
	const Case cases[] = {
		{0, 0, false, 0},	{3, 3, false, 3},		{2048, 2048, false, 2048}, {2049, 2049, true, 0},
		{-1, 0, false, 0}, {-32768, 0, false, 0}, {50, 2, true, 0},
	};
	for (const Case &c : cases)
	{
		CUserCmd from;
		// The base's contact makes an emptied list differ from one that was merely kept, which
		// would have a size of 1.
		from.m_GroundContacts.push_back({9, 1.0f, 1.0f});
		const Coded coded = ContactBlock(c.m_nCount, c.m_nEntries);
		CBitReader reader(coded.m_Bytes.data(), static_cast<int>(coded.m_Bytes.size()), coded.m_nBits);
		CUserCmd read;
		ReadUsercmd(&reader, &read, &from);
		EXPECT_EQ(reader.IsOverflowed(), c.m_bRefused) << c.m_nCount;
		EXPECT_EQ(read.m_GroundContacts.size(), c.m_nExpected) << c.m_nCount;
		if (!c.m_bRefused)
		{
			EXPECT_EQ(reader.GetNumBitsRead(), coded.m_nBits) << c.m_nCount << ": the stream goes on after the block";
		}
	}
}

TEST(UserCmdCodingTest, AFullBufferOverflowsAndIsNeverOverrun)
{
	// Four bytes hold 32 bits, less than the first changed field with its flag and 32-bit number.
	const Coded coded = Write(EveryFieldSet(), CUserCmd(), 4);
	EXPECT_TRUE(coded.m_bOverflowed);
	EXPECT_LE(coded.m_nBits, 32);

	const Coded whole = Write(EveryFieldSet(), CUserCmd());
	Coded cut = whole;
	// The command number takes 33 bits with its flag. The 7 bits left hold the tick's flag and 6
	// bits of its value, so the stream breaks off inside the tick.
	cut.m_nBits = 40;
	bool bOverflowed = false;
	const CUserCmd read = Read(cut, CUserCmd(), &bOverflowed);
	EXPECT_TRUE(bOverflowed);
	EXPECT_EQ(read.m_flSideMove, 0.0f) << "fields after the end keep the base's values";
	// The seed is still derived from the number after an overflow, so the two agree even in a
	// command that was cut short.
	EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(read.m_iCommandNumber));
}
} // namespace

TEST(UserCmdCodingTest, StreamsBuiltFieldByFieldReadInTheFormatsOrder)
{
	// Each stream: the changed bits of the fourteen fields in order, with the
	// payload of a changed field behind its bit.
	struct Case
	{
		const char *m_pszWhat;
		std::function<void(CBitWriter &)> m_Write;
		std::function<void(const CUserCmd &)> m_Check;
	};
	// A clear bit leaves a field as the base has it, so a run of zeros passes over as many fields.
	const auto Zeros = [](CBitWriter &writer, int count) {
		for (int i = 0; i < count; ++i)
			writer.WriteBit(0);
	};
	const Case cases[] = {
		{"fourteen clear bits",
		 [&](CBitWriter &writer) { Zeros(writer, 14); },
		 [](const CUserCmd &read) {
			 EXPECT_EQ(read.m_iCommandNumber, 1235);
			 EXPECT_EQ(read.m_iTickCount, 100);
			 EXPECT_EQ(read.m_angViewAngles.x, 90.0f);
			 EXPECT_EQ(read.m_flForwardMove, -450.0f);
			 EXPECT_EQ(read.m_iWeaponSubtype, 5);
			 EXPECT_EQ(read.m_GroundContacts.size(), 1u) << "the base's contacts are kept";
			 EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(1235));
		 }},
		{"a pitch of 90 as bit angle 16",
		 [&](CBitWriter &writer) {
			 // Number and tick come before the pitch, and eleven fields after it: 2 + 1 + 11 = 14.
			 Zeros(writer, 2);
			 writer.WriteBit(1);
			 // 16384 of the 65536 steps of a turn are 90 degrees.
			 writer.WriteUnsignedBits(16384, 16);
			 Zeros(writer, 11);
		 },
		 [](const CUserCmd &read) {
			 EXPECT_EQ(read.m_angViewAngles.x, 90.0f);
			 EXPECT_EQ(read.m_angViewAngles.y, 180.0f);
		 }},
		{"a forward movement of -450 as signed 16",
		 [&](CBitWriter &writer) {
			 // Number, tick and three angles come before the forward movement.
			 Zeros(writer, 5);
			 writer.WriteBit(1);
			 // -450 becomes 65086 in 16 bits; the reader has to extend the sign to get it back.
			 writer.WriteUnsignedBits(static_cast<unsigned int>(-450) & 0xFFFFu, 16);
			 Zeros(writer, 8);
		 },
		 [](const CUserCmd &read) { EXPECT_EQ(read.m_flForwardMove, -450.0f); }},
		{"a new weapon without its follow-up bit keeps the subtype",
		 [&](CBitWriter &writer) {
			 Zeros(writer, 10);
			 writer.WriteBit(1);
			 writer.WriteUnsignedBits(300, 11);
			 // This bit belongs to the weapon's payload and says that no subtype follows. The
			 // three zeros behind it are the two mouse fields and the contacts.
			 writer.WriteBit(0);
			 Zeros(writer, 3);
		 },
		 [](const CUserCmd &read) {
			 EXPECT_EQ(read.m_iWeaponSelect, 300);
			 EXPECT_EQ(read.m_iWeaponSubtype, 5);
		 }},
		{"a contact block of count 0 empties the list",
		 [&](CBitWriter &writer) {
			 Zeros(writer, 13);
			 writer.WriteBit(1);
			 // A sent count of 0 replaces the base's list with an empty one, unlike a clear flag,
			 // which keeps it.
			 writer.WriteShort(0);
		 },
		 [](const CUserCmd &read) { EXPECT_TRUE(read.m_GroundContacts.empty()); }},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		Coded coded;
		coded.m_Bytes.resize(64);
		CBitWriter writer(coded.m_Bytes.data(), static_cast<int>(coded.m_Bytes.size()));
		c.m_Write(writer);
		coded.m_nBits = writer.GetNumBitsWritten();
		// The base has its sent fields set, so a kept field can be told from one that was cleared.
		const CUserCmd from = EveryFieldSet();
		// Called without the overflow pointer, so the length of each hand-made stream is checked
		// as well.
		c.m_Check(Read(coded, from));
	}
}
