// The host's save-file container: what it writes reads back, and every kind of
// damage is refused with a reason instead of being half read.
#include "engine/host/savegamefile.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// The tests' offsets are worked out from this sample, so a change to its name lengths, token count
// or data size must be carried into them. The starts split the six data bytes in order, 4 <= 5 <=
// 6, and differ from each other, so swapped fields would show.
CSaveGameFile SampleFile()
{
	CSaveGameFile file;
	file.m_LevelName = "io_demo";
	file.m_nTickCount = 41;
	file.m_flCurTime = 41 * 0.015f;
	file.m_Tokens = {{3, "CBaseEntity"}, {700, "m_iName"}};
	file.m_Data = {'a', 'b', 'c', 'd', 'e', 'f'};
	file.m_nHeaderStart = 4;
	file.m_nGlobalsStart = 5;
	return file;
}

// Offsets of the sample's parts in its bytes.
constexpr size_t TICK_AT = 4 + 4 + SAVEFILE_LEVEL_NAME_BYTES;
// The tick count, the time and the number of tokens, four bytes each, stand before the first
// token.
constexpr size_t TOKENS_AT = TICK_AT + 4 + 4 + 4;
// A token is four bytes, slot then length, followed by its name without a terminator: 11
// characters for "CBaseEntity", 7 for "m_iName". The second token therefore starts 15 bytes after
// the first.
constexpr size_t SIZES_AT = TOKENS_AT + (4 + 11) + (4 + 7);

// m_Damage edits the serialized bytes in place and may shorten or lengthen them; m_pszReason must
// match the parser's text exactly.
struct DamageCase
{
	const char *m_pszName;
	std::function<void(std::vector<uint8_t> &)> m_Damage;
	const char *m_pszReason;
};

// Overwrites four bytes without a bounds check, so at + 4 must not pass the end of bytes.
void PutInt(std::vector<uint8_t> &bytes, size_t at, int32_t value)
{
	memcpy(bytes.data() + at, &value, sizeof(value));
}
} // namespace

TEST(SaveGameFileTest, WhatIsWrittenReadsBack)
{
	const CSaveGameFile file = SampleFile();
	const std::vector<uint8_t> bytes = SerializeSaveGameFile(file);
	// Three sizes of four bytes and the six data bytes end the file. This ties the offsets above
	// to the real layout: a changed format fails here as well as in the damage cases.
	ASSERT_EQ(bytes.size(), SIZES_AT + 12 + 6);
	CSaveGameFile read;
	std::string reason;
	ASSERT_TRUE(ParseSaveGameFile(bytes.data(), bytes.size(), read, reason)) << reason;
	EXPECT_EQ(read.m_LevelName, "io_demo");
	EXPECT_EQ(read.m_nTickCount, 41);
	EXPECT_EQ(read.m_flCurTime, file.m_flCurTime);
	ASSERT_EQ(read.m_Tokens.size(), 2u);
	EXPECT_EQ(read.m_Tokens[1].m_nSlot, 700);
	EXPECT_EQ(read.m_Tokens[1].m_Name, "m_iName");
	EXPECT_EQ(read.m_Data, file.m_Data);
	EXPECT_EQ(read.m_nHeaderStart, 4);
	EXPECT_EQ(read.m_nGlobalsStart, 5);
}

// A name of length zero still takes its four bytes of slot and length, and the data after it must
// not shift.
TEST(SaveGameFileTest, TheEmptyNameOfAnUnnamedBlockReadsBack)
{
	CSaveGameFile file = SampleFile();
	file.m_Tokens.push_back({9, ""});
	const std::vector<uint8_t> bytes = SerializeSaveGameFile(file);
	CSaveGameFile read;
	std::string reason;
	ASSERT_TRUE(ParseSaveGameFile(bytes.data(), bytes.size(), read, reason)) << reason;
	ASSERT_EQ(read.m_Tokens.size(), 3u);
	EXPECT_EQ(read.m_Tokens[2].m_nSlot, 9);
	EXPECT_EQ(read.m_Tokens[2].m_Name, "");
	EXPECT_EQ(read.m_Data, file.m_Data);
}

