// The relay-TV director: attaching the relay, the broadcast delay, and the
// shots it picks for deaths, camera-men and fixed cameras.
#include "../player/commandplayerfixture.h"
#include "../player/playerentitytestfixture.h"

#include "dlls/gameinterface/director/qdtvdirector.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/gameinterface/gamerules/teamnumbers.h"
#include "interfaces/usercmdcoding.h"
#include "engine/services/gameeventmanager.h"
#include "interfaces/iqdtvserver.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <string>
#include <vector>

namespace
{
// A level's fixed camera: it looks at the entity its target names.
class CTestViewControl : public CBaseEntity
{
};

// The engine's relay server: it keeps every shot as "name key value ...".
class CTestRelay : public IQDTVServer
{
public:
	int GetPlayerSlot() const override { return m_nSlot; }
	// Flattens the event to text at once, in key order, so a test can compare a whole shot with
	// one string and need not keep the event.
	void BroadcastEvent(KeyValues *pEvent) override
	{
		std::string shot = pEvent->GetName();
		for (KeyValues *pKey = pEvent->GetFirstValueKey(); pKey; pKey = pKey->GetNextValueKey())
			shot += std::string(" ") + pKey->GetName() + " " + pKey->GetString();
		m_Shots.push_back(shot);
	}
	// Matches the player that SetUp flags as the relay.
	int m_nSlot = 3;
	std::vector<std::string> m_Shots;
};

// The relay shows the game 10 s (667 ticks) late.
constexpr int DELAY_TICKS = 667;

// Runs the director against a fake relay on a level with four players; the director is shared
// between tests, so SetUp restarts it and TearDown detaches it.
class QDTVDirectorTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		LoadLevel("floor", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } }\n");
		m_Players = AddPlayers(4);
		m_Players[3]->pl.relaytv = true;
		// Late enough that the 10 s delay leaves a positive broadcast tick, 2000 - 667 = 1333.
		m_Globals.m_nTickCount = 2000;
		Director().LevelInitPostEntity();
	}
	void TearDown() override
	{
		// The director was given a pointer to m_Relay, which dies with the fixture, so it is
		// detached first.
		Director().SetRelayServer(nullptr);
		PlayerEntityTest::TearDown();
	}

	static CQDTVDirector &Director() { return QDTVDirector(); }

	void Attach()
	{
		Director().SetRelayServer(&m_Relay);
		// A failed ASSERT here leaves only this helper, not the calling test.
		ASSERT_TRUE(Director().HasRelayServer());
	}
	// Runs the director's frame at a tick.
	void FrameAt(int tick)
	{
		m_Globals.m_nTickCount = tick;
		Director().FrameUpdatePostEntityThink();
	}
	void Record(int tick, const char *pszName, std::initializer_list<std::pair<const char *, int>> keys)
	{
		KeyValues *pEvent = new KeyValues(pszName);
		for (const auto &[pszKey, value] : keys)
			pEvent->SetInt(pszKey, value);
		Director().RecordEvent(tick, pEvent);
		// Destroyed as soon as it is recorded, so the director must keep its own copy for the
		// later frames.
		pEvent->Destroy();
	}
	std::string LastShot() const { return m_Relay.m_Shots.empty() ? "" : m_Relay.m_Shots.back(); }

	CScopedConVar m_Delay{"qdtv_delay", "10"};
	std::vector<CBasePlayer *> m_Players;
	CTestRelay m_Relay;
};
} // namespace

ENTITY_FACTORY(point_viewcontrol, CTestViewControl);

TEST_F(QDTVDirectorTest, ARelayWithoutItsRelayPlayerWarnsAndStaysOff)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nSlot;
	};
	for (const Case &c : {Case{"a player without the relay flag", 0}, Case{"an empty slot", 20}})
	{
		testsupport::CSpewCapture spew;
		m_Relay.m_nSlot = c.m_nSlot;
		Director().SetRelayServer(&m_Relay);
		EXPECT_FALSE(Director().HasRelayServer()) << c.m_pszWhat;
		EXPECT_NE(spew.Text().find("Couldn't find QDTV client player."), std::string::npos) << c.m_pszWhat;
		// No shot may reach a relay that was turned down.
		FrameAt(2000);
		EXPECT_TRUE(m_Relay.m_Shots.empty());
	}
	m_Relay.m_nSlot = 3;
	// The refused attempts leave nothing behind that stops a proper attach.
	Attach();
}

