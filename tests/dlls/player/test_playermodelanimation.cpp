// The player's own model under the player's animation state: every main
// activity the state chooses has its sequence, every upper-body sequence it
// names is there, the four pose parameters it sets exist, and no lookup warns.
#include "playerentitytestfixture.h"

#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/entities/simple/world.h"
#include "dlls/player/playermove.h"
#include "game_shared/movement/playermovedata.h"
#include "engine/level/hostlevel.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <filesystem>
#include <string>

namespace
{
// The player's crouched flag as the animation state reads it.
constexpr int PLAYERMODEL_TEST_CROUCHED = 0x2;
// The player animation of a jump.
constexpr int PLAYERMODEL_TEST_JUMP = 2;
// The overlay layer of the upper-body sequence.
constexpr int PLAYERMODEL_TEST_AIM_LAYER = 1;

// The players of PlayerEntityTest, with the game's player models readable.
class PlayerModelAnimationTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		const std::filesystem::path game(VANTIRA_GAME_DIR);
		const std::filesystem::path players = m_FileSystem.GameDir() / "models" / "player";
		std::filesystem::create_directories(players);
		for (const char *pszFile : {"vt_tamsel.mdl", "vt_tamsel_fakeplayer.mdl"})
			std::filesystem::copy_file(game / "models" / "player" / pszFile, players / pszFile);
		HostLevel().SetFileSystem(m_FileSystem.Get());
	}
	void TearDown() override
	{
		HostLevel().SetFileSystem(nullptr);
		PlayerEntityTest::TearDown();
	}

	// A player spawned with its model in a level whose world has precached.
	CBasePlayer *SpawnedPlayer()
	{
		CWorld *pWorld = static_cast<CWorld *>(CreateEntityByName("worldspawn"));
		if (!pWorld)
			return nullptr;
		pWorld->Precache();
		CBasePlayer *pPlayer = AddPlayers(1)[0];
		pPlayer->Spawn();
		return pPlayer;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};

TEST_F(PlayerModelAnimationTest, EveryActivityAndUpperBodySequenceTheStateAsksForIsInThePlayersModel)
{
	CBasePlayer *pPlayer = SpawnedPlayer();
	ASSERT_NE(pPlayer, nullptr);
	ASSERT_GT(pPlayer->GetNumSequences(), 0) << "the player's model is loaded";
	for (const char *pszPose : {"body_yaw", "body_pitch", "move_x", "move_y"})
		EXPECT_GE(pPlayer->FindPoseParameter(pszPose), 0) << pszPose;
	for (const char *pszSequence :
		 {"run_upper", "walk_upper", "jump_up", "jump_down", "tk_upper_spell", "tk_upper_attack"})
		EXPECT_GE(pPlayer->FindSequence(pszSequence), 0) << pszSequence;

	const struct
	{
		float m_flSpeed;
		bool m_bCrouched;
		bool m_bJump;
		const char *m_pszMain;
		const char *m_pszUpper;
	} cases[] = {
		{0.0f, false, false, "idle", "run_upper"},		   {100.0f, false, false, "walk", "walk_upper"},
		{200.0f, false, false, "run", "run_upper"},		   {0.0f, true, false, "crouch_idle", "run_upper"},
		{60.0f, true, false, "crouch_walk", "run_upper"}, {0.0f, false, true, "jump", "jump_up"},
	};
	testsupport::CSpewCapture spew;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszMain);
		pPlayer->SetAbsVelocity(Vector(c.m_flSpeed, 0.0f, 0.0f));
		pPlayer->RemoveFlag(FL_GROUNDED | PLAYERMODEL_TEST_CROUCHED);
		pPlayer->AddFlag(c.m_bCrouched ? PLAYERMODEL_TEST_CROUCHED : FL_GROUNDED);
		if (c.m_bJump)
			pPlayer->DoAnimationEvent(PLAYERMODEL_TEST_JUMP);
		pPlayer->UpdatePlayerAnimState();
		EXPECT_STREQ(pPlayer->SequenceName(pPlayer->GetSequence()), c.m_pszMain);
		const CAnimationLayer *pUpper = pPlayer->GetLayerClamped(PLAYERMODEL_TEST_AIM_LAYER);
		ASSERT_NE(pUpper, nullptr);
		EXPECT_STREQ(pPlayer->SequenceName(pUpper->m_nSequence), c.m_pszUpper);
		if (c.m_flSpeed > 0.0f)
		{
			EXPECT_GT(pPlayer->GetPoseParameter("move_x"), 0.0f) << "moving forward";
		}
	}
	EXPECT_EQ(spew.Text().find("CalcSequenceIndex"), std::string::npos) << spew.Text();
}
} // namespace

TEST_F(PlayerModelAnimationTest, EachCommandLeansTheBodyToItsPitch)
{
	CBasePlayer *pPlayer = SpawnedPlayer();
	ASSERT_NE(pPlayer, nullptr);
	ASSERT_GE(pPlayer->FindPoseParameter("body_pitch"), 0);
	for (const float pitch : {30.0f, -20.0f})
	{
		PlayerMoveData move;
		move.m_vecOrigin = pPlayer->GetAbsOrigin();
		move.m_angPlayer = QAngle(pitch, 0, 0);
		PlayerMove()->FinishMove(pPlayer, nullptr, &move);
		EXPECT_NEAR(pPlayer->GetPoseParameter("body_pitch"), pitch, 1.0f);
	}
}
