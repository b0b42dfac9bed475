// The server's soundscapes: block names numbered as the client numbers them,
// the rotation of two entities a frame, the choice by reach and nearness, and
// the trigger volumes with their fallback.
#include "dlls/player/playerentitytestfixture.h"

#include "dlls/effects/sound/envsoundscape.h"
#include "dlls/effects/sound/soundscapesystem.h"
#include "dlls/effects/sound/triggersoundscape.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/services/cvarservice.h"
#include "support/pendinginputevents.h"
#include "support/spawnwithkeys.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Runs the server's soundscape system and its entities against a small script, and reads the
// outcome from the player's m_Local.m_audio. The system is one shared object, so the fixture
// empties it and registers this script before each test; Outside.Wind is then 0, Cave.Drips 1 and
// Inside.Hum 2, and the tests lean on those numbers. Soundscapes are spawned from key values, then
// driven by direct calls to their contend, touch, think and input methods instead of by running
// the game. Tests that swap a global service put the old one back at their end.
constexpr const char *SOUNDSCAPE_TEST_SCRIPT = R"(
"Outside.Wind"
{
	"dsp" "1"
	"playlooping" { "wave" "ambient/wind.wav" "volume" "0.5" }
}
"Empty.Block"
{
}
"Cave.Drips"
{
	"playrandom" { "time" "2,5" "rndwave" { "wave" "ambient/drip1.wav" } }
}
"Inside.Hum"
{
	"playlooping" { "wave" "ambient/hum.wav" }
}
)";

class SoundscapeTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		// The only solid is a slab with its top at z 0. The player at z 100 and the soundscapes
		// placed above the slab have nothing between them, so a soundscape that fails to claim the
		// player does so for the reason under test.
		LoadLevel("soundscapes", "{ \"classname\" \"worldspawn\" { box ( -2048 -2048 -16 ) ( 2048 2048 0 ) } }\n");
		// A start time above zero lets a time stamp be told from a field still at zero, which the
		// rotation test relies on.
		m_Globals.m_flCurTime = 10.0f;
		// Numbering goes on from whatever is already registered, so leftovers from an earlier test
		// would shift the three indices the tests expect.
		SoundscapeSystem().Shutdown();
		SoundscapeSystem().RegisterScriptText("scripts/soundscapes_test.txt", SOUNDSCAPE_TEST_SCRIPT);
		m_pPlayer = AddPlayers(1)[0];
		m_pPlayer->SetAbsOrigin(Vector(0, 0, 100));
	}
	void TearDown() override
	{
		SoundscapeSystem().Shutdown();
		PlayerEntityTest::TearDown();
	}

	// Spawns a soundscape of the given class; the triggerable and proxy classes pass the cast too.
	// A failed spawn is recorded and returns null, because a fatal assertion cannot be used in a
	// function that returns a value.
	CEnvSoundscape *Soundscape(const char *pszClass, EntityKeys keys)
	{
		auto *pSoundscape = dynamic_cast<CEnvSoundscape *>(SpawnWithKeys(pszClass, keys));
		EXPECT_NE(pSoundscape, nullptr);
		return pSoundscape;
	}

	// Null means either that the player holds no soundscape or that the handle's entity is gone.
	CEnvSoundscape *PlayerSoundscape() const
	{
		return dynamic_cast<CEnvSoundscape *>(m_pPlayer->m_Local.m_audio.ent.Get());
	}

	// Makes a trigger volume for the soundscape named pszTarget, which callers spawn beforehand so
	// that the name can be found. The box is set by hand because the keys give no brush model.
	CTriggerSoundscape *Trigger(const char *pszTarget, const Vector &mins, const Vector &maxs)
	{
		auto *pTrigger = dynamic_cast<CTriggerSoundscape *>(SpawnWithKeys("trigger_soundscape", {{"soundscape", pszTarget}}));
		EXPECT_NE(pTrigger, nullptr);
		if (!pTrigger)
			return nullptr;
		pTrigger->SetCollisionBounds(mins, maxs);
		pTrigger->Activate();
		return pTrigger;
	}

	// Counts the queued Record inputs for one target. The tests do not run the event queue, so the
	// events pile up and the result is the total since the test began: an OnPlay of
	// "rec_a,Record,,0,-1" fired twice gives 2.
	static int OnPlayCount(const char *pszTarget)
	{
		const std::vector<std::string> events = PendingInputEvents();
		return static_cast<int>(std::count(events.begin(), events.end(), std::string(pszTarget) + ".Record"));
	}

	CBasePlayer *m_pPlayer = nullptr;
};
} // namespace

