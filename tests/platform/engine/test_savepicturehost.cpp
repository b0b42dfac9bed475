// The save-game picture end to end: the host's save has the client store the
// view as save/NAME.tga beside save/NAME.sav, whole or not at all; a save that
// is not written leaves no picture.
#include "support/hostongame.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace savepicturetest
{
namespace fs = std::filesystem;

class SavePictureHostTest : public ::testing::Test
{
protected:
	void SetUp() override { fs::copy(VANTIRA_GAME_DIR, m_GameDir.Path(), fs::copy_options::recursive); }

	std::string Run(const std::string &commands) const
	{
		return testsupport::RunHostOnGame(m_GameDir.Path(), commands).m_Output;
	}
	fs::path SaveFile(const std::string &name) const { return m_GameDir.Path() / "save" / name; }
	std::vector<uint8_t> Bytes(const std::string &name) const
	{
		std::ifstream file(SaveFile(name), std::ios::binary);
		return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
	}

	testsupport::CTempDir m_GameDir;
};

TEST_F(SavePictureHostTest, ASaveStoresItsPictureBesideIt)
{
	const std::string output = Run("+map io_demo +run_ticks 5 +save pic1");
	ASSERT_NE(output.find("Saved save/pic1.sav"), std::string::npos) << output;
	const std::vector<uint8_t> picture = Bytes("pic1.tga");
	ASSERT_EQ(picture.size(), 54018u) << output;
	EXPECT_EQ(std::vector<uint8_t>(picture.begin(), picture.begin() + 18),
			  (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 180, 0, 100, 0, 24, 0}));
	// The level's view, not an empty frame.
	const std::set<uint8_t> values(picture.begin() + 18, picture.end());
	EXPECT_GT(values.size(), 4u);
	EXPECT_FALSE(fs::exists(SaveFile("pic1.tga.part")));
	EXPECT_EQ(output.find("could not be written"), std::string::npos) << output;
}

TEST_F(SavePictureHostTest, APictureThatCannotBeStoredLeavesNothingHalfWritten)
{
	// A directory in the picture's place: the finished picture cannot be renamed over it.
	fs::create_directories(SaveFile("pic2.tga"));
	const std::string output = Run("+map io_demo +run_ticks 5 +save pic2");
	EXPECT_NE(output.find("Saved save/pic2.sav"), std::string::npos) << output;
	EXPECT_NE(output.find("The save-game picture save/pic2.tga could not be written"), std::string::npos) << output;
	EXPECT_TRUE(fs::is_directory(SaveFile("pic2.tga")));
	EXPECT_FALSE(fs::exists(SaveFile("pic2.tga.part")));
}

TEST_F(SavePictureHostTest, ASaveNotWrittenHasNoPicture)
{
	const std::string output = Run("+save pic3 +map io_demo +save ../pic3");
	EXPECT_EQ(output.find("Saved save/"), std::string::npos) << output;
	EXPECT_FALSE(fs::exists(SaveFile("pic3.tga")));
	EXPECT_FALSE(fs::exists(m_GameDir.Path() / "pic3.tga"));
}
} // namespace savepicturetest