TEST(SaveGameFileTest, DamagedFilesAreRefusedWithTheirReason)
{
	// Each edit breaks one rule. Slot bytes FF 0F give 4095, which repeats no other slot and so is
	// refused for its range; writing 3 at TOKENS_AT + 15 turns the second token's slot 700 into
	// the first one's. 0x7F in the high length byte makes 11 into 32523, far past the end. With
	// six data bytes, a start of 7 lies outside, and globals at 3 would precede the headers at 4.
	const std::vector<DamageCase> cases = {
		{"magic", [](auto &b) { b[0] = 'X'; }, "not a save file"},
		{"version", [](auto &b) { b[4] = 1; }, "a save file of another version"},
		{"level name", [](auto &b) { memset(b.data() + 8, 'a', SAVEFILE_LEVEL_NAME_BYTES); },
		 "the level name is cut short"},
		{"negative tick", [](auto &b) { PutInt(b, TICK_AT, -5); }, "the level clock is out of range"},
		{"token count", [](auto &b) { PutInt(b, TICK_AT + 8, 5000); }, "too many name tokens"},
		{"token slot", [](auto &b) { b[TOKENS_AT] = 0xFF, b[TOKENS_AT + 1] = 0x0F; },
		 "a name token has a bad or repeated slot"},
		{"repeated slot", [](auto &b) { b[TOKENS_AT + 15] = 3, b[TOKENS_AT + 16] = 0; },
		 "a name token has a bad or repeated slot"},
		{"zero byte in a name", [](auto &b) { b[TOKENS_AT + 6] = 0; }, "a name token is cut short or holds a zero byte"},
		{"token past the end", [](auto &b) { b[TOKENS_AT + 3] = 0x7F; },
		 "a name token is cut short or holds a zero byte"},
		{"data size", [](auto &b) { PutInt(b, SIZES_AT, SAVEFILE_MAX_DATA_BYTES + 1); },
		 "the data sizes are out of range"},
		{"header start", [](auto &b) { PutInt(b, SIZES_AT + 4, 7); }, "the data sizes are out of range"},
		{"globals before the headers", [](auto &b) { PutInt(b, SIZES_AT + 8, 3); }, "the data sizes are out of range"},
		{"globals past the data", [](auto &b) { PutInt(b, SIZES_AT + 8, 7); }, "the data sizes are out of range"},
		{"cut short", [](auto &b) { b.pop_back(); }, "the data is cut short"},
		{"trailing bytes", [](auto &b) { b.push_back(0); }, "bytes follow the data"},
		{"empty", [](auto &b) { b.clear(); }, "not a save file"},
	};
	for (const DamageCase &damage : cases)
	{
		// Serialized afresh for each case, so that damages do not add up.
		std::vector<uint8_t> bytes = SerializeSaveGameFile(SampleFile());
		damage.m_Damage(bytes);
		CSaveGameFile read;
		std::string reason;
		EXPECT_FALSE(ParseSaveGameFile(bytes.data(), bytes.size(), read, reason)) << damage.m_pszName;
		EXPECT_EQ(reason, damage.m_pszReason) << damage.m_pszName;
	}
}

TEST(SaveGameFileTest, SaveNamesStayInTheSaveDirectory)
{
	for (const char *pszName : {"s1", "quick-save_2", "a.b"})
		EXPECT_TRUE(IsValidSaveName(pszName)) << pszName;
	// The last name has 64 characters, so the longest accepted name is shorter than that.
	for (const char *pszName : {"", "..", "../x", "a/b", "a\\b", "/abs", "a..b", "sp ace",
								"0123456789012345678901234567890123456789012345678901234567890123"})
		EXPECT_FALSE(IsValidSaveName(pszName)) << pszName;
}

namespace
{
CSaveGameFile SampleWithClient()
{
	CSaveGameFile file = SampleFile();
	file.m_bHasClientSection = true;
	file.m_Client.m_Tokens = {{9, "ETABLE"}};
	file.m_Client.m_Data = {'x', 'y', 'z'};
	file.m_Client.m_nHeaderStart = 1;
	return file;
}
} // namespace