TEST_F(SoundscapeTest, BlocksWithKeysAreNumberedInFileOrderAndLookedUpWithoutCase)
{
	// The script has four blocks, but Empty.Block has no keys and takes no number, so Cave.Drips
	// after it is 1 and not 2.
	EXPECT_EQ(SoundscapeSystem().ScriptCount(), 3);
	struct Case
	{
		const char *m_pszName;
		int m_nIndex;
	};
	// An empty block and an unknown name give the same answer, -1.
	const Case cases[] = {
		{"Outside.Wind", 0}, {"cave.drips", 1}, {"INSIDE.HUM", 2}, {"Empty.Block", -1}, {"Nowhere", -1}};
	for (const Case &c : cases)
		EXPECT_EQ(SoundscapeSystem().LookupSoundscape(c.m_pszName), c.m_nIndex) << c.m_pszName;
	SoundscapeSystem().RegisterScriptText("scripts/second.txt", "\"Second.File\" { \"dsp\" \"2\" }");
	EXPECT_EQ(SoundscapeSystem().LookupSoundscape("Second.File"), 3) << "counting goes on over the files";
	// Four blocks are now registered, 0 to 3, so 4 is the first index out of range.
	EXPECT_FALSE(SoundscapeSystem().IndexInRange(4));

	testsupport::CSpewCapture capture;
	SoundscapeSystem().PrintSoundscapes();
	EXPECT_NE(capture.Text().find("\n------- SERVER SOUNDSCAPES -------\n"), std::string::npos);
	// The listing shows the name as the script spells it, even though lookups ignore case.
	EXPECT_NE(capture.Text().find("- 1: Cave.Drips\n"), std::string::npos) << capture.Text();
	EXPECT_NE(capture.Text().find("- 3: Second.File\n"), std::string::npos);
}

TEST_F(SoundscapeTest, InDeveloperModeABlockNamedWithABraceReportsTheBlockRegisteredBeforeIt)
{
	CCvarService console;
	IQEngineCvar *pSavedCvar = g_pCVar;
	// The global points at a local object from here on, so it has to be put back before this test
	// returns.
	g_pCVar = &console;
	console.FindVar("developer")->SetValue("1");
	// Drops the fixture's blocks; otherwise the first report would name Inside.Hum where FIRST is
	// expected.
	SoundscapeSystem().Shutdown();
	{
		testsupport::CSpewCapture capture;
		SoundscapeSystem().RegisterScriptText(
			"a.txt", "\"Open{\" { \"dsp\" \"1\" } \"Plain\" { \"dsp\" \"1\" } \"Again{\" { \"dsp\" \"1\" }");
		SoundscapeSystem().RegisterScriptText("b.txt", "\"Next{\" { \"dsp\" \"1\" }");
		// Open{ has no block before it, which gives FIRST. Plain has no brace and is not reported,
		// but it becomes the block before Again{. Next{ opens a second file and still names
		// Again{, so the previous name carries over from one file to the next.
		EXPECT_EQ(capture.Text(), "Error parsing soundscape file a.txt after FIRST\n"
								  "Error parsing soundscape file a.txt after Plain\n"
								  "Error parsing soundscape file b.txt after Again{\n");
	}
	// A long file of such blocks: each report names the block before it.
	constexpr int BLOCKS = 20000;
	std::string text;
	for (int i = 0; i < BLOCKS; ++i)
		text += "\"S{" + std::to_string(i) + "\" { \"dsp\" \"1\" }\n";
	// Emptied again so that the count below is exactly the blocks of the long file.
	SoundscapeSystem().Shutdown();
	testsupport::CSpewCapture capture;
	SoundscapeSystem().RegisterScriptText("long.txt", text.c_str());
	g_pCVar = pSavedCvar;
	// The brace brings a report but does not stop the block from being registered.
	EXPECT_EQ(SoundscapeSystem().ScriptCount(), BLOCKS);
	const std::string &spew = capture.Text();
	EXPECT_EQ(std::count(spew.begin(), spew.end(), '\n'), BLOCKS);
	// The last block is S{19999, so the last report names S{19998.
	EXPECT_EQ(spew.substr(spew.rfind("Error")), "Error parsing soundscape file long.txt after S{19998\n");
}

