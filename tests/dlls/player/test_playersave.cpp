// A player through a save game: recreated on its client's edict, its fields and
// state record back, its view straightened and, without a landmark, placed at
// a spawn spot.
#include "playersavefixture.h"

#include "dlls/player/baseplayer.h"
#include "support/testsupport.h"

#include <cstring>

// Gives the player values in plain fields, arrays, a handle, text and its state record, then sends
// it through a save and a load.
TEST_F(PlayerSaveTest, ThePlayerComesBackOnItsEdictWithItsFields)
{
	CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("player", 1));
	ASSERT_NE(pPlayer, nullptr);
	// Serves twice: as the view entity whose handle must be restored, and as the spawn spot the
	// loaded player is placed at.
	CBaseEntity *pSpot = Create("info_player_start");
	pSpot->SetAbsOrigin(Vector(8, 16, 32));
	pPlayer->m_ArmorValue = 35;
	pPlayer->m_iFrags = 4;
	// An element far from the first shows that the array itself is saved and not just its start.
	pPlayer->m_bPages[31] = true;
	pPlayer->m_flConcentration = 60.0f;
	pPlayer->m_rgbTimeBasedDamage[7] = 3;
	pPlayer->m_hViewEntity = pSpot;
	// The roll of 12 is there to be lost: pitch and yaw must come back as 30 and 45, the roll as
	// 0.
	pPlayer->pl.v_angle = QAngle(30, 45, 12);
	pPlayer->pl.deadflag = true;
	strcpy(pPlayer->m_szNetworkIDString, "STEAM_1");

	// Has to be in place before the load, which prints the landmark line counted below.
	testsupport::CSpewCapture capture;
	SaveClearAndLoad();

	// The load makes a new player, so it is looked up by its edict index; pPlayer must not be used
	// from here on.
	CBasePlayer *pLoaded = ToBasePlayer(EntityFromEdictIndex(1));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_EQ(pLoaded->m_ArmorValue, 35);
	EXPECT_EQ(pLoaded->m_iFrags, 4);
	EXPECT_TRUE(pLoaded->m_bPages[31]);
	EXPECT_EQ(pLoaded->m_flConcentration, 60.0f);
	EXPECT_EQ(pLoaded->m_rgbTimeBasedDamage[7], 3);
	EXPECT_STREQ(pLoaded->m_szNetworkIDString, "STEAM_1");
	EXPECT_TRUE(pLoaded->pl.deadflag);
	// The handle must lead to the spot made by the load. Its class name is compared because the
	// old pointer no longer identifies it.
	ASSERT_NE(pLoaded->m_hViewEntity.Get(), nullptr);
	EXPECT_STREQ(pLoaded->m_hViewEntity->GetClassname(), "info_player_start");

	EXPECT_EQ(pLoaded->pl.v_angle, QAngle(30, 45, 0)) << "the view's roll is dropped";
	EXPECT_EQ(pLoaded->GetLocalAngles(), QAngle(30, 45, 0));
	EXPECT_EQ(pLoaded->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "No Landmark:"), 1);
	// The spot is at height 32 and the player ends at 33, one unit higher.
	EXPECT_EQ(pLoaded->GetLocalOrigin(), Vector(8, 16, 33)) << "placed above the spawn spot";
}

// A save holding the player's text members full to the last byte, as a broken
// or crafted one can: they come back ended by a terminator within their arrays.
TEST_F(PlayerSaveTest, ThePlayersTextMembersComeBackTerminated)
{
	CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("player", 1));
	ASSERT_NE(pPlayer, nullptr);
	// Fills the arrays up to their last byte and leaves no room for a terminator.
	memset(pPlayer->m_szAnimExtension, 'x', sizeof(pPlayer->m_szAnimExtension));
	memset(pPlayer->m_szNetworkIDString, 'x', sizeof(pPlayer->m_szNetworkIDString));

	SaveClearAndLoad();

	CBasePlayer *pLoaded = ToBasePlayer(EntityFromEdictIndex(1));
	ASSERT_NE(pLoaded, nullptr);
	// strnlen stops at the size of the array, so text without a terminator would give the full
	// size. One less means the last byte has become the terminator and the other characters were
	// kept.
	EXPECT_EQ(strnlen(pLoaded->m_szAnimExtension, sizeof(pLoaded->m_szAnimExtension)),
			  sizeof(pLoaded->m_szAnimExtension) - 1);
	EXPECT_EQ(strnlen(pLoaded->m_szNetworkIDString, sizeof(pLoaded->m_szNetworkIDString)),
			  sizeof(pLoaded->m_szNetworkIDString) - 1);
}

