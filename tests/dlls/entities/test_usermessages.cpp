// User messages: the registry's numbering and its fatal misuse, and every
// writer's bits on the wire, read back from the host's queued message.
#include "playertestfixture.h"

#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/usermessages.h"
#include "ostrum1/network/bitbuf.h"
#include "support/testsupport.h"

#include <functional>
#include <string>

namespace
{
// The low n bits of a value, lowest first, as the wire carries them.
std::string Bits(uint32_t value, int nBits)
{
	std::string bits;
	for (int i = 0; i < nBits; ++i)
		bits += ((value >> i) & 1u) ? '1' : '0';
	return bits;
}

// Unpacks the payload into the same text form as Bits: bit i is in byte i >> 3 at position i & 7,
// so bit 10 is bit 2 of byte 1. Stopping at m_nBits leaves any padding in the last byte out of the
// comparison.
std::string MessageBits(const ServerMessage_t &message)
{
	std::string bits;
	for (int i = 0; i < message.m_nBits; ++i)
		bits += ((message.m_Data[i >> 3] >> (i & 7)) & 1) ? '1' : '0';
	return bits;
}

// A coordinate: integer and fraction presence, sign, integer - 1, fraction in 1/32.
std::string Coord(bool bNegative, int integer, int fraction)
{
	// For -2.5 this gives both presence bits, sign 1, then 2 - 1 = 1 in 14 bits and 16 in 5 bits,
	// 22 bits in all.
	std::string bits = std::string(integer ? "1" : "0") + (fraction ? "1" : "0");
	// Zero ends after the two presence bits; not even a sign follows.
	if (!integer && !fraction)
		return bits;
	bits += bNegative ? "1" : "0";
	// The presence bit already says the integer is not 0, so the wire stores one less and the 14
	// bits cover 1 to 16384.
	if (integer)
		bits += Bits(static_cast<uint32_t>(integer - 1), 14);
	if (fraction)
		bits += Bits(static_cast<uint32_t>(fraction), 5);
	return bits;
}

// m_Write runs between beginning and ending a message, and m_Bits is the complete payload it must
// leave behind.
struct WriterCase
{
	const char *m_pszWhat;
	std::function<void()> m_Write;
	std::string m_Bits;
};

// In binary 10110100. Its low six bits are 110100, or 0x34, so writing 6 raw bits shows that the
// top two are left out.
const uint8_t RAW_BYTE = 0xB4;
} // namespace

TEST(UserMessageRegistry, NumbersTheGameMessagesInRegistrationOrder)
{
	CUserMessages &messages = UserMessages();
	// The fixed numbers below only make sense while the list has this length. Inserting a message
	// in the middle shifts every later index and breaks these checks.
	ASSERT_EQ(messages.GetUserMessageCount(), 25);
	EXPECT_EQ(messages.LookupUserMessage("Geiger"), 0);
	EXPECT_EQ(messages.LookupUserMessage("Shake"), 8);
	EXPECT_EQ(messages.GetUserMessageSize(8), 13);
	EXPECT_EQ(messages.LookupUserMessage("VoiceMask"), 13);
	EXPECT_EQ(messages.GetUserMessageSize(13), 9);
	EXPECT_EQ(messages.LookupUserMessage("RequestState"), 14);
	// As a size, -1 means there is no fixed byte count. From LookupUserMessage the same value
	// means the name was not found.
	EXPECT_EQ(messages.GetUserMessageSize(2), -1);
	EXPECT_STREQ(messages.GetUserMessageName(24), "SurvivalModeReset");
	// Lookup ignores case. Register follows the same rule when it rejects duplicates in the next
	// test.
	EXPECT_EQ(messages.LookupUserMessage("resethud"), 5);
	EXPECT_EQ(messages.LookupUserMessage("NoSuchMessage"), -1);
	EXPECT_EQ(messages.LookupUserMessage(nullptr), -1);
	EXPECT_TRUE(messages.IsValidIndex(24));
	EXPECT_FALSE(messages.IsValidIndex(25));
	EXPECT_FALSE(messages.IsValidIndex(-1));
}

TEST(UserMessageRegistry, MisuseStopsThroughError)
{
	// Turns a fatal error into a C++ exception, so the test can check the misuse and go on.
	testsupport::CFatalErrorTrap trap;
	// A separate registry, so the extra message does not reach the shared one. Its constructor
	// already adds the 25 game messages, which is why the first new index is 25.
	CUserMessages messages;
	EXPECT_EQ(messages.Register("Extra", 4), 25);
	// Differs from the existing name only in case. The rejected call must add nothing, so the
	// count stays at 26.
	EXPECT_THROW(messages.Register("EXTRA", 4), testsupport::FatalError);
	EXPECT_EQ(messages.GetUserMessageCount(), 26);

	try
	{
		// One past the last valid index, 25.
		messages.GetUserMessageSize(26);
		ADD_FAILURE() << "no error";
	}
	catch (const testsupport::FatalError &error)
	{
		EXPECT_STREQ(error.what(), "CUserMessages::GetUserMessageSize( 26 ) out of range!!!\n");
	}
	EXPECT_THROW(messages.GetUserMessageName(-1), testsupport::FatalError);

	CBitReader reader(&RAW_BYTE, 1);
	try
	{
		// Shake is a registered name and 8 is its index, so neither this error nor the one from
		// dispatching can be blamed on an unknown message.
		messages.HookMessage("Shake", [](CBitReader &) {});
		ADD_FAILURE() << "no error";
	}
	catch (const testsupport::FatalError &error)
	{
		EXPECT_STREQ(error.what(), "CUserMessages::HookMessage called from server code!!!\n");
	}
	EXPECT_THROW(messages.DispatchUserMessage(8, reader), testsupport::FatalError);
}

