// The log of what the server sent: messages of a known layout print their
// fields, others their bytes as hex, client commands their text; each line
// begins with its tick and names the recipients; the newest 1024 are kept.
#include "engine/services/sentmessagelog.h"
#include "engine/services/servermessages.h"
#include "interfaces/serverclass.h"

#include "ostrum1/network/bitbuf.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builds a message as the log receives it: the type in m_nTarget, the exact length in m_nBits, and
// the bytes rounded up to whole ones. An empty recipient list stands for everyone and prints as
// "to all". What the callback writes must fit the 255 bytes of the buffer.
ServerMessage_t UserMessage(int type, std::vector<int> recipients, const std::function<void(CBitWriter &)> &write)
{
	uint8_t buffer[255] = {};
	CBitWriter writer(buffer, sizeof(buffer));
	write(writer);
	ServerMessage_t message{};
	message.m_bEntityMessage = false;
	message.m_nTarget = type;
	message.m_Recipients = std::move(recipients);
	message.m_nBits = writer.GetNumBitsWritten();
	message.m_Data.assign(buffer, buffer + writer.GetNumBytesWritten());
	return message;
}

void WriteFloat(CBitWriter &writer, float value)
{
	// The float travels as its raw 32 bits, with no rounding, so 0.25 or 1.5 prints back exactly.
	writer.WriteUnsignedBits(std::bit_cast<uint32_t>(value), 32);
}

std::string NameOf(int type)
{
	// "Secret" has a name but no layout the log knows, which is what sends it down the hex path. A
	// type outside 0 to 4 gets an empty name.
	const char *const names[] = {"HudMsg", "Fade", "Shake", "CloseCaption", "Secret"};
	return type >= 0 && type < 5 ? names[type] : "";
}
} // namespace

TEST(SentMessageLogTest, KnownLayoutsPrintTheirFieldsAndTheRestHex)
{
	CSentMessageLog log;
	log.SetUserMessageNamer(NameOf);
	log.RecordMessage(335, UserMessage(0, {1}, [](CBitWriter &writer) {
						  writer.WriteUInt8(1);
						  WriteFloat(writer, -1.0f);
						  WriteFloat(writer, 0.5f);
						  // Eight bytes of 255 fill both colours, four components each.
						  for (int i = 0; i < 8; ++i)
							  writer.WriteUInt8(255);
						  writer.WriteUInt8(0);
						  for (float value : {0.5f, 0.5f, 2.0f, 0.25f})
							  WriteFloat(writer, value);
						  writer.WriteString("Three strikes");
					  }));
	log.RecordMessage(336, UserMessage(1, {1, 2}, [](CBitWriter &writer) {
						  writer.WriteShort(512);
						  writer.WriteShort(256);
						  writer.WriteShort(1);
						  for (int value : {10, 20, 30, 255})
							  writer.WriteUInt8(static_cast<unsigned>(value));
					  }));
	log.RecordMessage(337, UserMessage(2, {}, [](CBitWriter &writer) {
						  writer.WriteUInt8(0);
						  for (float value : {4.0f, 40.0f, 1.5f})
							  WriteFloat(writer, value);
					  }));
	log.RecordMessage(338, UserMessage(3, {1}, [](CBitWriter &writer) {
						  writer.WriteUInt32(123456u);
						  writer.WriteUInt8(25);
						  writer.WriteUInt8(2);
					  }));
	// The low byte is written first, so 0xBEEF prints as "efbe".
	log.RecordMessage(339, UserMessage(4, {1}, [](CBitWriter &writer) { writer.WriteUInt16(0xBEEF); }));
	// A Shake takes 13 bytes, one for the command and 12 for three floats. With a single byte the
	// log prints hex instead of fields it cannot fill.
	log.RecordMessage(340, UserMessage(2, {1}, [](CBitWriter &writer) { writer.WriteUInt8(7); }));
	// The newline that ends the command is left out of the log line, while the three spaces inside
	// it stay.
	log.RecordCommand(341, 1, "cd play   3\n");

	const std::vector<std::string> expected = {
		"tick 335 user HudMsg to 1: channel=1 x=-1 y=0.5 color1=255 255 255 255 color2=255 255 255 255 effect=0 "
		"fadein=0.5 fadeout=0.5 hold=2 fxtime=0.25 text=\"Three strikes\"",
		"tick 336 user Fade to 1,2: duration=512 hold=256 flags=1 r=10 g=20 b=30 a=255",
		"tick 337 user Shake to all: command=0 amplitude=4 frequency=40 duration=1.5",
		"tick 338 user CloseCaption to 1: hash=123456 duration=25 flags=2",
		"tick 339 user Secret to 1: efbe",
		"tick 340 user Shake to 1: 07", // too short for its layout
		"tick 341 command to 1: \"cd play   3\"",
	};
	EXPECT_EQ(log.Lines(), expected);
}