// The local data is a record holding further records, and the values sit at different depths:
// directly in it, in the sky's own fog, and in the sound part with its handle.
TEST_F(PlayerSaveTest, TheLocalDataComesBackWithItsSkyFogAndSoundscape)
{
	CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("player", 1));
	ASSERT_NE(pPlayer, nullptr);
	CBaseEntity *pSoundscape = Create("info_player_start");
	CPlayerLocalData &local = pPlayer->m_Local;
	local.m_bDucking = true;
	local.m_flDucktime = 400.0f;
	local.m_nStepside = 1;
	// 0x81 sets the highest and the lowest bit, so a byte that lost either end would show.
	local.m_chAreaBits[31] = 0x81;
	local.m_vecPunchAngle = Vector(2, -3, 4);
	local.m_skybox3d.scale = 16;
	local.m_skybox3d.fog.start = 128.0f;
	// This fog is separate from the one inside the sky record; different fields are set in the
	// two, so each has to be restored in its own place.
	local.m_fog.enable = true;
	local.m_fog.farz = 4096.0f;
	local.m_audio.soundscapeIndex = 7;
	local.m_audio.localSound[7] = Vector(1, 2, 3);
	local.m_audio.ent = pSoundscape;
	local.m_bSlowMovement = true;

	SaveClearAndLoad();

	CBasePlayer *pLoaded = ToBasePlayer(EntityFromEdictIndex(1));
	ASSERT_NE(pLoaded, nullptr);
	const CPlayerLocalData &loaded = pLoaded->m_Local;
	EXPECT_TRUE(loaded.m_bDucking);
	EXPECT_EQ(loaded.m_nStepside, 1);
	EXPECT_EQ(loaded.m_chAreaBits[31], 0x81);
	EXPECT_EQ(loaded.m_vecPunchAngle, Vector(2, -3, 4));
	EXPECT_EQ(loaded.m_skybox3d.scale, 16);
	EXPECT_EQ(loaded.m_skybox3d.fog.start, 128.0f);
	EXPECT_TRUE(loaded.m_fog.enable);
	EXPECT_EQ(loaded.m_fog.farz, 4096.0f);
	EXPECT_EQ(loaded.m_audio.soundscapeIndex, 7);
	EXPECT_EQ(loaded.m_audio.localSound[7], Vector(1, 2, 3));
	// Checked before the handle is followed, since an entity that was not restored would leave it
	// null.
	ASSERT_NE(loaded.m_audio.ent.Get(), nullptr);
	EXPECT_STREQ(loaded.m_audio.ent->GetClassname(), "info_player_start");
	EXPECT_TRUE(loaded.m_bSlowMovement);
}

// What a player shows of itself after a load is what it showed before: its
// name, the score copies its client record carries and the counts of a
// survival round still running, which go on from there.
TEST_F(PlayerSaveTest, ALoadedPlayerShowsWhatItShowedBefore)
{
	CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("player", 1));
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->SetPlayerName("saver");
	pPlayer->IncrementFragCount(4);
	pPlayer->IncrementDeathCount(2);
	pPlayer->StartSurvivalMode();
	// No two counters have the same number, so swapped ones would show, and the 0 covers a counter
	// that was not touched.
	const int counts[CBasePlayer::SURVIVAL_COUNTER_COUNT] = {2, 1, 0, 3};
	for (int counter = 0; counter < CBasePlayer::SURVIVAL_COUNTER_COUNT; ++counter)
	{
		for (int i = 0; i < counts[counter]; ++i)
			pPlayer->AddSurvivalCount(static_cast<CBasePlayer::SurvivalCounter>(counter));
	}

	SaveClearAndLoad();

	CBasePlayer *pLoaded = ToBasePlayer(EntityFromEdictIndex(1));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_STREQ(pLoaded->GetPlayerName(), "saver");
	EXPECT_EQ(pLoaded->pl.fragcount, 4) << "the client record copies the frags";
	EXPECT_EQ(pLoaded->pl.deathcount, 2) << "the client record copies the deaths";
	ASSERT_TRUE(pLoaded->m_bSurvival);
	for (int counter = 0; counter < CBasePlayer::SURVIVAL_COUNTER_COUNT; ++counter)
	{
		const auto survivalCounter = static_cast<CBasePlayer::SurvivalCounter>(counter);
		EXPECT_EQ(pLoaded->GetSurvivalCount(survivalCounter), counts[counter]) << "counter " << counter;
		// One more is added after the load, so a counter saved at 3 must reach 4; this shows that
		// the round is still counting and not merely displaying old numbers.
		pLoaded->AddSurvivalCount(survivalCounter);
		EXPECT_EQ(pLoaded->GetSurvivalCount(survivalCounter), counts[counter] + 1) << "counter " << counter;
	}
	// Takes out the messages queued during the test so that they do not stay behind in the engine
	// server.
	EngineServer().Messages().TakeQueue();
}