TEST_F(SoundscapeTest, AManifestKeyOtherThanFileIsReported)
{
	testsupport::CSpewCapture capture;
	// One wrong key and one file that cannot be read: the first is reported, the second passed
	// over, and neither disturbs the three blocks already registered.
	SoundscapeSystem().LoadManifestText("manifest.txt", "\"soundscapes_manifest\" { \"song\" \"x.txt\" \"file\" \"scripts/none.txt\" }");
	EXPECT_NE(capture.Text().find("CSoundscapeSystem::Init:  Manifest 'manifest.txt' with bogus file type 'song', "
								  "expecting 'file'\n"),
			  std::string::npos)
		<< capture.Text();
	EXPECT_EQ(SoundscapeSystem().ScriptCount(), 3) << "an unreadable file is skipped";
}

TEST_F(SoundscapeTest, ThreeSoundscapesRunTwoPerFrameAndOneRunsEveryFrame)
{
	CEnvSoundscape *pSoundscapes[3];
	for (CEnvSoundscape *&pSoundscape : pSoundscapes)
		pSoundscape = Soundscape("env_soundscape", {{"soundscape", "Outside.Wind"}, {"origin", "0 0 5000"}});
	// A soundscape that has had its turn carries a next update time; one that has not still holds
	// zero.
	const auto ran = [](CEnvSoundscape *pSoundscape) { return pSoundscape->m_flNextUpdatePlayersInPVS > 0.0f; };

	// The cursor moves on before it picks, so with three entities the first frame runs indices 1
	// and 2, and the second wraps round to 0.
	SoundscapeSystem().FrameUpdatePostEntityThink();
	EXPECT_EQ(std::count_if(std::begin(pSoundscapes), std::end(pSoundscapes), ran), 2);
	EXPECT_FALSE(ran(pSoundscapes[0])) << "the first two after the cursor run";
	SoundscapeSystem().FrameUpdatePostEntityThink();
	EXPECT_TRUE(ran(pSoundscapes[0])) << "the third runs on the next frame";

	// Leaves one entity while the cursor still stands where a list of three put it, so the next
	// frames also check that it copes with a shorter list.
	for (CEnvSoundscape *pSoundscape : {pSoundscapes[1], pSoundscapes[2]})
		UTIL_RemoveImmediate(pSoundscape);
	for (int frame = 0; frame < 3; ++frame)
	{
		// Cleared on each pass, so that a stamp from an earlier frame cannot count as a run in
		// this one.
		pSoundscapes[0]->m_flNextUpdatePlayersInPVS = 0.0f;
		SoundscapeSystem().FrameUpdatePostEntityThink();
		EXPECT_TRUE(ran(pSoundscapes[0])) << "a single soundscape runs every frame";
	}
}