TEST_F(PlayerTest, UnregisteredMessageAndWritersWithoutAMessageAreFatal)
{
	AddPlayers(1);
	testsupport::CFatalErrorTrap trap;
	CSingleUserRecipientFilter filter(m_Players[0]);
	try
	{
		// This must fail before a message becomes active, or the writers below would find a buffer
		// and not report an error.
		UserMessageBegin(filter, "NoSuchMessage");
		ADD_FAILURE() << "no error";
	}
	catch (const testsupport::FatalError &error)
	{
		EXPECT_STREQ(error.what(), "UserMessageBegin:  Unregistered message 'NoSuchMessage'\n");
	}

	// The names are part of the expected error text, so they must match what each writer reports,
	// letter for letter.
	const std::pair<const char *, std::function<void()>> writers[] = {
		{"WRITE_BYTE", [] { WRITE_BYTE(1); }},
		{"WRITE_CHAR", [] { WRITE_CHAR(1); }},
		{"WRITE_SHORT", [] { WRITE_SHORT(1); }},
		{"WRITE_WORD", [] { WRITE_WORD(1); }},
		{"WriteLong", [] { WriteLong(1); }},
		{"WriteFloat", [] { WriteFloat(1.0f); }},
		{"WriteAngle", [] { WriteAngle(1.0f); }},
		{"WriteCoord", [] { WriteCoord(1.0f); }},
		{"WriteVec3Coord", [] { WriteVec3Coord(Vector(1, 2, 3)); }},
		{"WriteVec3Normal", [] { WriteVec3Normal(Vector(0, 0, 1)); }},
		{"WriteAngles", [] { WriteAngles(QAngle(1, 2, 3)); }},
		{"WriteString", [] { WriteString("x"); }},
		{"WriteEntity", [] { WriteEntity(1); }},
		{"WriteUBitLong", [] { WriteUBitLong(1, 3); }},
		{"WriteSBitLong", [] { WriteSBitLong(1, 3); }},
		{"WriteBits", [] { WriteBits(&RAW_BYTE, 8); }},
		{"WriteBool", [] { WriteBool(true); }},
	};
	for (const auto &[pszName, write] : writers)
	{
		try
		{
			write();
			ADD_FAILURE() << pszName << ": no error";
		}
		catch (const testsupport::FatalError &error)
		{
			EXPECT_EQ(std::string(error.what()), std::string(pszName) + " called with no active message\n");
		}
	}
	// None of the failed calls may leave anything queued for the host.
	EXPECT_TRUE(TakeMessages().empty());
}