TEST_F(QDTVDirectorTest, TheDelayIsClampedToNinetySeconds)
{
	Attach();
	struct Case
	{
		const char *m_pszDelay;
		float m_flDelay;
		int m_nBroadcastTick;
	};
	// At 0.015 s a tick, 120 is clamped to 90 s or 6000 ticks, giving 10000 - 6000 = 4000; -3
	// becomes 0, which leaves the broadcast at the game's own tick.
	for (const Case &c : {Case{"0", 0.0f, 10000}, Case{"120", 90.0f, 4000}, Case{"-3", 0.0f, 10000},
						  Case{"10", 10.0f, 10000 - DELAY_TICKS}})
	{
		CScopedConVar delay("qdtv_delay", c.m_pszDelay);
		FrameAt(10000);
		EXPECT_EQ(Director().GetBroadcastDelay(), c.m_flDelay) << c.m_pszDelay;
		EXPECT_EQ(Director().GetBroadcastTick(), c.m_nBroadcastTick) << c.m_pszDelay;
		EXPECT_EQ(Director().GetDelayedTick(), c.m_nBroadcastTick) << c.m_pszDelay;
	}
	// Early in a level the broadcast shows its first tick.
	FrameAt(100);
	// 100 - 667 would be negative, so the broadcast tick is held at 0.
	EXPECT_EQ(Director().GetBroadcastTick(), 0);
}

TEST_F(QDTVDirectorTest, ADeathIsShotOnVictimAndAttackerOrChasedWithoutOne)
{
	Attach();
	// The event carries user IDs while the shots name entity indexes: m_Players[1] appears as
	// target 2.
	const int victim = m_Players[1]->GetUserID();
	const int attacker = m_Players[0]->GetUserID();
	struct Case
	{
		int m_nAttacker;
		std::string m_Shot;
	};
	for (const Case &c : {Case{attacker, "qdtv_chase2 target1 2 target2 1"},
						  Case{0, "qdtv_chase1 target 2 offset 54 distance 64 fov 60 theta 20 phi 180 inertia 10"}})
	{
		// Restarts and reattaches the director so that the first case's event and pending shot do
		// not reach the second.
		Director().LevelInitPostEntity();
		Director().SetRelayServer(nullptr);
		Attach();
		const int broadcastTick = 2000 - DELAY_TICKS;
		// Tick 1403 is still ahead of the broadcast at 1333, so the director can plan for the
		// death before viewers see it; the shot then runs to 1403 + 133 = 1536.
		Record(broadcastTick + 70, "player_death", {{"userid", victim}, {"attacker", c.m_nAttacker}, {"priority", 10}});
		FrameAt(2000);
		EXPECT_EQ(LastShot(), c.m_Shot);
		EXPECT_EQ(Director().GetViewEntity(), 2);
		EXPECT_EQ(Director().GetNextShotTick(), broadcastTick + 70 + 133) << "two seconds past the death";
	}
}

TEST_F(QDTVDirectorTest, AShotIsTakenOnceTheBroadcastPassesItsTick)
{
	Attach();
	FrameAt(2000);
	const int nextShot = Director().GetNextShotTick();
	ASSERT_GT(nextShot, 2000 - DELAY_TICKS) << "the first shot is decided at once";
	// This puts the broadcast at nextShot - 1.
	FrameAt(nextShot + DELAY_TICKS - 1);
	EXPECT_EQ(Director().GetNextShotTick(), nextShot) << "not yet";
	// A skipped frame jumps past the shot's tick.
	FrameAt(nextShot + DELAY_TICKS + 3);
	const int following = Director().GetNextShotTick();
	EXPECT_GT(following, nextShot + 3);

	// So does a shorter delay.
	FrameAt(following + DELAY_TICKS - 100);
	EXPECT_EQ(Director().GetNextShotTick(), following);
	CScopedConVar shorter("qdtv_delay", "5");
	// The game tick is unchanged, but 5 s is about 333 ticks, so the broadcast moves from
	// following - 100 to about following + 234 and passes the shot.
	FrameAt(following + DELAY_TICKS - 100);
	EXPECT_GT(Director().GetNextShotTick(), following);
}

TEST_F(QDTVDirectorTest, ACameraManTakesOverAtHisTickUntilHeStops)
{
	Attach();
	const int broadcastTick = 2000 - DELAY_TICKS;
	Record(broadcastTick, "qdtv_cameraman", {{"index", 3}, {"mode", 4}});
	FrameAt(2000);
	EXPECT_EQ(LastShot(), "qdtv_cameraman index 3 mode 4");
	EXPECT_EQ(Director().GetCameraMan(), 3);
	EXPECT_EQ(Director().GetViewEntity(), 3);
	// While a camera-man is followed the director looks again at the very next tick, 1334, so it
	// can notice his stop.
	EXPECT_EQ(Director().GetNextShotTick(), broadcastTick + 1);

	// Mode 0 ends the role. It is stamped 1338 while the broadcast is at 1334, so the stop is
	// found by looking ahead.
	Record(broadcastTick + 5, "qdtv_cameraman", {{"index", 3}, {"mode", 0}});
	FrameAt(2001);
	EXPECT_EQ(Director().GetCameraMan(), 0);
	EXPECT_GE(Director().GetNextShotTick(), broadcastTick + 6);
	EXPECT_EQ(m_Relay.m_Shots.size(), 1u) << "no other shot while following him";
}