TEST(SentMessageLogTest, ATeslaBurstPrintsItsFieldsAndOtherEntityMessagesHex)
{
	ClassTableRegistration tesla{"CTesla", nullptr, nullptr, 0, 0};
	ClassTableRegistration other{"CSecret", nullptr, nullptr, 0, 0};
	auto entityMessage = [](ClassTableRegistration *pClass, bool bFull) {
		// The user message helper serves here too: its type argument 4 becomes the entity's index,
		// printed as "#4", once the flag and the class are set below.
		ServerMessage_t message = UserMessage(4, {}, [bFull](CBitWriter &writer) {
			writer.WriteVectorCoord(Vector(-128.0f, 128.5f, 64.0f));
			writer.WriteShort(4);
			WriteFloat(writer, 200.0f);
			// The colour goes out as signed bytes, 255 as -1 and 200 as -56. The log has to read
			// them back unsigned to print 255 and 200.
			for (int value : {255, 200, 255, 255})
				writer.WriteSignedBits(static_cast<int8_t>(value), 8);
			writer.WriteSignedBits(6, 8);
			WriteFloat(writer, 2.5f);
			// Without the lifetime the message is 32 bits short of its layout, and then none of
			// its fields is printed, not even those that did arrive.
			if (bFull)
				WriteFloat(writer, 0.3f);
		});
		message.m_bEntityMessage = true;
		message.m_pServerClass = pClass;
		return message;
	};
	CSentMessageLog log;
	log.RecordMessage(2, entityMessage(&tesla, true));
	log.RecordMessage(3, entityMessage(&tesla, false));
	// The same bits as the first message under another class name: the class decides the layout,
	// not the size or content of the data.
	log.RecordMessage(4, entityMessage(&other, true));

	const std::vector<std::string> lines = log.Lines();
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0], "tick 2 entity CTesla #4 to all: origin=(-128 128.5 64) source=4 radius=200 "
						"color=255 200 255 255 beams=6 thickness=2.5 lifetime=0.3");
	EXPECT_EQ(lines[1].rfind("tick 3 entity CTesla #4 to all: ", 0), 0u);
	EXPECT_EQ(lines[1].find("beams="), std::string::npos) << "too short for its layout: " << lines[1];
	EXPECT_EQ(lines[2].rfind("tick 4 entity CSecret #4 to all: ", 0), 0u);
	EXPECT_EQ(lines[2].find("radius="), std::string::npos) << lines[2];
}

TEST(SentMessageLogTest, OnlyTheNewestEntriesAreKept)
{
	CSentMessageLog log;
	// With room for 1024 entries, 1030 commands push out the first six, ticks 0 to 5. The lines
	// run from oldest to newest, so the front one is tick 6.
	for (int tick = 0; tick < 1030; ++tick)
		log.RecordCommand(tick, 1, "x");
	ASSERT_EQ(log.Size(), CSentMessageLog::MAX_ENTRIES);
	EXPECT_EQ(log.Lines().front(), "tick 6 command to 1: \"x\"");
	EXPECT_EQ(log.Lines().back(), "tick 1029 command to 1: \"x\"");
}

TEST(SentMessageLogTest, AFadesTimesAndFlagsPrintAsUnsignedWords)
{
	struct FadeCase
	{
		unsigned m_nDuration, m_nHold, m_nFlags;
		const char *m_pszFields;
	};
	// Values from 32768 up have the top bit of the word set and would print as negative if read as
	// signed: 65535 as -1, 32768 as -32768. 32767 is the largest on which both readings agree.
	// 0x8011 is 32768 + 17 = 32785.
	const FadeCase cases[] = {
		{65535, 65535, 0xFFFF, "duration=65535 hold=65535 flags=65535"},
		{32768, 40000, 0x8011, "duration=32768 hold=40000 flags=32785"},
		{32767, 1, 26, "duration=32767 hold=1 flags=26"},
		{0, 0, 0, "duration=0 hold=0 flags=0"},
	};
	for (const FadeCase &test : cases)
	{
		CSentMessageLog log;
		log.SetUserMessageNamer(NameOf);
		log.RecordMessage(9, UserMessage(1, {1}, [&test](CBitWriter &writer) {
							  writer.WriteUInt16(test.m_nDuration);
							  writer.WriteUInt16(test.m_nHold);
							  writer.WriteUInt16(test.m_nFlags);
							  for (unsigned value : {1u, 2u, 3u, 200u})
								  writer.WriteUInt8(value);
						  }));
		// Each case has a log of its own, so its front line is the one just recorded.
		ASSERT_EQ(log.Size(), 1u);
		EXPECT_EQ(log.Lines().front(), std::string("tick 9 user Fade to 1: ") + test.m_pszFields + " r=1 g=2 b=3 a=200");
	}
}

TEST(SentMessageLogTest, AShakesCommandPrintsAsAnUnsignedByte)
{
	// Read as a signed byte, 255 would print as -1.
	const std::pair<unsigned, const char *> cases[] = {{0, "command=0"}, {3, "command=3"}, {255, "command=255"}};
	for (const auto &[command, pszField] : cases)
	{
		CSentMessageLog log;
		log.SetUserMessageNamer(NameOf);
		log.RecordMessage(4, UserMessage(2, {1}, [command](CBitWriter &writer) {
							  writer.WriteUInt8(command);
							  // A duration of 70000 must print in full digits, without an
							  // exponent.
							  for (float value : {16.0f, 0.5f, 70000.0f})
								  WriteFloat(writer, value);
						  }));
		ASSERT_EQ(log.Size(), 1u);
		EXPECT_EQ(log.Lines().front(),
				  std::string("tick 4 user Shake to 1: ") + pszField + " amplitude=16 frequency=0.5 duration=70000");
	}
}