TEST_F(SoundscapeTest, TheRadiusDecidesReachAndAMissingRadiusHasNoLimit)
{
	struct Case
	{
		const char *m_pszRadius;
		bool m_bClaims;
	};
	// The player is at (0 0 100) and the soundscape at (100 0 100), a distance of 100. A radius of
	// 50 falls short and 500 reaches. Zero is a true radius that reaches nobody here, while -1
	// means no limit, as does a missing key.
	const Case cases[] = {{nullptr, true}, {"-1", true}, {"0", false}, {"50", false}, {"500", true}};
	for (const Case &c : cases)
	{
		// Each case starts with no current soundscape, so a claim can come only from the one
		// spawned below.
		m_pPlayer->m_Local.m_audio.SetNetworked(m_pPlayer->m_Local.m_audio.ent, nullptr);
		// Leaving the key out is a case of its own, since it tests the default and not a parsed
		// value; hence the two spawn calls.
		CEnvSoundscape *pSoundscape =
			c.m_pszRadius ? Soundscape("env_soundscape", {{"soundscape", "Cave.Drips"}, {"origin", "100 0 100"}, {"radius", c.m_pszRadius}})
						  : Soundscape("env_soundscape", {{"soundscape", "Cave.Drips"}, {"origin", "100 0 100"}});
		ASSERT_NE(pSoundscape, nullptr);
		if (!c.m_pszRadius)
		{
			EXPECT_FLOAT_EQ(pSoundscape->m_flRadius, -1.0f);
		}
		pSoundscape->ContendForPlayers();
		EXPECT_EQ(PlayerSoundscape() == pSoundscape, c.m_bClaims) << (c.m_pszRadius ? c.m_pszRadius : "none");
		if (c.m_bClaims)
		{
			EXPECT_EQ(m_pPlayer->m_Local.m_audio.soundscapeIndex, 1);
		}
		UTIL_RemoveImmediate(pSoundscape);
	}
}

// Seen from the player, pFar is 300 away and pNear and pTie are both 100 away on opposite sides.
// Each ContendForPlayers call sets one soundscape against the player's current one, so the order
// of the calls decides which is the holder and which the challenger.
TEST_F(SoundscapeTest, TheNearerSoundscapeWinsAndTheCurrentOneKeepsATie)
{
	CEnvSoundscape *pFar = Soundscape("env_soundscape", {{"soundscape", "Outside.Wind"}, {"origin", "300 0 100"}});
	CEnvSoundscape *pNear = Soundscape("env_soundscape", {{"soundscape", "Inside.Hum"}, {"origin", "100 0 100"}});
	CEnvSoundscape *pTie = Soundscape("env_soundscape", {{"soundscape", "Cave.Drips"}, {"origin", "-100 0 100"}});
	pFar->ContendForPlayers();
	EXPECT_EQ(PlayerSoundscape(), pFar);
	pNear->ContendForPlayers();
	EXPECT_EQ(PlayerSoundscape(), pNear);
	pFar->ContendForPlayers();
	EXPECT_EQ(PlayerSoundscape(), pNear);
	pTie->ContendForPlayers();
	EXPECT_EQ(PlayerSoundscape(), pNear) << "a tie keeps the current soundscape";

	inputparams_t params;
	// pTie could not win at an equal distance before; it can now, because the holder no longer
	// defends its place.
	pNear->InputDisable(params);
	pTie->ContendForPlayers();
	EXPECT_EQ(PlayerSoundscape(), pTie) << "a disabled soundscape gives its players up";
}

TEST_F(SoundscapeTest, PositionsAreSentForTheNamesThatFindAnEntity)
{
	ASSERT_NE(SpawnWithKeys("info_landmark", {{"targetname", "spot"}, {"origin", "7 8 9"}}), nullptr);
	CEnvSoundscape *pSoundscape = Soundscape(
		"env_soundscape", {{"soundscape", "Outside.Wind"}, {"position1", "spot"}, {"position3", "missing"}});
	// Applied directly, so distance and the rotation play no part.
	pSoundscape->ApplyToPlayer(m_pPlayer);
	// The number in the key is the bit and the slot: position1 sets bit 1, which is 0x2. The name
	// in position3 finds no entity, so bit 3 stays clear.
	EXPECT_EQ(m_pPlayer->m_Local.m_audio.localBits, 0x2);
	EXPECT_EQ(m_pPlayer->m_Local.m_audio.localSound[1], Vector(7, 8, 9));
}