TEST_F(QDTVDirectorTest, AnObserversUseTogglesHisCameraManRoleWhileTheRelayRuns)
{
	CBasePlayer *pObserver = m_Players[2];
	pObserver->ChangeTeam(TEAM_SPECTATOR);
	pObserver->m_afPhysicsFlags |= CBasePlayer::PFLAG_SPECTATING;
	// Sets the button changes of one frame and runs the use handling directly.
	const auto press = [pObserver](int pressed, int released) {
		pObserver->m_afButtonPressed = pressed;
		pObserver->m_afButtonReleased = released;
		pObserver->PlayerUse();
	};
	press(BUTTON_USE, 0);
	EXPECT_FALSE(pObserver->m_bIsCameraMan) << "no relay, no camera-man";

	// The event manager needs a definition of the event before the toggle can fire it.
	KeyValues *pDefinitions = new KeyValues("events");
	KeyValues *pEvent = pDefinitions->FindKey("qdtv_cameraman", true);
	pEvent->SetString("index", "byte");
	pEvent->SetString("mode", "byte");
	GameEventManager().AddDefinitions(pDefinitions, "test");
	pDefinitions->Destroy();
	SetGameRulesEventManager(&GameEventManager());

	Attach();
	const int recorded = Director().RecordedEventCount();
	press(BUTTON_USE, 0);
	EXPECT_TRUE(pObserver->m_bIsCameraMan);
	EXPECT_EQ(Director().RecordedEventCount(), recorded + 1) << "the director hears of it";
	press(0, BUTTON_USE);
	EXPECT_TRUE(pObserver->m_bIsCameraMan) << "letting go of use changes nothing";
	press(BUTTON_USE, 0);
	EXPECT_FALSE(pObserver->m_bIsCameraMan);
	SetGameRulesEventManager(nullptr);
	// Empties what the toggles queued for clients, so that it does not linger in the manager after
	// this test.
	GameEventManager().TakeClientQueue();
}

TEST_F(QDTVDirectorTest, ACameraAimingAtNoEntityIsLeftOut)
{
	CBaseEntity *pLookAt = Create("entity_blocker", "lookat");
	ASSERT_NE(pLookAt, nullptr);
	pLookAt->SetAbsOrigin(Vector(100.0f, 0.0f, 0.0f));
	CBaseEntity *pAimless = Create("point_viewcontrol");
	pAimless->KeyValue("target", "nowhere");
	CBaseEntity *pCamera = Create("point_viewcontrol");
	pCamera->KeyValue("target", "lookat");
	pCamera->SetAbsOrigin(Vector(0.0f, 0.0f, 50.0f));
	// Fixed cameras are gathered here, so this must run again after they are created; the one
	// whose target names no entity is dropped.
	Director().LevelInitPostEntity();
	EXPECT_EQ(Director().GetFixedCameraCount(), 1);

	// Nobody alive to chase: the camera makes the shot.
	for (CBasePlayer *pPlayer : m_Players)
		pPlayer->m_lifeState = LIFESTATE_DEAD;
	Attach();
	FrameAt(2000);
	// Looking from height 50 at a point 100 away is atan(50 / 100) = 26.57 degrees down, sent as
	// the whole number 26.
	EXPECT_EQ(LastShot(), "qdtv_fixed posx 0 posy 0 posz 50 anglea 26 angleb 0 target 0");
	EXPECT_EQ(Director().GetViewEntity(), 0);
	EXPECT_EQ(Director().GetViewOrigin(), Vector(0.0f, 0.0f, 50.0f));
}

TEST_F(QDTVDirectorTest, GameEventsAreRecordedOnlyWhileARelayIsAttached)
{
	KeyValues *pEvent = new KeyValues("player_hurt");
	Director().FireGameEvent(pEvent);
	EXPECT_EQ(Director().RecordedEventCount(), 0);
	Attach();
	Director().FireGameEvent(pEvent);
	// A null event is still recorded and counts as the second.
	Director().RecordEvent(2000, nullptr);
	EXPECT_EQ(Director().RecordedEventCount(), 2);
	pEvent->Destroy();
	// The null event does not trouble the next shot's decision.
	FrameAt(2000 + DELAY_TICKS);
	EXPECT_GT(Director().GetNextShotTick(), 2000);
	// Detaching the relay also clears the recorded events.
	Director().SetRelayServer(nullptr);
	EXPECT_EQ(Director().RecordedEventCount(), 0);
}
