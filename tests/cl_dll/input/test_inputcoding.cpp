// The engine's coding of the input's ring: deltas between ring commands, a
// command against a zeroed one, and a command read back into the ring.
#include "inputfixture.h"

#include "game_shared/usercmd/usercmdcoding.h"
#include "ostrum1/network/bitbuf.h"
#include "support/testsupport.h"

namespace
{
using inputtest::InputTest;

// Writes commands from the input's ring into bit buffers and reads them back. A command is coded
// as its difference from a base, either an earlier ring command or a zeroed one, so reader and
// writer must use the same base. The tests count bits to see what was sent, and check that a
// decoded command can be found under its sequence number.
TEST_F(InputTest, ConsecutiveCommandsOfAQuietFrameTakeFourteenBits)
{
	m_Globals.m_nTickCount = 10;
	Next();
	m_Globals.m_nTickCount = 11;
	Next();
	unsigned char buffer[64];
	CBitWriter writer(buffer, sizeof(buffer));
	EXPECT_TRUE(m_Input.WriteUsercmdDeltaToBuffer(&writer, m_nSequence - 1, m_nSequence, true));
	EXPECT_EQ(writer.GetNumBitsWritten(), 14);

	CBitReader reader(buffer, writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
	CUserCmd read;
	// Decodes against the same earlier command the writer used; the delta means nothing against
	// another base.
	ReadUsercmd(&reader, &read, m_Input.GetUserCmd(m_nSequence - 1));
	EXPECT_EQ(read.m_iCommandNumber, m_nSequence);
	EXPECT_EQ(read.m_iRandomSeed, m_Input.GetUserCmd(m_nSequence)->m_iRandomSeed);
}

TEST_F(InputTest, AQueuedContactIsSentOnce)
{
	m_Input.AddIKGroundContactInfo(3, 1.0f, 2.0f);
	m_Globals.m_nTickCount = 1;
	Next();
	unsigned char buffer[64];
	CBitWriter first(buffer, sizeof(buffer));
	m_Input.EncodeUserCmdToBuffer(first, m_nSequence);
	// Writing over the same buffer does no harm, since only the bit counts are compared. The first
	// encoding took the contact out of the command, so the second is shorter.
	CBitWriter second(buffer, sizeof(buffer));
	m_Input.EncodeUserCmdToBuffer(second, m_nSequence);
	EXPECT_GT(first.GetNumBitsWritten(), second.GetNumBitsWritten());
	EXPECT_EQ(second.GetNumBitsWritten(), 14) << "command and tick 1 follow the zeroed command's";
}

TEST_F(InputTest, AnOverflowingDeltaIsReported)
{
	Run({"impulse", "9"});
	m_Engine.m_angView.Init(10.0f, 20.0f, 30.0f);
	Next();
	// Four bytes are 32 bits, too few for an impulse and three angles.
	unsigned char buffer[4];
	CBitWriter writer(buffer, sizeof(buffer));
	testsupport::CSpewCapture spew;
	// With -1 as the earlier command the delta is taken against a zeroed one.
	EXPECT_FALSE(m_Input.WriteUsercmdDeltaToBuffer(&writer, -1, m_nSequence, true));
	EXPECT_NE(spew.Text().find("WARNING! User command buffer overflow(-1 1), last cmd was 32 bits long\n"),
			  std::string::npos)
		<< spew.Text();
}

TEST_F(InputTest, ADecodedCommandLandsInItsRingSlot)
{
	CUserCmd sent;
	// Above 90, so the number has to wrap round the ring to find its slot.
	sent.m_iCommandNumber = 95;
	sent.m_iTickCount = 40;
	sent.m_flForwardMove = 200.0f;
	unsigned char buffer[64];
	CBitWriter writer(buffer, sizeof(buffer));
	const CUserCmd zero;
	WriteUsercmd(&writer, &sent, &zero);
	CBitReader reader(buffer, writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
	m_Input.DecodeUserCmdFromBuffer(reader, 95);
	const CUserCmd *pRead = m_Input.GetUserCmd(95);
	ASSERT_NE(pRead, nullptr);
	EXPECT_EQ(pRead->m_flForwardMove, 200.0f);
	// The sent command never set its seed: decoding derives it from the sequence number.
	EXPECT_EQ(pRead->m_iRandomSeed, UserCmdRandomSeed(95));

	// A negative sequence has no slot: the command is read past all the same.
	CBitReader again(buffer, writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
	m_Input.DecodeUserCmdFromBuffer(again, -1);
	EXPECT_EQ(again.GetNumBitsRead(), writer.GetNumBitsWritten());
}
} // namespace