TEST(SaveGameFileTest, TheClientSectionReadsBackAndFilesWithoutOneStayWhole)
{
	const std::vector<uint8_t> bytes = SerializeSaveGameFile(SampleWithClient());
	CSaveGameFile read;
	std::string reason;
	ASSERT_TRUE(ParseSaveGameFile(bytes.data(), bytes.size(), read, reason)) << reason;
	ASSERT_TRUE(read.m_bHasClientSection);
	EXPECT_TRUE(read.m_ClientSectionProblem.empty());
	ASSERT_EQ(read.m_Client.m_Tokens.size(), 1u);
	EXPECT_EQ(read.m_Client.m_Tokens[0].m_Name, "ETABLE");
	EXPECT_EQ(read.m_Client.m_Data, (std::vector<char>{'x', 'y', 'z'}));
	EXPECT_EQ(read.m_Client.m_nHeaderStart, 1);
	EXPECT_EQ(read.m_Data, SampleFile().m_Data);

	const std::vector<uint8_t> old = SerializeSaveGameFile(SampleFile());
	// Parsing into the same object again also shows that the client section found by the first
	// parse does not linger.
	ASSERT_TRUE(ParseSaveGameFile(old.data(), old.size(), read, reason)) << reason;
	EXPECT_FALSE(read.m_bHasClientSection);
	EXPECT_TRUE(read.m_ClientSectionProblem.empty());
}

TEST(SaveGameFileTest, ADamagedClientSectionLeavesTheServersPartReadable)
{
	// The client section follows the server's part, so the size of a file without one is the
	// offset where it begins. Its token count lies 4 bytes in and its one token 8 bytes in; that
	// token takes 4 + 6 bytes, and then come the data size and the header start.
	const size_t clientAt = SerializeSaveGameFile(SampleFile()).size();
	const std::vector<DamageCase> cases = {
		{"cut short", [](auto &b) { b.pop_back(); }, "the client section is cut short"},
		{"trailing bytes", [](auto &b) { b.push_back(0); }, "bytes follow the client section"},
		{"token count", [clientAt](auto &b) { PutInt(b, clientAt + 4, 5000); },
		 "the client section: too many name tokens"},
		{"data size", [clientAt](auto &b) { PutInt(b, clientAt + 8 + 4 + 6, -1); },
		 "the client section's sizes are out of range"},
		{"header start", [clientAt](auto &b) { PutInt(b, clientAt + 8 + 4 + 6 + 4, 4); },
		 "the client section's sizes are out of range"},
	};
	for (const DamageCase &damage : cases)
	{
		std::vector<uint8_t> bytes = SerializeSaveGameFile(SampleWithClient());
		damage.m_Damage(bytes);
		CSaveGameFile read;
		std::string reason;
		// Unlike damage to the server's part, this must not fail the parse: the section is dropped
		// and its problem reported separately.
		ASSERT_TRUE(ParseSaveGameFile(bytes.data(), bytes.size(), read, reason)) << damage.m_pszName << ": " << reason;
		EXPECT_FALSE(read.m_bHasClientSection) << damage.m_pszName;
		EXPECT_EQ(read.m_ClientSectionProblem, damage.m_pszReason) << damage.m_pszName;
		EXPECT_EQ(read.m_Data, SampleFile().m_Data) << damage.m_pszName;
	}
}

// Tick and time must agree to within a tick or so: at tick 41 the time of tick 42 passes, that of
// tick 43 does not. The last cases show that an agreeing time does not excuse a tick above the
// ceiling, nor a small time a huge tick.
TEST(SaveGameFileTest, TheClockMustNameOneMomentBelowTheLongestLevel)
{
	struct Case
	{
		int32_t m_nTick;
		float m_flTime;
		bool m_bAccepted;
	};
	const int32_t ceiling = static_cast<int32_t>(SAVEFILE_MAX_LEVEL_SECONDS / 0.015);
	const Case cases[] = {
		{0, 0.0f, true},
		{41, 41 * 0.015f, true},
		{41, 42 * 0.015f, true},
		{41, 43 * 0.015f, false},
		{41, 100.0f, false},
		{ceiling - 1000, static_cast<float>((ceiling - 1000) * 0.015), true},
		{ceiling + 1, static_cast<float>((ceiling + 1) * 0.015), false},
		{2147483647, static_cast<float>(2147483647 * 0.015), false},
		{2147483647, 41 * 0.015f, false},
		{-1, 0.0f, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "tick " << c.m_nTick << ", time " << c.m_flTime);
		CSaveGameFile file = SampleFile();
		file.m_nTickCount = c.m_nTick;
		file.m_flCurTime = c.m_flTime;
		std::string reason;
		EXPECT_EQ(CheckSaveClock(file, 0.015f, reason), c.m_bAccepted) << reason;
		// A reason is given exactly when the clock is refused.
		EXPECT_EQ(reason.empty(), c.m_bAccepted);
	}
}