TEST_F(SoundscapeTest, LeavingTheLastTriggerReturnsToThePreviousOneWithItsOnPlay)
{
	// The last field, -1, lets the output fire without limit, so a second play of A can be
	// counted.
	auto *pA = Soundscape("env_soundscape_triggerable",
						  {{"targetname", "scape_a"}, {"soundscape", "Outside.Wind"}, {"OnPlay", "rec_a,Record,,0,-1"}});
	auto *pB = Soundscape("env_soundscape_triggerable",
						  {{"targetname", "scape_b"}, {"soundscape", "Inside.Hum"}, {"OnPlay", "rec_b,Record,,0,-1"}});
	// The player at z 100 is above both boxes, which end at z 64. The touches are called by hand,
	// so the boxes do not matter here.
	CTriggerSoundscape *pTriggerA = Trigger("scape_a", Vector(-64, -64, 0), Vector(64, 64, 64));
	CTriggerSoundscape *pTriggerB = Trigger("scape_b", Vector(-64, -64, 0), Vector(64, 64, 64));
	ASSERT_TRUE(pTriggerA && pTriggerB);
	ASSERT_EQ(pTriggerA->Soundscape(), pA);

	pTriggerA->StartTouch(m_pPlayer);
	EXPECT_EQ(PlayerSoundscape(), pA);
	pTriggerB->StartTouch(m_pPlayer);
	EXPECT_EQ(PlayerSoundscape(), pB);
	EXPECT_EQ(m_pPlayer->m_Local.m_audio.soundscapeIndex, 2);
	// A's trigger is still in the player's list, so leaving B goes back to A and the index goes
	// from 2 to 0.
	pTriggerB->EndTouch(m_pPlayer);
	EXPECT_EQ(PlayerSoundscape(), pA);
	EXPECT_EQ(m_pPlayer->m_Local.m_audio.soundscapeIndex, 0);
	// Once on entering A and once on the return from B; B was entered once.
	EXPECT_EQ(OnPlayCount("rec_a"), 2) << "A plays again on the way back";
	EXPECT_EQ(OnPlayCount("rec_b"), 1);

	// With no trigger left there is nothing to fall back to, so the entity is cleared while the
	// index keeps A's number.
	pTriggerA->EndTouch(m_pPlayer);
	EXPECT_EQ(PlayerSoundscape(), nullptr);
	EXPECT_EQ(m_pPlayer->m_Local.m_audio.soundscapeIndex, 0) << "the index stays";
}

TEST_F(SoundscapeTest, SoundscapesRemovedWhileThePlayerIsInsideLeaveNoEntries)
{
	auto *pA = Soundscape("env_soundscape_triggerable", {{"targetname", "scape_a"}, {"soundscape", "Outside.Wind"}});
	CTriggerSoundscape *pTriggerA = Trigger("scape_a", Vector(-64, -64, 0), Vector(64, 64, 64));
	ASSERT_TRUE(pA && pTriggerA);
	pTriggerA->StartTouch(m_pPlayer);
	// A soundscape and its trigger made and killed, again and again, with the
	// player inside them.
	for (int round = 0; round < 8; ++round)
	{
		auto *pPassing =
			Soundscape("env_soundscape_triggerable", {{"targetname", "scape_passing"}, {"soundscape", "Inside.Hum"}});
		CTriggerSoundscape *pTrigger = Trigger("scape_passing", Vector(-64, -64, 0), Vector(64, 64, 64));
		ASSERT_TRUE(pPassing && pTrigger);
		pTrigger->StartTouch(m_pPlayer);
		EXPECT_EQ(PlayerSoundscape(), pPassing) << round;
		// Room for A's trigger and the one of this round. If entries of removed triggers stayed,
		// the list would reach nine by the last round.
		EXPECT_LE(m_pPlayer->m_hTriggerSoundscapeList.size(), 2u) << round;
		pPassing->AcceptInput("Kill", nullptr, nullptr, variant_t(), 0);
		pTrigger->AcceptInput("Kill", nullptr, nullptr, variant_t(), 0);
		// Kill only marks the entities. They are destroyed here, which makes the handles to them
		// stale before the next round adds its own.
		gEntList.CleanupDeleteList();
	}
	// A is the last live trigger, so a stale entry left in the list would show up in the two
	// checks below.
	pTriggerA->EndTouch(m_pPlayer);
	EXPECT_EQ(PlayerSoundscape(), nullptr);
	EXPECT_TRUE(m_pPlayer->m_hTriggerSoundscapeList.empty());
}

