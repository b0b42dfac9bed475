// The client's section of the host's save files, end to end: a client-only
// entity that takes part in saves comes back with a load; a damaged client
// section is refused with one message while the server's restore stands; a
// client section that cannot be encoded refuses the save and keeps the earlier
// file; and a file without a client section still loads without complaint.
#include "support/hostongame.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class ClientSaveHostTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::filesystem::copy(VANTIRA_GAME_DIR, m_GameDir.Path(), std::filesystem::copy_options::recursive);
	}

	std::string Run(const std::string &commands)
	{
		return testsupport::RunHostOnGame(m_GameDir.Path(), commands).m_Output;
	}

	std::filesystem::path SavePath(const char *pszName) const
	{
		return m_GameDir.Path() / "save" / (std::string(pszName) + ".sav");
	}

	std::vector<char> ReadSave(const char *pszName) const
	{
		std::ifstream file(SavePath(pszName), std::ios::binary);
		return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
	}

	void WriteSave(const char *pszName, const std::vector<char> &bytes) const
	{
		std::ofstream file(SavePath(pszName), std::ios::binary | std::ios::trunc);
		file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	}

	// Where the client section's magic stands in a save; npos when it has none.
	static size_t ClientSectionAt(const std::vector<char> &bytes)
	{
		const std::string magic = "VCLI";
		const auto it = std::search(bytes.begin(), bytes.end(), magic.begin(), magic.end());
		return it == bytes.end() ? std::string::npos : static_cast<size_t>(it - bytes.begin());
	}

	// Saves io_demo with one marker as c1, after "+sv_cheats 1" and a few ticks.
	std::string SaveWithMarker()
	{
		return Run("+map io_demo +sv_cheats 1 +cl_savemarker 10 20 30 alpha +run_ticks 5 +save c1");
	}

	testsupport::CTempDir m_GameDir;
};

constexpr const char *MARKER_LINE = "client_savemarker \"alpha\" at 10 20 30";
} // namespace

TEST_F(ClientSaveHostTest, AClientOnlyEntitySurvivesSaveAndLoad)
{
	const std::string output = Run("+map io_demo +sv_cheats 1 +cl_savemarker 10 20 30 alpha +save c1 "
								   "+map io_demo +echo ==GONE +cl_savemarkers +load c1 +echo ==BACK +cl_savemarkers");
	ASSERT_NE(output.find("Saved save/c1.sav"), std::string::npos) << output;
	const size_t gone = output.find("==GONE");
	const size_t back = output.find("==BACK");
	ASSERT_NE(back, std::string::npos) << output;
	EXPECT_NE(output.find("save markers: 0", gone), std::string::npos) << "a new level starts without the marker";
	EXPECT_NE(output.find(MARKER_LINE, back), std::string::npos) << output;
	EXPECT_NE(output.find("save markers: 1", back), std::string::npos) << output;
	EXPECT_EQ(output.find("Client restore abandoned"), std::string::npos) << output;
}

TEST_F(ClientSaveHostTest, ADamagedClientSectionIsRefusedAndTheServersRestoreStands)
{
	ASSERT_NE(SaveWithMarker().find("Saved save/c1.sav"), std::string::npos);
	const std::vector<char> whole = ReadSave("c1");
	const size_t at = ClientSectionAt(whole);
	ASSERT_NE(at, std::string::npos);

	// Cut short: the section's data ends early.
	WriteSave("cut", std::vector<char>(whole.begin(), whole.end() - 5));
	std::string output = Run("+load cut +echo ==LOADED +cl_savemarkers +entities");
	EXPECT_NE(output.find("Loaded save/cut.sav"), std::string::npos) << output;
	EXPECT_EQ(testsupport::CountOf(output, "the client section is cut short"), 1) << output;
	EXPECT_NE(output.find("save markers: 0"), std::string::npos) << output;
	EXPECT_NE(output.find("relay_a"), std::string::npos) << "the server's entities are restored\n" << output;

	// Corrupt: the client data's bytes after the section's sizes are scrambled.
	std::vector<char> corrupt = whole;
	for (size_t i = corrupt.size() - 40; i < corrupt.size(); ++i)
		corrupt[i] = static_cast<char>(0xFF);
	WriteSave("corrupt", corrupt);
	output = Run("+load corrupt +echo ==LOADED +cl_savemarkers +entities");
	EXPECT_NE(output.find("Loaded save/corrupt.sav"), std::string::npos) << output;
	EXPECT_EQ(testsupport::CountOf(output, "Client restore abandoned"), 1) << output;
	EXPECT_NE(output.find("save markers: 0"), std::string::npos) << output;
	EXPECT_NE(output.find("relay_a"), std::string::npos) << output;
}

TEST_F(ClientSaveHostTest, AClientSectionThatCannotBeEncodedKeepsTheEarlierSave)
{
	ASSERT_NE(SaveWithMarker().find("Saved save/c1.sav"), std::string::npos);
	const std::vector<char> earlier = ReadSave("c1");
	// A marker whose label is longer than a save record's 16-bit size.
	const std::string output =
		Run("+map io_demo +sv_cheats 1 +cl_savemarker 1 2 3 " + std::string(70000, 'b') + " +save c1");
	const std::string lines = output.size() > 4000 ? output.substr(output.size() - 4000) : output;
	EXPECT_EQ(testsupport::CountOf(output, "save: the client's data could not be encoded; save/c1.sav was not written\n"),
			  1)
		<< lines;
	EXPECT_EQ(output.find("Saved save/c1.sav"), std::string::npos) << lines;
	EXPECT_TRUE(ReadSave("c1") == earlier) << "the earlier save, marker and all, stays";
}

TEST_F(ClientSaveHostTest, AFileWithoutAClientSectionStillLoads)
{
	ASSERT_NE(SaveWithMarker().find("Saved save/c1.sav"), std::string::npos);
	const std::vector<char> whole = ReadSave("c1");
	const size_t at = ClientSectionAt(whole);
	ASSERT_NE(at, std::string::npos);
	WriteSave("old", std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(at)));
	const std::string output = Run("+load old +cl_savemarkers +entities");
	EXPECT_NE(output.find("Loaded save/old.sav"), std::string::npos) << output;
	EXPECT_NE(output.find("save markers: 0"), std::string::npos) << output;
	EXPECT_EQ(output.find("client section"), std::string::npos) << output;
	EXPECT_EQ(output.find("Client restore"), std::string::npos) << output;
	EXPECT_NE(output.find("relay_a"), std::string::npos) << output;
}
