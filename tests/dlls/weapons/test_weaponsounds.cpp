// Weapon sounds: a sound the script marks for its owner only reaches the player
// holding the weapon alone, comes from that player, and is neither played nor
// stopped without an owner; other sounds reach every player in range.
#include "weapontestfixture.h"

#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/weaponinfodatabase.h"
#include "ostrum1/interface/interface.h"
#include "support/tempgamefilesystem.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// Gives each test a sound emitter fed from scripts in a temporary game directory, and two
// connected players. ShootSound picks the entry the weapons fire with, and Played then reads what
// reached the engine's sound log.
class WeaponSoundTest : public WeaponTest
{
protected:
	void SetUp() override
	{
		WeaponTest::SetUp();
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		const std::filesystem::path &gameDir = m_FileSystem.GameDir();
		std::filesystem::create_directories(gameDir / "scripts");
		// The manifest names the script that holds the sounds, and both must be on disk before
		// Init reads them. Each stream is a temporary that closes at the end of its statement, so
		// the text is written out by then.
		std::ofstream(gameDir / CSoundEmitter::MANIFEST_FILE)
			<< "\"game_sounds_manifest\" { \"file\" \"scripts/weapon_sounds.txt\" }\n";
		std::ofstream(gameDir / "scripts" / "weapon_sounds.txt")
			<< "\"Test.Mine\" { \"play_to_owner_only\" \"1\" \"wave\" \"test/mine.wav\" }\n"
			   "\"Test.Loud\" { \"wave\" \"test/loud.wav\" }\n"
			   "\"Test.Either\" { \"rndwave\" { \"wave\" \"test/either1.wav\" \"wave\" \"test/either2.wav\" } }\n";
		// The order counts: the emitter needs its file system before Init, and the global pointers
		// must be set before the sounds are precached.
		SoundEmitter().SetFileSystem(m_FileSystem.Get());
		ASSERT_TRUE(SoundEmitter().Init(GetOwnFactory()));
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
		SoundEmitterSystem().PrecacheScriptSound("Test.Mine");
		SoundEmitterSystem().PrecacheScriptSound("Test.Loud");
		SoundEmitterSystem().PrecacheScriptSound("Test.Either");

		// The globals and the engine each keep a client limit, and both are raised to 2 before the
		// second client connects.
		m_Globals.m_nMaxClients = 2;
		EngineServer().SetMaxClients(2);
		// Client entities are numbered from 1, so m_Players[0] is entity 1, the holder, and
		// m_Players[1] is entity 2, the bystander. The recipient lists in the tests use these
		// entity numbers.
		for (int index = 1; index <= 2; ++index)
		{
			EngineServer().Clients().Connect(index == 1 ? "holder" : "bystander", false);
			m_Players.push_back(static_cast<CTestCombatPlayer *>(CreateEntityByName("test_combat_player", index)));
			// The players stand at y = 40 and y = 80, near enough for both to be in range of an
			// ordinary sound.
			m_Players.back()->SetAbsOrigin(Vector(0.0f, 40.0f * index, 0.0f));
		}
	}
	void TearDown() override
	{
		// The sound name is stored with the weapon class, not with one weapon, so it is cleared
		// here lest it carry over into another test.
		ShootSound("");
		SoundEmitterSystem().LevelShutdownPostEntity();
		// The global pointers are dropped before the emitter shuts down, so nothing reaches it
		// through them afterwards; its file system is detached last.
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
		WeaponTest::TearDown();
	}

	// The single-shot sound of the test weapons' script.
	static void ShootSound(const char *pszName)
	{
		// The entry is looked up by class name, so the change applies to every weapon of that
		// class. snprintf cuts a name that is too long and still terminates it.
		FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(FindWeaponInfoSlot("weapon_combattest"));
		std::snprintf(pInfo->aShootSounds[SINGLE], sizeof(pInfo->aShootSounds[SINGLE]), "%s", pszName);
	}

	// The sound-log entries of the wave since the log had size before.
	static std::vector<SoundLogEntry_t> Played(size_t before, const char *pszWave)
	{
		// Entries are copied out, so the result stays valid when the log grows. The log is never
		// cleared here, which is why callers note its size before the sound.
		std::vector<SoundLogEntry_t> found;
		const auto &log = EngineSoundServer().Log();
		for (size_t i = before; i < log.size(); ++i)
		{
			if (log[i].m_Sample == pszWave)
				found.push_back(log[i]);
		}
		return found;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	std::vector<CTestCombatPlayer *> m_Players;
};
} // namespace

TEST_F(WeaponSoundTest, AnOwnerOnlySoundReachesTheHolderAloneFromTheHolder)
{
	ShootSound("Test.Mine");
	CTestCombatWeapon *pWeapon = Weapon(12, 12);

	size_t before = EngineSoundServer().Log().size();
	pWeapon->WeaponSound(SINGLE);
	EXPECT_TRUE(Played(before, "test/mine.wav").empty()) << "nobody owns it";

	m_Players[0]->Weapon_Equip(pWeapon);
	// The size is taken again after the pickup, so that anything logged while equipping is left
	// out.
	before = EngineSoundServer().Log().size();
	pWeapon->WeaponSound(SINGLE);
	const std::vector<SoundLogEntry_t> played = Played(before, "test/mine.wav");
	ASSERT_EQ(played.size(), 1u);
	// Only entity 1 hears it: the bystander is just 40 units away, so distance isn't what leaves
	// them out.
	EXPECT_EQ(played[0].m_Recipients, std::vector<int>{1});
	EXPECT_EQ(played[0].m_nEntityIndex, m_Players[0]->entindex());
}

TEST_F(WeaponSoundTest, AnOrdinarySoundReachesEveryPlayerInRange)
{
	ShootSound("Test.Loud");
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	m_Players[0]->Weapon_Equip(pWeapon);
	const size_t before = EngineSoundServer().Log().size();
	pWeapon->WeaponSound(SINGLE);
	const std::vector<SoundLogEntry_t> played = Played(before, "test/loud.wav");
	ASSERT_EQ(played.size(), 1u);
	// The parentheses around the vector are needed: the preprocessor would otherwise split the
	// macro's arguments at the comma inside the braces.
	EXPECT_EQ(played[0].m_Recipients, (std::vector<int>{1, 2}));
	EXPECT_EQ(played[0].m_nEntityIndex, m_Players[0]->entindex());
}

TEST_F(WeaponSoundTest, StoppingAWeaponSoundStopsEveryWaveItsEntryMayHavePlayed)
{
	ShootSound("Test.Either");
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	m_Players[0]->Weapon_Equip(pWeapon);
	const size_t before = EngineSoundServer().Log().size();
	// No sound was played first. The stop goes out regardless, once for each wave in the rndwave
	// block, so it works whichever wave a play would have picked.
	pWeapon->StopWeaponSound(SINGLE);
	for (const char *pszWave : {"test/either1.wav", "test/either2.wav"})
	{
		const std::vector<SoundLogEntry_t> stopped = Played(before, pszWave);
		ASSERT_EQ(stopped.size(), 1u) << pszWave;
		EXPECT_TRUE(stopped[0].m_bStop) << pszWave;
		EXPECT_EQ(stopped[0].m_nEntityIndex, m_Players[0]->entindex()) << pszWave;
	}
}