// Signed writers send the low bits and then the sign: char 200 keeps 200 & 0x7F = 72 with sign 0,
// and -3 in 5 bits is 13 in four bits followed by 1. Angles are scaled to 256 steps a turn, so 359
// becomes 255, 360 wraps to 0 and -90 becomes 192.
TEST_F(PlayerTest, EveryWriterPutsItsExactBitsOnTheWire)
{
	AddPlayers(1);
	// Vector coordinates start with one presence bit per axis. 0.01 is below 1/32 and counts as
	// absent, so (0.01, 5, 0) starts with 010. A normal sends presence bits for x and y, then a
	// sign and an 11 bit fraction for each one present, and last only the sign of z. The value 0.5
	// scales to 1023.5 of 2047 and is cut to 1023.
	const WriterCase cases[] = {
		{"byte keeps the low 8 bits", [] { WRITE_BYTE(0x1A5); }, Bits(0xA5, 8)},
		{"char -1", [] { WRITE_CHAR(-1); }, Bits(0xFF, 8)},
		{"char 200 keeps its sign, not its byte", [] { WRITE_CHAR(200); }, Bits(72, 8)},
		{"short -2", [] { WRITE_SHORT(-2); }, Bits(0xFFFE, 16)},
		{"short 40000", [] { WRITE_SHORT(40000); }, Bits(40000 & 0x7FFF, 16)},
		{"word keeps the low 16 bits", [] { WRITE_WORD(0x12345); }, Bits(0x2345, 16)},
		{"long -5", [] { WriteLong(-5); }, Bits(0xFFFFFFFBu, 32)},
		{"float", [] { WriteFloat(1.5f); }, Bits(std::bit_cast<uint32_t>(1.5f), 32)},
		{"angle 359", [] { WriteAngle(359.0f); }, Bits(255, 8)},
		{"angle 360", [] { WriteAngle(360.0f); }, Bits(0, 8)},
		{"angle -90", [] { WriteAngle(-90.0f); }, Bits(192, 8)},
		{"angle 45", [] { WriteAngle(45.0f); }, Bits(32, 8)},
		{"coord -2.5", [] { WriteCoord(-2.5f); }, Coord(true, 2, 16)},
		{"coord 0", [] { WriteCoord(0.0f); }, "00"},
		{"vector coord (0.01, 5, 0)", [] { WriteVec3Coord(Vector(0.01f, 5.0f, 0.0f)); }, "010" + Coord(false, 5, 0)},
		{"vector normal (0, 1, -1)", [] { WriteVec3Normal(Vector(0.0f, 1.0f, -1.0f)); }, "01" "0" + Bits(2047, 11) + "1"},
		{"vector normal (-0.5, 0, 0)", [] { WriteVec3Normal(Vector(-0.5f, 0.0f, 0.0f)); }, "10" "1" + Bits(1023, 11) + "0"},
		{"angles (0, 90, 0)", [] { WriteAngles(QAngle(0.0f, 90.0f, 0.0f)); }, "010" + Coord(false, 90, 0)},
		{"empty string", [] { WriteString(""); }, Bits(0, 8)},
		{"null string", [] { WriteString(nullptr); }, Bits(0, 8)},
		{"string", [] { WriteString("hi"); }, Bits('h', 8) + Bits('i', 8) + Bits(0, 8)},
		{"entity -1", [] { WriteEntity(-1); }, Bits(0xFFFF, 16)},
		{"unsigned 3 bits", [] { WriteUBitLong(0x1F, 3); }, Bits(7, 3)},
		{"signed 5 bits -3", [] { WriteSBitLong(-3, 5); }, Bits(13, 4) + "1"},
		{"raw 6 bits", [] { WriteBits(&RAW_BYTE, 6); }, Bits(0x34, 6)},
		{"bool", [] { WriteBool(true); }, "1"},
	};
	for (const WriterCase &writerCase : cases)
	{
		CSingleUserRecipientFilter filter(m_Players[0]);
		// Each case gets a message of its own, so its bits start at position 0 with nothing before
		// them.
		UserMessageBegin(filter, "HudText");
		writerCase.m_Write();
		EXPECT_NE(ActiveMessageBuffer(), nullptr);
		MessageEnd();
		// The buffer exists only between begin and end; a writer called after this point would be
		// fatal again.
		EXPECT_EQ(ActiveMessageBuffer(), nullptr);
		std::deque<ServerMessage_t> messages = TakeMessages();
		// ASSERT, because front() on an empty queue is undefined behaviour.
		ASSERT_EQ(messages.size(), 1u) << writerCase.m_pszWhat;
		EXPECT_EQ(messages.front().m_nTarget, UserMessages().LookupUserMessage("HudText"));
		EXPECT_EQ(MessageBits(messages.front()), writerCase.m_Bits) << writerCase.m_pszWhat;
	}
}

TEST_F(PlayerTest, MessageGoesToTheFilterAndAnOverflowDropsIt)
{
	AddPlayers(3);
	CReliableBroadcastRecipientFilter filter;
	// Takes out the second of three players. Recipients are player indices counted from 1, so 1
	// and 3 remain.
	filter.RemoveRecipient(m_Players[1]);
	UserMessageBegin(filter, "GameTitle");
	// A message with no payload is still sent.
	MessageEnd();
	std::deque<ServerMessage_t> messages = TakeMessages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_TRUE(messages.front().m_bReliable);
	EXPECT_EQ(messages.front().m_Recipients, (std::vector<int>{1, 3}));

	testsupport::CSpewCapture capture;
	UserMessageBegin(filter, "HudText");
	// Only the number of bytes matters here, as WRITE_BYTE keeps the low 8 bits of i. Writing past
	// the end sets the overflow flag, and MessageEnd then drops the whole message instead of
	// sending a cut one.
	for (int i = 0; i < 300; ++i)
		WRITE_BYTE(i);
	EXPECT_TRUE(ActiveMessageBuffer()->IsOverflowed());
	MessageEnd();
	EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PlayerTest, EntityMessageGoesToTheEntity)
{
	CBaseEntity *pEntity = Create("info_landmark");
	ASSERT_NE(pEntity, nullptr);
	MessageBegin(pEntity, true);
	WRITE_BYTE(7);
	MessageEnd();
	std::deque<ServerMessage_t> messages = TakeMessages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_TRUE(messages.front().m_bEntityMessage);
	// For an entity message the target is the entity's index, not a message number, and the server
	// class travels with it.
	EXPECT_EQ(messages.front().m_nTarget, pEntity->entindex());
	EXPECT_EQ(messages.front().m_pServerClass, pEntity->GetServerClass());
	EXPECT_EQ(MessageBits(messages.front()), Bits(7, 8));
}
