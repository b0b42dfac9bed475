// A player's custom sound: asked for by the player's entity message 1, named
// by the custom file's CRC, copied from the downloads once and played to the
// local player only while "cl_customsounds" is on.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/player/playerconvars.h"
#include "ostrum1/network/bitbuf.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace clientsimtest;

// Sends hand-written entity messages to a second player and looks at what the fake engine
// recorded: sounds started and file copies asked for. The fixture puts a temporary game directory
// behind the global file system, so each test decides which files exist. A message plays something
// when its class and type, the setting, the player's info and the files all agree, and the tests
// vary these conditions. File names carry the CRC as eight hex digits with leading zeros, here
// 00c0ffee.
constexpr unsigned int CUSTOM_CRC = 0x00c0ffee;

class PlayerCustomSoundTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		// The global pointer is saved before it is replaced, because m_FileSystem dies with the
		// fixture and TearDown must put the old one back first.
		m_pSavedFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		m_pLocal = MakeLocalPlayer();
		m_pOther = Networked<C_BasePlayer>(2);
		m_SavedSetting = cl_customsounds.GetString();
	}
	void TearDown() override
	{
		cl_customsounds.SetValue(m_SavedSetting.c_str());
		g_pFileSystem = m_pSavedFileSystem;
		ClientSimTest::TearDown();
	}

	void GiveCustomFile(int entityIndex)
	{
		EnginePlayerInfo_t info;
		info.m_bHasCustomFile = true;
		info.m_nCustomFileCRC = CUSTOM_CRC;
		m_EngineClient.m_PlayerInfo[entityIndex] = info;
	}
	void WriteGameFile(const std::string &name)
	{
		const std::filesystem::path path = m_FileSystem.GameDir() / name;
		// An ofstream doesn't create directories, so they must exist before it opens the file. The
		// stream is a temporary and closes at the end of its statement, so the file is complete
		// before a message is sent.
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << "RIFF";
	}
	void SendMessage(C_BasePlayer *pPlayer, int classID, unsigned int type)
	{
		unsigned char buffer[4] = {};
		CBitWriter writer(buffer, sizeof(buffer));
		// The type fills the first 8 bits, and the reader starts again at the front of the same
		// buffer.
		writer.WriteUnsignedBits(type, 8);
		CBitReader reader(buffer, sizeof(buffer));
		pPlayer->ReceiveMessage(classID, reader);
	}
	int PlayerClass() { return m_pOther->GetClientClass()->m_ClassID; }

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQFileSystem *m_pSavedFileSystem = nullptr;
	C_BasePlayer *m_pLocal = nullptr;
	C_BasePlayer *m_pOther = nullptr;
	std::string m_SavedSetting;
};

TEST_F(PlayerCustomSoundTest, TheSoundPlaysOnlyWithTheSettingOnAndACustomFile)
{
	WriteGameFile("sound/temp/00c0ffee.wav");
	const struct
	{
		const char *m_pszSetting;
		bool m_bCustomFile;
		bool m_bPlays;
	} cases[] = {{"0", true, false}, {"1", false, false}, {"1", true, true}};
	for (const auto &c : cases)
	{
		cl_customsounds.SetValue(c.m_pszSetting);
		// Without this, the custom file given in the first case would still be there in the
		// second, which needs a player without one.
		m_EngineClient.m_PlayerInfo.clear();
		if (c.m_bCustomFile)
			GiveCustomFile(2);
		m_EngineSound.m_Sounds.clear();
		SendMessage(m_pOther, PlayerClass(), 1);
		ASSERT_EQ(m_EngineSound.m_Sounds.size(), c.m_bPlays ? 1u : 0u) << c.m_pszSetting << " " << c.m_bCustomFile;
		if (!c.m_bPlays)
			continue;
		const StartedSound &sound = m_EngineSound.m_Sounds.back();
		// The sample name is relative to the "sound" directory: sound/temp/00c0ffee.wav on disk is
		// played as temp/00c0ffee.wav.
		EXPECT_EQ(sound.m_Sample, "temp/00c0ffee.wav");
		EXPECT_EQ(sound.m_nEntity, 2);
		EXPECT_EQ(sound.m_nChannel, 2);
		EXPECT_FLOAT_EQ(sound.m_flVolume, 1.0f);
		EXPECT_EQ(sound.m_nSoundLevel, 75);
	}
	EXPECT_TRUE(m_EngineClient.m_FileCopies.empty()) << "the sound was already there";
}

TEST_F(PlayerCustomSoundTest, AMissingSoundIsCopiedFromTheDownloadsFirst)
{
	cl_customsounds.SetValue("1");
	GiveCustomFile(2);
	SendMessage(m_pOther, PlayerClass(), 1);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty()) << "no download, no sound";
	EXPECT_TRUE(m_EngineClient.m_FileCopies.empty());

	WriteGameFile("downloads/00c0ffee.dat");
	m_EngineClient.m_bRefuseFileCopies = true;
	SendMessage(m_pOther, PlayerClass(), 1);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty()) << "a failed copy stops";

	m_EngineClient.m_bRefuseFileCopies = false;
	SendMessage(m_pOther, PlayerClass(), 1);
	// The refused attempt is recorded too, so one refusal and one success make two entries.
	ASSERT_EQ(m_EngineClient.m_FileCopies.size(), 2u);
	EXPECT_EQ(m_EngineClient.m_FileCopies.back(),
			  (std::pair<std::string, std::string>{"downloads/00c0ffee.dat", "sound/temp/00c0ffee.wav"}));
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 1u);
}

TEST_F(PlayerCustomSoundTest, OtherMessageTypesAndClassesPlayNothing)
{
	cl_customsounds.SetValue("1");
	GiveCustomFile(2);
	WriteGameFile("sound/temp/00c0ffee.wav");
	// Setting, custom file and sound are all in place, so the type alone can hold back the first
	// two messages and the class alone the third.
	SendMessage(m_pOther, PlayerClass(), 2);
	SendMessage(m_pOther, PlayerClass(), 0);
	SendMessage(m_pOther, PlayerClass() + 1, 1);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
}
} // namespace