TEST_F(SoundscapeTest, ANewPlayerInTheSlotStartsWithNoTriggers)
{
	auto *pA = Soundscape("env_soundscape_triggerable", {{"targetname", "scape_a"}, {"soundscape", "Outside.Wind"}});
	auto *pB = Soundscape("env_soundscape_triggerable", {{"targetname", "scape_b"}, {"soundscape", "Inside.Hum"}});
	CTriggerSoundscape *pTriggerA = Trigger("scape_a", Vector(-64, -64, 0), Vector(64, 64, 64));
	CTriggerSoundscape *pTriggerB = Trigger("scape_b", Vector(-64, -64, 0), Vector(64, 64, 64));
	ASSERT_TRUE(pA && pB && pTriggerA && pTriggerB);
	pTriggerA->StartTouch(m_pPlayer);
	// Read before the removal, after which the old pointer must not be used.
	const int slot = m_pPlayer->entindex();
	UTIL_RemoveImmediate(m_pPlayer);
	m_pPlayer = AddPlayers(1)[0];
	// The test means something only if the new player takes the same slot, where state kept per
	// slot could reach it.
	ASSERT_EQ(m_pPlayer->entindex(), slot);
	pTriggerB->StartTouch(m_pPlayer);
	// Leaving B looks for an earlier trigger. If the old player's entry for A had survived, the
	// new player would be given scape_a.
	pTriggerB->EndTouch(m_pPlayer);
	EXPECT_EQ(PlayerSoundscape(), nullptr) << "the old player's trigger is not the new one's";
}

TEST_F(SoundscapeTest, ADeadPlayerInATriggerGetsItsSoundscapeWithinTwoTenthsOfASecond)
{
	auto *pScape = Soundscape("env_soundscape_triggerable", {{"targetname", "scape"}, {"soundscape", "Cave.Drips"}});
	// Here the box does matter, because the poll tests the player's position: it reaches z 200 and
	// so holds the player at z 100.
	CTriggerSoundscape *pTrigger = Trigger("scape", Vector(-128, -128, 0), Vector(128, 128, 200));
	ASSERT_NE(pTrigger, nullptr);
	// A life state other than zero makes the player count as dead, which is what the trigger's
	// poll looks for.
	m_pPlayer->m_lifeState = 1;
	// The small extra allows for rounding in the stored think time.
	EXPECT_LE(pTrigger->GetNextThink(), m_Globals.m_flCurTime + 0.2f + 0.001f);
	m_Globals.m_flCurTime += 0.2f;
	pTrigger->PlayerUpdateThink();
	EXPECT_EQ(PlayerSoundscape(), pScape);
	ASSERT_EQ(pTrigger->m_hDeadPlayersInside.size(), 1u);

	// Far outside the box, which ends at 128, so the next poll has to drop the player from its
	// list.
	m_pPlayer->SetAbsOrigin(Vector(1000, 0, 100));
	pTrigger->PlayerUpdateThink();
	EXPECT_TRUE(pTrigger->m_hDeadPlayersInside.empty());
	EXPECT_EQ(PlayerSoundscape(), nullptr) << "leaving through the poll falls back as a touch does";

	// Alive and back inside the box, but no touch is called, so a claim here could come only from
	// the poll.
	m_pPlayer->m_lifeState = 0;
	m_pPlayer->SetAbsOrigin(Vector(0, 0, 100));
	pTrigger->PlayerUpdateThink();
	EXPECT_EQ(PlayerSoundscape(), nullptr) << "living players are left to the touches";
}

