// A player through a save game: recreated on its client's edict, its fields and
// state record back, its view straightened and, without a landmark, placed at
// a spawn spot.
#include "playersavefixture.h"

#include "dlls/player/baseplayer.h"
#include "support/testsupport.h"

#include <cstring>

TEST_F(PlayerSaveTest, ThePlayerComesBackOnItsEdictWithItsFields)
{
	CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("player", 1));
	ASSERT_NE(pPlayer, nullptr);
	CBaseEntity *pSpot = Create("info_player_start");
	pSpot->SetAbsOrigin(Vector(8, 16, 32));
	pPlayer->m_ArmorValue = 35;
	pPlayer->m_iFrags = 4;
	pPlayer->m_bPages[31] = true;
	pPlayer->m_flConcentration = 60.0f;
	pPlayer->m_rgbTimeBasedDamage[7] = 3;
	pPlayer->m_hViewEntity = pSpot;
	pPlayer->pl.v_angle = QAngle(30, 45, 12);
	pPlayer->pl.deadflag = true;
	strcpy(pPlayer->m_szNetworkIDString, "STEAM_1");

	testsupport::CSpewCapture capture;
	SaveClearAndLoad();

	CBasePlayer *pLoaded = ToBasePlayer(EntityFromEdictIndex(1));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_EQ(pLoaded->m_ArmorValue, 35);
	EXPECT_EQ(pLoaded->m_iFrags, 4);
	EXPECT_TRUE(pLoaded->m_bPages[31]);
	EXPECT_EQ(pLoaded->m_flConcentration, 60.0f);
	EXPECT_EQ(pLoaded->m_rgbTimeBasedDamage[7], 3);
	EXPECT_STREQ(pLoaded->m_szNetworkIDString, "STEAM_1");
	EXPECT_TRUE(pLoaded->pl.deadflag);
	ASSERT_NE(pLoaded->m_hViewEntity.Get(), nullptr);
	EXPECT_STREQ(pLoaded->m_hViewEntity->GetClassname(), "info_player_start");

	EXPECT_EQ(pLoaded->pl.v_angle, QAngle(30, 45, 0)) << "the view's roll is dropped";
	EXPECT_EQ(pLoaded->GetLocalAngles(), QAngle(30, 45, 0));
	EXPECT_EQ(pLoaded->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "No Landmark:"), 1);
	EXPECT_EQ(pLoaded->GetLocalOrigin(), Vector(8, 16, 33)) << "placed above the spawn spot";
}
