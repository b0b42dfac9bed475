// NpcModelTest: NPCs spawned by class with their keys over the props' test
// level (a floor whose top is at z = -1000), with the sample NPC biped (idle,
// walk, run, turns, flinches, a gun shot, deaths), the plain biped (idle and
// walk only) and the sample machine (two bone followers) in the game directory.
#pragma once

#include "../physics/propdatafixture.h"

#include "dlls/ai/ai_basenpc.h"

#include <filesystem>

namespace npcmodeltest
{
constexpr const char *NPC_BIPED = "models/characters/npc_biped.mdl";
constexpr const char *PLAIN_BIPED = "models/characters/biped.mdl";
constexpr const char *MACHINE = "models/props/machine.mdl";
// Where NPCs stand: just above the floor (a box touching it starts in it),
// clear of the level's box.
constexpr const char *ON_THE_FLOOR = "100 0 -999";

// The NPC biped's sequences.
constexpr int NPC_BIPED_IDLE = 0;
constexpr int NPC_BIPED_WALK = 1;
constexpr int NPC_BIPED_RUN = 2;
constexpr int NPC_BIPED_SHOOT = 11;
// The plain biped's walk.
constexpr int PLAIN_BIPED_WALK = 1;

class NpcModelTest : public PropDataTest
{
protected:
	void SetUp() override
	{
		PropDataTest::SetUp();
		const std::filesystem::path game(VANTIRA_GAME_DIR);
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models / "characters");
		std::filesystem::create_directories(models / "props");
		for (const char *pszFile : {"npc_biped.mdl", "biped.mdl", "biped.ani", "biped_gestures.mdl"})
			std::filesystem::copy_file(game / "models" / "characters" / pszFile, models / "characters" / pszFile);
		std::filesystem::copy_file(game / "models" / "props" / "machine.mdl", models / "props" / "machine.mdl");
		// The NPC base's missing-sequence report is kept for the whole program
		// and holds back a repeat for 5 s: every test starts later than the
		// last one's reports.
		s_flClock += 100.0f;
		m_Globals.m_flCurTime = s_flClock;
	}

	template <typename T = CAI_BaseNPC> T *SpawnNPC(const char *pszClassName, const char *pszModel,
												  const char *pszOrigin = ON_THE_FLOOR, const char *pszFlags = "0")
	{
		return Spawn<T>(pszClassName, {{"model", pszModel}, {"origin", pszOrigin}, {"spawnflags", pszFlags}});
	}

	static inline float s_flClock = 1000.0f;
};
} // namespace npcmodeltest