TEST_F(SoundscapeTest, ADeadPlayerCountsAsInsideATurnedTriggerOnlyWithinItsTurnedBox)
{
	auto *pScape = Soundscape("env_soundscape_triggerable", {{"targetname", "scape"}, {"soundscape", "Cave.Drips"}});
	// A long narrow trigger turned a quarter of the way round: its world box
	// reaches (100 0), the trigger itself does not.
	CTriggerSoundscape *pTrigger = Trigger("scape", Vector(-128, -16, 0), Vector(128, 16, 200));
	ASSERT_NE(pTrigger, nullptr);
	// At 45 degrees the world box reaches (128 + 16) * 0.707, about 102, along x and so takes in
	// (100 0). In the trigger's own axes that point is about 71 to the side, well past the half
	// width of 16. The later point (70 70) is about 99 along the length and 0 to the side, so it
	// is inside.
	pTrigger->SetAbsAngles(QAngle(0, 45, 0));
	m_pPlayer->m_lifeState = 1;
	m_pPlayer->SetAbsOrigin(Vector(100, 0, 100));
	pTrigger->PlayerUpdateThink();
	EXPECT_TRUE(pTrigger->m_hDeadPlayersInside.empty());
	EXPECT_EQ(PlayerSoundscape(), nullptr);

	m_pPlayer->SetAbsOrigin(Vector(70, 70, 100));
	pTrigger->PlayerUpdateThink();
	EXPECT_EQ(PlayerSoundscape(), pScape) << "along the trigger's length";
}

TEST_F(SoundscapeTest, AProxyPlaysItsTargetsSoundscapeAndPositions)
{
	Soundscape("env_soundscape", {{"targetname", "main"}, {"soundscape", "Inside.Hum"}, {"position2", "spot"}});
	auto *pProxy = dynamic_cast<CEnvSoundscapeProxy *>(
		Soundscape("env_soundscape_proxy", {{"MainSoundscapeName", "main"}, {"origin", "50 0 100"}}));
	ASSERT_NE(pProxy, nullptr);
	// The target is already spawned, so activation can take over its script index, 2 for
	// Inside.Hum, and its position names. The proxy was given neither.
	pProxy->Activate();
	EXPECT_EQ(pProxy->m_iScriptIndex, 2);
	EXPECT_STREQ(STRING(pProxy->m_positionNames[2]), "spot");

	auto *pLost = dynamic_cast<CEnvSoundscapeProxy *>(Soundscape("env_soundscape_proxy", {{"MainSoundscapeName", "nobody"}}));
	// Starts after the spawn, so the message caught comes from the activation.
	testsupport::CSpewCapture capture;
	pLost->Activate();
	EXPECT_NE(capture.Text().find("env_soundscape_proxy can't find target soundscape: 'nobody'\n"), std::string::npos);
	EXPECT_EQ(pLost->m_iScriptIndex, -1);
}

TEST_F(SoundscapeTest, TwoProxiesOfEachOtherLookUpOnceEach)
{
	auto *pFirst = dynamic_cast<CEnvSoundscapeProxy *>(
		Soundscape("env_soundscape_proxy", {{"targetname", "first"}, {"MainSoundscapeName", "second"}}));
	auto *pSecond = dynamic_cast<CEnvSoundscapeProxy *>(
		Soundscape("env_soundscape_proxy", {{"targetname", "second"}, {"MainSoundscapeName", "first"}}));
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	// Each proxy asks the other for its block, so a lookup that simply followed the target would
	// never return. Neither has a block of its own, and both end at -1.
	pFirst->Activate();
	pSecond->Activate();
	pFirst->LookupScriptIndex();
	EXPECT_EQ(pFirst->m_iScriptIndex, -1);
	EXPECT_EQ(pSecond->m_iScriptIndex, -1);
}

