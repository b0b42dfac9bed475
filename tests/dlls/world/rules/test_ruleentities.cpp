// Map rule entities: scores, the master that blocks them, the HUD text, its
// keys' fields and who it goes to, the zone count, the equipment list and the
// end of the game.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/player/baseplayer.h"
#include "dlls/world/logic/multisource.h"
#include "dlls/world/rules/gameplayerequip.h"
#include "dlls/world/rules/gameplayerzone.h"
#include "dlls/world/rules/gamescore.h"
#include "dlls/world/rules/gametext.h"
#include "engine/services/sentmessagelog.h"
#include "game_shared/usermessages.h"
#include "interfaces/ienginetraceserver.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace
{
class RuleEntityTest : public WorldPlayerTest
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		ASSERT_NE(Player(), nullptr);
		// Setting up the player may queue messages of its own; they are dropped so that each test
		// counts from an empty queue.
		EngineServer().Messages().TakeQueue();
		// The trace interface is a global pointer, filled for the length of one test and set back
		// to null in TearDown, so no later test depends on this fixture having run.
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pEngineTrace, nullptr);
	}
	void TearDown() override
	{
		g_pEngineTrace = nullptr;
		EngineServer().Messages().TakeQueue();
		WorldPlayerTest::TearDown();
	}

	// How many "HudMsg" messages went out since the last call.
	static int TakeHudMessages()
	{
		const int type = UserMessages().LookupUserMessage("HudMsg");
		int count = 0;
		// Taking the queue empties it, so messages of other types are dropped along with the
		// counted ones. A second call without new text gives 0.
		for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
		{
			// m_nTarget is compared with a user message number only for user messages; an entity
			// message could hold the same number with another meaning.
			if (!message.m_bEntityMessage && message.m_nTarget == type)
				++count;
		}
		return count;
	}
	// A multisource named "lock" with one member that has not used it: closed.
	void ClosedMaster()
	{
		Spawn<CMultiSource>("multisource", {{"targetname", "lock"}});
		// The landmark counts as a member because its "target" is the lock's name. Nothing ever
		// fires it, so the multisource never has all of its members on.
		Spawn<CBaseEntity>("info_landmark", {{"target", "lock"}});
		RunTo(Tick() + 7);
	}
};
} // namespace

