// The voice ban list and its file "voice_ban.dt": a version of 1 then whole
// 32-byte ids; another version or a missing file loads nothing, a short tail
// is ignored, a repeated id is taken once (so one unban clears it), at most
// 65536 ids are taken, and a save writes the ids bucket by bucket in the
// order they were added, replacing the old file only when the new one is
// complete (written under a name of this process' own).
#include "cl_dll/hud/voicebanlist.h"

#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace voicebanlisttest
{
using PlayerId_t = VoiceBanList::PlayerId_t;

// An id of the text, zero-padded.
PlayerId_t Id(const std::string &text)
{
	PlayerId_t id{};
	for (size_t i = 0; i < text.size() && i < id.size(); ++i)
		id[i] = static_cast<unsigned char>(text[i]);
	return id;
}

std::string Bytes(const PlayerId_t &id)
{
	return std::string(id.begin(), id.end());
}

std::string Version(int nVersion)
{
	const unsigned int bits = static_cast<unsigned int>(nVersion);
	return {static_cast<char>(bits & 0xff), static_cast<char>((bits >> 8) & 0xff),
			static_cast<char>((bits >> 16) & 0xff), static_cast<char>(bits >> 24)};
}

// The name a save of this process writes before it takes the file's place.
std::string OwnTempName()
{
	return "voice_ban.dt." + std::to_string(getpid()) + ".new";
}

class VoiceBanListTest : public ::testing::Test
{
protected:
	std::filesystem::path FilePath() const { return m_Files.GameDir() / "voice_ban.dt"; }
	void WriteFile(const std::string &bytes) const
	{
		std::ofstream(FilePath(), std::ios::binary) << bytes;
	}
	std::string ReadFile() const
	{
		std::ifstream file(FilePath(), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}
	std::vector<std::string> Listed(const VoiceBanList &list) const
	{
		std::vector<std::string> ids;
		list.ForEach([&](const PlayerId_t &id) { ids.push_back(Bytes(id)); });
		return ids;
	}

	testsupport::CTempGameFileSystem m_Files{"GAME", "MOD"};
	VoiceBanList m_List;
};

TEST_F(VoiceBanListTest, AnEmptySetIsSavedAsTheVersionAlone)
{
	m_List.Init(m_Files.Get());
	EXPECT_EQ(m_List.Count(), 0) << "no file";
	ASSERT_TRUE(m_List.SaveState(m_Files.Get()));
	EXPECT_EQ(ReadFile(), Version(1));
	EXPECT_FALSE(std::filesystem::exists(m_Files.GameDir() / OwnTempName()));
}

TEST_F(VoiceBanListTest, LoadsTheWholeIdsOfAVersionOneFile)
{
	const std::string a = Bytes(Id("LOCAL_a")), b = Bytes(Id("BOT_b"));
	const struct
	{
		const char *m_pszWhat;
		std::string m_File;
		std::vector<std::string> m_Loaded;
	} cases[] = {
		{"empty file", "", {}},
		{"short version", Version(1).substr(0, 3), {}},
		{"version 2", Version(2) + a, {}},
		{"version 0", Version(0) + a, {}},
		{"version alone", Version(1), {}},
		{"40 bytes: one id, the tail ignored", Version(1) + a + "1234", {a}},
		{"a tail alone", Version(1) + a.substr(0, 31), {}},
		{"two ids", Version(1) + a + b, {a, b}},
		{"a repeated id once", Version(1) + a + b + a, {a, b}},
	};
	for (const auto &c : cases)
	{
		WriteFile(c.m_File);
		m_List.SetPlayerBan(Id("left over"), true);
		m_List.Init(m_Files.Get());
		EXPECT_EQ(m_List.Count(), static_cast<int>(c.m_Loaded.size())) << c.m_pszWhat;
		for (const std::string &id : c.m_Loaded)
			EXPECT_TRUE(m_List.GetPlayerBan(Id(id))) << c.m_pszWhat;
		EXPECT_FALSE(m_List.GetPlayerBan(Id("left over"))) << c.m_pszWhat;
	}
}

TEST_F(VoiceBanListTest, OneUnbanClearsAnIdTheFileRepeated)
{
	const std::string a = Bytes(Id("LOCAL_a"));
	WriteFile(Version(1) + a + a);
	m_List.Init(m_Files.Get());
	m_List.SetPlayerBan(Id("LOCAL_a"), false);
	EXPECT_FALSE(m_List.GetPlayerBan(Id("LOCAL_a")));
	ASSERT_TRUE(m_List.SaveState(m_Files.Get()));
	EXPECT_EQ(ReadFile(), Version(1));
}

TEST_F(VoiceBanListTest, BansAreAddedOnceAndRemoved)
{
	m_List.SetPlayerBan(Id("a"), true);
	m_List.SetPlayerBan(Id("a"), true);
	EXPECT_EQ(m_List.Count(), 1);
	m_List.SetPlayerBan(Id("b"), false);
	EXPECT_EQ(m_List.Count(), 1) << "removing an absent id";
	m_List.SetPlayerBan(Id("a"), false);
	EXPECT_FALSE(m_List.GetPlayerBan(Id("a")));
	EXPECT_EQ(m_List.Count(), 0);
}

// Bucket = sum of the bytes, taken unsigned, modulo 256.
TEST_F(VoiceBanListTest, TheBucketIsTheUnsignedByteSum)
{
	PlayerId_t id{};
	EXPECT_EQ(VoiceBanList::BucketOf(id), 0);
	id[0] = 0xff;
	id[31] = 0x02;
	EXPECT_EQ(VoiceBanList::BucketOf(id), 1);
	id.fill(0x80);
	EXPECT_EQ(VoiceBanList::BucketOf(id), 0);
	id[5] = 0x81;
	EXPECT_EQ(VoiceBanList::BucketOf(id), 1);
}

// "ba" and "ab" share a bucket, as do "ca" and "ac"; a save and a load keep
// each bucket's order, and the buckets come in their numbers' order.
TEST_F(VoiceBanListTest, ARoundTripKeepsTheSetAndTheOrderWithinABucket)
{
	for (const char *pszId : {"ca", "ba", "ab", "ac"})
		m_List.SetPlayerBan(Id(pszId), true);
	ASSERT_EQ(VoiceBanList::BucketOf(Id("ba")), VoiceBanList::BucketOf(Id("ab")));
	const std::vector<std::string> expected = {Bytes(Id("ba")), Bytes(Id("ab")), Bytes(Id("ca")), Bytes(Id("ac"))};
	EXPECT_EQ(Listed(m_List), expected);
	ASSERT_TRUE(m_List.SaveState(m_Files.Get()));
	EXPECT_EQ(ReadFile(), Version(1) + expected[0] + expected[1] + expected[2] + expected[3]);

	VoiceBanList loaded;
	loaded.Init(m_Files.Get());
	EXPECT_EQ(Listed(loaded), expected);
}

// The old file stays when the new one cannot take its place.
TEST_F(VoiceBanListTest, AFailedSaveKeepsTheLastFile)
{
	const std::string saved = Version(1) + Bytes(Id("kept"));
	WriteFile(saved);
	std::filesystem::create_directory(m_Files.GameDir() / OwnTempName());
	m_List.SetPlayerBan(Id("new"), true);
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(m_List.SaveState(m_Files.Get()));
	EXPECT_NE(capture.Text().find("voice_ban.dt"), std::string::npos);
	EXPECT_EQ(ReadFile(), saved);
	EXPECT_FALSE(m_List.SaveState(nullptr));
}

// Another game saving over the same directory has its own half-written file, which a save leaves alone.
TEST_F(VoiceBanListTest, ASaveLeavesAnotherProcesssHalfWrittenFileAlone)
{
	const std::filesystem::path other = m_Files.GameDir() / ("voice_ban.dt." + std::to_string(getpid() + 1) + ".new");
	std::ofstream(other, std::ios::binary) << "half";
	const std::filesystem::path fixed = m_Files.GameDir() / "voice_ban.dt.new";
	std::ofstream(fixed, std::ios::binary) << "half";
	m_List.SetPlayerBan(Id("new"), true);
	ASSERT_TRUE(m_List.SaveState(m_Files.Get()));
	EXPECT_EQ(ReadFile(), Version(1) + Bytes(Id("new")));
	EXPECT_TRUE(std::filesystem::exists(other));
	EXPECT_TRUE(std::filesystem::exists(fixed));
	EXPECT_FALSE(std::filesystem::exists(m_Files.GameDir() / OwnTempName()));
}

TEST_F(VoiceBanListTest, AFileOfTooManyIdsLoadsItsFirstOnes)
{
	std::string file = Version(1);
	for (int i = 0; i <= VoiceBanList::MAX_PLAYER_IDS; ++i)
		file += Bytes(Id("BOT_" + std::to_string(i)));
	WriteFile(file);
	testsupport::CSpewCapture capture;
	m_List.Init(m_Files.Get());
	EXPECT_EQ(m_List.Count(), VoiceBanList::MAX_PLAYER_IDS);
	EXPECT_TRUE(m_List.GetPlayerBan(Id("BOT_" + std::to_string(VoiceBanList::MAX_PLAYER_IDS - 1))));
	EXPECT_FALSE(m_List.GetPlayerBan(Id("BOT_" + std::to_string(VoiceBanList::MAX_PLAYER_IDS))));
	EXPECT_NE(capture.Text().find("voice_ban.dt holds 65537 ids; the first 65536 are kept"), std::string::npos);
}

TEST_F(VoiceBanListTest, WithoutAFileSystemTheSetStaysEmpty)
{
	WriteFile(Version(1) + Bytes(Id("a")));
	m_List.SetPlayerBan(Id("b"), true);
	m_List.Init(nullptr);
	EXPECT_EQ(m_List.Count(), 0);
}
} // namespace voicebanlisttest