TEST_F(SoundscapeTest, AFlushReadsTheManifestAgainKeepingTheLiveSoundscapes)
{
	namespace fs = std::filesystem;
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	ASSERT_NE(fileSystem.Get(), nullptr);
	fs::create_directories(fileSystem.GameDir() / "scripts");
	// The stream is a temporary that closes at the end of the statement, so the file is complete
	// on disk before Init reads it.
	std::ofstream(fileSystem.GameDir() / CSoundscapeSystem::MANIFEST_FILE)
		<< "\"soundscapes_manifest\" { \"file\" \"scripts/soundscapes_test.txt\" }\n";
	std::ofstream(fileSystem.GameDir() / "scripts" / "soundscapes_test.txt") << SOUNDSCAPE_TEST_SCRIPT;
	IQFileSystem *pPreviousFileSystem = g_pFileSystem;
	g_pFileSystem = fileSystem.Get();

	// Drops the blocks the fixture registered from text, so the three counted below come from the
	// manifest's file.
	SoundscapeSystem().Shutdown();
	EXPECT_TRUE(SoundscapeSystem().Init());
	EXPECT_EQ(SoundscapeSystem().ScriptCount(), 3);
	CEnvSoundscape *pSoundscape = Soundscape("env_soundscape", {{"soundscape", "Inside.Hum"}});
	ASSERT_EQ(pSoundscape->m_iScriptIndex, 2);

	// Opening the file truncates it, so Inside.Hum is now the only block and moves from index 2 to
	// 0.
	std::ofstream(fileSystem.GameDir() / "scripts" / "soundscapes_test.txt")
		<< "\"Inside.Hum\" { \"dsp\" \"1\" }\n";
	SoundscapeSystem().Flush();
	ASSERT_EQ(SoundscapeSystem().Entities().size(), 1u);
	EXPECT_EQ(SoundscapeSystem().Entities()[0], pSoundscape);
	EXPECT_EQ(pSoundscape->m_iScriptIndex, 0) << "the block is looked up again";
	g_pFileSystem = pPreviousFileSystem;
}

TEST_F(SoundscapeTest, AMissingManifestIsReportedAndLeavesNoSoundscapes)
{
	IQFileSystem *pPreviousFileSystem = g_pFileSystem;
	// With no file system the manifest cannot be read. Init still returns true, so a missing
	// manifest does not count as a failed start, and the fixture's three blocks are gone
	// afterwards.
	g_pFileSystem = nullptr;
	testsupport::CSpewCapture capture;
	EXPECT_TRUE(SoundscapeSystem().Init());
	EXPECT_NE(capture.Text().find("Unable to load manifest file 'scripts/soundscapes_manifest.txt'\n"),
			  std::string::npos);
	EXPECT_EQ(SoundscapeSystem().ScriptCount(), 0);
	g_pFileSystem = pPreviousFileSystem;
}

TEST_F(SoundscapeTest, EnableDisableAndToggleSwitchTheSoundscape)
{
	// It is 50 units from the player and has no radius limit, so only its disabled state can keep
	// it from claiming him.
	CEnvSoundscape *pSoundscape = Soundscape("env_soundscape", {{"soundscape", "Inside.Hum"}, {"StartDisabled", "1"}, {"origin", "0 0 50"}});
	EXPECT_FALSE(pSoundscape->IsEnabled());
	pSoundscape->ContendForPlayers();
	EXPECT_EQ(PlayerSoundscape(), nullptr) << "a disabled soundscape claims nobody";
	inputparams_t params;
	pSoundscape->InputToggleEnabled(params);
	EXPECT_TRUE(pSoundscape->IsEnabled());
	pSoundscape->InputDisable(params);
	EXPECT_FALSE(pSoundscape->IsEnabled());
	pSoundscape->InputEnable(params);
	pSoundscape->ContendForPlayers();
	EXPECT_EQ(PlayerSoundscape(), pSoundscape);
}