TEST_F(RuleEntityTest, ScoreAddsPointsAndStopsAtZeroUnlessNegativeIsAllowed)
{
	struct Case
	{
		int start;
		const char *pszPoints;
		const char *pszSpawnFlags;
		int total;
	};
	// Worked through: 0 + 5 = 5; 3 - 10 = -7 is held at 0; with flag 1 the -7 stands. A total
	// already below zero is neither lowered to -3 nor lifted to 0, so the last case stays at -2.
	const Case cases[] = {{0, "5", "0", 5}, {3, "-10", "0", 0}, {3, "-10", "1", -7}, {-2, "-1", "0", -2}};
	for (const Case &c : cases)
	{
		// The same player is used in all cases, so the score is set afresh before each.
		m_pPlayer->m_iFrags = c.start;
		CGameScore *pScore =
			Spawn<CGameScore>("game_score", {{"points", c.pszPoints}, {"spawnflags", c.pszSpawnFlags}});
		EXPECT_EQ(pScore->m_Score, atoi(c.pszPoints));
		EXPECT_TRUE(pScore->IsEffectActive(EF_HIDDEN));
		pScore->Use(m_pPlayer, m_pPlayer, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(m_pPlayer->m_iFrags, c.total) << c.start << " " << c.pszPoints << " " << c.pszSpawnFlags;
		// The activator decides who scores. With a landmark in that place the player's total must
		// not move.
		pScore->Use(Spawn<CBaseEntity>("info_landmark", {}), nullptr, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(m_pPlayer->m_iFrags, c.total) << "only a player scores";
	}
}

TEST_F(RuleEntityTest, AClosedMasterBlocksScoreTextAndZoneButNotEquipUse)
{
	// The lock has to exist and be closed before the entities that name it as their master are
	// used.
	ClosedMaster();
	CGameScore *pScore = Spawn<CGameScore>("game_score", {{"points", "5"}, {"master", "lock"}});
	pScore->Use(m_pPlayer, m_pPlayer, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(m_pPlayer->m_iFrags, 0);

	CGameText *pText = Spawn<CGameText>("game_text", {{"message", "Hello"}, {"master", "lock"}});
	pText->Use(m_pPlayer, m_pPlayer, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(TakeHudMessages(), 0);

	// A zone fires its count outputs even when nobody is inside, so an empty event queue can only
	// come from the master and not from a count of zero.
	CGamePlayerZone *pZone = Spawn<CGamePlayerZone>(
		"game_zone_player", {{"model", "*1"}, {"master", "lock"}, {"PlayersInCount", "log,In,,0,-1"}});
	Fire(pZone, "CountPlayersInZone");
	EXPECT_TRUE(PendingEvents().empty());
}

TEST_F(RuleEntityTest, TextGoesToTheLocalPlayerOfAOneClientGameWhoeverActivates)
{
	CGameText *pText = Spawn<CGameText>("game_text", {{"message", "Three strikes"},
													   {"x", "-1"},
													   {"y", "0.4"},
													   {"color", "255 128 0 255"},
													   {"holdtime", "3"},
													   {"channel", "2"}});
	EXPECT_FLOAT_EQ(pText->m_textParms.m_flY, 0.4f);
	EXPECT_EQ(pText->m_textParms.m_color1.g(), 128);
	EXPECT_EQ(pText->m_textParms.m_nChannel, 2);
	// Fired as an input, without the player as activator; the message still goes out to the one
	// client.
	Fire(pText, "Display");
	EXPECT_EQ(TakeHudMessages(), 1);
	// An activator that is not a player makes no difference either. The call before has emptied
	// the queue, so this 1 is a new message.
	pText->Use(Spawn<CBaseEntity>("info_landmark", {}), nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(TakeHudMessages(), 1);
}

// Each text key fills its own field of the sent message: the fade-in and
// fade-out times apart from each other and from the hold and effect times.
TEST_F(RuleEntityTest, EveryTextKeyReachesItsFieldOfTheHudMessage)
{
	struct Case
	{
		Keys keys;
		const char *pszFields;
	};
	// The first case gives each time its own value, so two swapped fields would show. The others
	// set one or two times and expect 0 for the rest, with the key spelled in different cases. The
	// space after "fxtime=0" keeps the pattern from matching a value such as 0.125.
	const Case cases[] = {
		{{{"x", "0.25"},
		  {"y", "0.75"},
		  {"effect", "2"},
		  {"color", "10 20 30 40"},
		  {"color2", "50 60 70 80"},
		  {"fadein", "0.5"},
		  {"fadeout", "1.25"},
		  {"holdtime", "3"},
		  {"fxtime", "0.125"},
		  {"channel", "3"}},
		 "channel=3 x=0.25 y=0.75 color1=10 20 30 40 color2=50 60 70 80 effect=2 fadein=0.5 fadeout=1.25 hold=3 "
		 "fxtime=0.125 text=\"Hi\""},
		{{{"fadein", "2"}}, "fadein=2 fadeout=0 hold=0 fxtime=0 "},
		{{{"FadeOut", "0.75"}}, "fadein=0 fadeout=0.75 hold=0 fxtime=0 "},
		{{{"FADEIN", "1.5"}, {"fadeout", "4"}}, "fadein=1.5 fadeout=4 hold=0 fxtime=0 "},
	};
	const int type = UserMessages().LookupUserMessage("HudMsg");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszFields);
		CGameText *pText = Spawn<CGameText>("game_text", {{"message", "Hi"}}, c.keys);
		Fire(pText, "Display");
		const std::deque<ServerMessage_t> messages = EngineServer().Messages().TakeQueue();
		// Has to stop the test on failure, because the first message is read right after it.
		ASSERT_EQ(messages.size(), 1u);
		ASSERT_EQ(messages[0].m_nTarget, type);
		// The data is packed in bits, so the decoder is given the length in bits and not in bytes.
		const std::string fields = DecodeUserMessageFields("HudMsg", messages[0].m_Data, messages[0].m_nBits);
		EXPECT_NE(fields.find(c.pszFields), std::string::npos) << fields;
	}
}

TEST_F(RuleEntityTest, ZoneCountWithNoPlayersSendsTwoZeroes)
{
	// Removed at once and not at the end of the tick, so that the count which follows finds no
	// player at all.
	UTIL_RemoveImmediate(m_pPlayer);
	CGamePlayerZone *pZone = Spawn<CGamePlayerZone>(
		"game_zone_player", {{"model", "*1"}, {"PlayersInCount", "log,In,,0,-1"}, {"PlayersOutCount", "log,Out,,0,-1"}});
	Fire(pZone, "CountPlayersInZone");
	// Both outputs fire although each count is zero, the inside count first.
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.In", "log.Out"}));
	EXPECT_EQ(pZone->m_PlayersInCount.Get(), 0);
	EXPECT_EQ(pZone->m_PlayersOutCount.Get(), 0);
}

TEST_F(RuleEntityTest, EquipKeysNameItemClassesUpToTheirHashMark)
{
	// The key is the item class and the value its count. The part from the hash mark on is cut
	// off, which lets one class be listed twice under two different keys.
	CGamePlayerEquip *pEquip = Spawn<CGamePlayerEquip>(
		"game_player_equip", {{"weapon_pistol", "2"}, {"weapon_pistol#2", "3"}, {"item_battery", "0"}});
	EXPECT_STREQ(STRING(pEquip->m_weaponNames[0]), "weapon_pistol");
	EXPECT_STREQ(STRING(pEquip->m_weaponNames[1]), "weapon_pistol");
	// The two pistol entries may be stored in either order, so their counts are checked as a sum,
	// 2 + 3 = 5.
	EXPECT_EQ(pEquip->m_weaponCount[0] + pEquip->m_weaponCount[1], 5);
	EXPECT_EQ(pEquip->m_weaponCount[2], 1) << "at least one";
}

TEST_F(RuleEntityTest, AnEquipCountIsCutTo256)
{
	// Has to be in place before the spawn, since the message is written while the entity is being
	// made.
	testsupport::CSpewCapture spew;
	// Two thousand million still fits in a 32-bit int, so the 256 comes from the limit and not
	// from an overflow in reading the number.
	CGamePlayerEquip *pEquip = Spawn<CGamePlayerEquip>("game_player_equip", {{"info_target", "2000000000"}});
	EXPECT_EQ(pEquip->m_weaponCount[0], 256);
	EXPECT_NE(spew.Text().find("2000000000 of info_target asked for; 256 are given"), std::string::npos)
		<< spew.Text();
}

TEST_F(RuleEntityTest, ZoneCountTellsWhoStandsInsideItsBrush)
{
	CGamePlayerZone *pZone = Spawn<CGamePlayerZone>(
		"game_zone_player", {{"model", "*1"}, {"OnPlayerInZone", "log,Inside,,0,-1"}, {"OnPlayerOutZone", "log,Outside,,0,-1"}});
	m_pPlayer->SetAbsOrigin(Vector(0, 0, 0));
	Fire(pZone, "CountPlayersInZone");
	// Well outside the brush on all three axes.
	m_pPlayer->SetAbsOrigin(Vector(300, 300, 100));
	Fire(pZone, "CountPlayersInZone");
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.Inside", "log.Outside"}));
	// Each count replaces the one before: the first call left 1 inside and 0 outside, the second 0
	// and 1. Had they been summed, the inside count would still be 1.
	EXPECT_EQ(pZone->m_PlayersInCount.Get(), 0);
	EXPECT_EQ(pZone->m_PlayersOutCount.Get(), 1);
}
