// Lag compensation: the players' history, the rewind of the players a command
// could aim at and their restore after it.
#include "../player/commandplayerfixture.h"
#include "../player/playerentitytestfixture.h"

#include "dlls/gameinterface/lagcompensation/lagcompensationmanager.h"
#include "game_shared/usercmd/usercmd.h"
#include "engine/network/fakelag.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The server's tick, in the double arithmetic the target time uses.
float TickTime(int tick)
{
	return static_cast<float>(tick * 0.015);
}

class LagCompensationTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		LoadLevel("floor", "{ \"classname\" \"worldspawn\" { box ( -2048 -2048 -16 ) ( 2048 2048 0 ) } }\n");
		Manager().ClearHistory();
		m_Players = AddPlayers(3);
		m_pShooter = m_Players[0];
		m_pShooter->m_bLagCompensation = true;
		m_pShooter->m_fLerpTime = 0.0f;
		m_pShooter->SetAbsOrigin(Vector(0.0f, 0.0f, 1.0f));
		// The shooter's client has been sent the other players.
		for (int index = 2; index <= 3; ++index)
			EngineServer().Clients().TransmitBits(1)->Set(index);
		m_Players[1]->SetAbsOrigin(Vector(500.0f, 0.0f, 1.0f));
		m_Players[2]->SetAbsOrigin(Vector(500.0f, 300.0f, 1.0f));
	}
	void TearDown() override
	{
		Manager().ClearHistory();
		FakeLag().Reset();
		PlayerEntityTest::TearDown();
	}

	static CLagCompensationManager &Manager() { return LagCompensationManager(); }

	// Runs the history pass at a tick, every player simulated at that time.
	void RecordAt(int tick)
	{
		m_Globals.m_nTickCount = tick;
		m_Globals.m_flCurTime = TickTime(tick);
		for (CBasePlayer *pPlayer : m_Players)
			pPlayer->SetSimulationTime(m_Globals.m_flCurTime);
		Manager().FrameUpdatePostEntityThink();
	}

	// The target's path: x at each recorded tick.
	void RecordPath(CBasePlayer *pTarget, const std::vector<std::pair<int, float>> &path)
	{
		for (const auto &[tick, x] : path)
		{
			pTarget->SetAbsOrigin(Vector(x, 0.0f, 1.0f));
			RecordAt(tick);
		}
	}

	// A command looking along +x whose client saw the world latency seconds ago.
	CUserCmd Command(int tick, int latencyMs = 0)
	{
		FakeLag().Set(1, latencyMs);
		CUserCmd command;
		command.m_iTickCount = tick;
		return command;
	}

	float StartX(CUserCmd &command, CBasePlayer *pTarget)
	{
		Manager().StartLagCompensation(m_pShooter, &command);
		return pTarget->GetAbsOrigin().x;
	}

	// Every player may be rewound, team mates too.
	CScopedConVar m_FriendlyFire{"mp_friendlyfire", "1"};
	std::vector<CBasePlayer *> m_Players;
	CBasePlayer *m_pShooter = nullptr;
};
} // namespace

TEST_F(LagCompensationTest, NothingHappensWithOneSlotOrUnlagOff)
{
	struct Case
	{
		int m_nMaxClients;
		const char *m_pszUnlag;
	};
	for (const Case &c : {Case{1, "1"}, Case{3, "0"}})
	{
		CScopedConVar unlag("sv_unlag", c.m_pszUnlag);
		m_Globals.m_nMaxClients = c.m_nMaxClients;
		RecordPath(m_Players[1], {{600, 400.0f}, {700, 500.0f}});
		EXPECT_EQ(Manager().PlayerHistory(2).Count(), 0) << c.m_nMaxClients;
		CUserCmd command = Command(600);
		EXPECT_EQ(StartX(command, m_Players[1]), 500.0f) << c.m_nMaxClients;
		Manager().FinishLagCompensation(m_pShooter);
		EXPECT_EQ(m_Players[1]->GetAbsOrigin().x, 500.0f);
	}
}

TEST_F(LagCompensationTest, RecordsOnlyNewerSimulationTimesAndDropsThoseBeforeTheWholeSecond)
{
	CScopedConVar maxUnlag("sv_maxunlag", "1.0");
	for (float time : {8.5f, 8.99f, 9.0f, 9.5f})
	{
		m_Globals.m_flCurTime = time;
		m_Players[1]->SetSimulationTime(time);
		Manager().FrameUpdatePostEntityThink();
	}
	Manager().FrameUpdatePostEntityThink();
	EXPECT_EQ(Manager().PlayerHistory(2).Count(), 4) << "an unchanged simulation time adds nothing";

	// 10.6 - 1.0 is cut to 9: what is older than 9 s goes.
	m_Globals.m_flCurTime = 10.6f;
	m_Players[1]->SetSimulationTime(10.6f);
	Manager().FrameUpdatePostEntityThink();
	const CLagCompensationManager::History &history = Manager().PlayerHistory(2);
	std::vector<float> times;
	for (auto i = history.Head(); i != history.InvalidIndex(); i = history.Next(i))
		times.push_back(history[i].simulationTime);
	EXPECT_EQ(times, (std::vector<float>{10.6f, 9.5f, 9.0f}));
}

TEST_F(LagCompensationTest, AMaxUnlagThatIsNoNumberKeepsNoOldRecordsAndRewindsNothing)
{
	CScopedConVar maxUnlag("sv_maxunlag", "nan");
	ASSERT_TRUE(std::isnan(sv_maxunlag.GetFloat()));
	// Five seconds of ticks: only those of the last whole second stay.
	for (int tick = 600; tick <= 933; tick += 3)
		RecordAt(tick);
	const CLagCompensationManager::History &history = Manager().PlayerHistory(2);
	int older = 0;
	for (auto i = history.Head(); i != history.InvalidIndex(); i = history.Next(i))
		older += history[i].simulationTime < std::trunc(TickTime(933)) ? 1 : 0;
	EXPECT_EQ(older, 0);
	EXPECT_GT(history.Count(), 0);

	RecordPath(m_Players[1], {{1000, 400.0f}, {1033, 440.0f}, {1100, 500.0f}});
	m_pShooter->m_fLerpTime = 0.5f;
	CUserCmd command = Command(1100);
	EXPECT_EQ(StartX(command, m_Players[1]), 500.0f);
	Manager().FinishLagCompensation(m_pShooter);
}

TEST_F(LagCompensationTest, RewindsToTheNewestRecordAtOrBeforeTheTargetAndPutsBack)
{
	RecordPath(m_Players[1], {{640, 400.0f}, {660, 440.0f}, {680, 480.0f}, {700, 500.0f}});
	m_Players[1]->SetLocalAngles(QAngle(0.0f, 90.0f, 0.0f));
	struct Case
	{
		int m_nCommandTick;
		int m_nLatencyMs;
		float m_flRewoundX;
	};
	for (const Case &c : {
			 // The command's own tick agrees with its latency within 0.2 s.
			 Case{667, 500, 440.0f},
			 Case{680, 300, 480.0f},
			 // It disagrees by more: the latency decides (700 - 33 ticks).
			 Case{700, 500, 440.0f},
			 // Without latency the present is the target.
			 Case{700, 0, 500.0f},
			 // Every record is newer than the target: the oldest, never beyond it.
			 Case{633, 1000, 400.0f},
			 // More latency than the longest compensation counts as 1 s.
			 Case{633, 3000, 400.0f},
		 })
	{
		CUserCmd command = Command(c.m_nCommandTick, c.m_nLatencyMs);
		EXPECT_EQ(StartX(command, m_Players[1]), c.m_flRewoundX) << c.m_nCommandTick << " " << c.m_nLatencyMs;
		Manager().FinishLagCompensation(m_pShooter);
		EXPECT_EQ(m_Players[1]->GetAbsOrigin().x, 500.0f);
		EXPECT_EQ(m_Players[1]->GetAbsAngles().y, 90.0f);
		EXPECT_EQ(m_Players[1]->GetSimulationTime(), TickTime(700));
	}
}

TEST_F(LagCompensationTest, ADeathOrATeleportOnTheWayBackLeavesThePlayer)
{
	struct Case
	{
		const char *m_pszWhat;
		float m_flMiddleX;
		int m_nMiddleLifeState;
	};
	for (const Case &c : {Case{"teleport", 300.0f, LIFESTATE_LIVING}, Case{"death", 460.0f, LIFESTATE_DEAD}})
	{
		Manager().ClearHistory();
		m_Players[1]->SetAbsOrigin(Vector(440.0f, 0.0f, 1.0f));
		RecordAt(600);
		m_Players[1]->m_lifeState = c.m_nMiddleLifeState;
		RecordPath(m_Players[1], {{633, c.m_flMiddleX}});
		m_Players[1]->m_lifeState = LIFESTATE_LIVING;
		RecordPath(m_Players[1], {{667, 480.0f}, {700, 500.0f}});
		CUserCmd command = Command(600, 1000);
		EXPECT_EQ(StartX(command, m_Players[1]), 500.0f) << c.m_pszWhat;
		Manager().FinishLagCompensation(m_pShooter);
	}
}

TEST_F(LagCompensationTest, WhatTheCommandChangedOnTheRewoundPlayerStays)
{
	m_Players[1]->SetCollisionBounds(Vector(-16.0f, -16.0f, 0.0f), Vector(16.0f, 16.0f, 36.0f));
	RecordPath(m_Players[1], {{633, 440.0f}});
	m_Players[1]->SetCollisionBounds(Vector(-16.0f, -16.0f, 0.0f), Vector(16.0f, 16.0f, 72.0f));
	RecordPath(m_Players[1], {{700, 500.0f}});

	CUserCmd command = Command(633, 1000);
	EXPECT_EQ(StartX(command, m_Players[1]), 440.0f);
	EXPECT_EQ(m_Players[1]->CollisionProp()->OBBMaxs().z, 36.0f);
	// The command knocks the player 10 units on and makes it taller.
	m_Players[1]->SetAbsOrigin(Vector(450.0f, 0.0f, 1.0f));
	m_Players[1]->SetCollisionBounds(Vector(-16.0f, -16.0f, 0.0f), Vector(16.0f, 16.0f, 50.0f));
	Manager().FinishLagCompensation(m_pShooter);
	EXPECT_EQ(m_Players[1]->GetAbsOrigin().x, 510.0f) << "the knock carries over to its own place";
	EXPECT_EQ(m_Players[1]->CollisionProp()->OBBMaxs().z, 50.0f);

	// Thrown further than 64 units by the command: it stays where it was thrown.
	command = Command(633, 1000);
	StartX(command, m_Players[1]);
	m_Players[1]->SetAbsOrigin(Vector(300.0f, 0.0f, 1.0f));
	Manager().FinishLagCompensation(m_pShooter);
	EXPECT_EQ(m_Players[1]->GetAbsOrigin().x, 300.0f);
}

TEST_F(LagCompensationTest, OnlyPlayersTheShooterWantsAreRewound)
{
	RecordPath(m_Players[1], {{633, 440.0f}, {700, 500.0f}});
	struct Case
	{
		const char *m_pszWhat;
		bool m_bLagCompensation;
		int m_nFlags;
		int m_nPhysicsFlags;
		float m_flRewoundX;
	};
	for (const Case &c : {
			 Case{"wanted", true, 0, 0, 440.0f},
			 Case{"client without compensation", false, 0, 0, 500.0f},
			 Case{"bot", true, FL_BOT, 0, 500.0f},
			 Case{"observer", true, 0, CBasePlayer::PFLAG_SPECTATING, 500.0f},
		 })
	{
		m_pShooter->m_bLagCompensation = c.m_bLagCompensation;
		m_pShooter->AddFlag(c.m_nFlags);
		m_pShooter->m_afPhysicsFlags = c.m_nPhysicsFlags;
		CUserCmd command = Command(633, 1000);
		EXPECT_EQ(StartX(command, m_Players[1]), c.m_flRewoundX) << c.m_pszWhat;
		Manager().FinishLagCompensation(m_pShooter);
		m_pShooter->RemoveFlag(c.m_nFlags);
	}
	// A player whose entities the client was not sent is not rewound.
	EngineServer().Clients().TransmitBits(1)->Clear(2);
	CUserCmd command = Command(633, 1000);
	EXPECT_EQ(StartX(command, m_Players[1]), 500.0f);
	Manager().FinishLagCompensation(m_pShooter);
}

TEST_F(LagCompensationTest, AnInterpolationThatIsNoNumberCountsAsNone)
{
	RecordPath(m_Players[1], {{600, 400.0f}, {633, 440.0f}, {700, 500.0f}});
	// Half a second of interpolation puts the target 33 ticks back.
	m_pShooter->m_fLerpTime = 0.5f;
	CUserCmd command = Command(700);
	EXPECT_EQ(StartX(command, m_Players[1]), 440.0f);
	Manager().FinishLagCompensation(m_pShooter);

	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	for (float lerp : {nan, inf, -inf, -0.5f})
	{
		m_pShooter->m_fLerpTime = lerp;
		command = Command(700);
		EXPECT_EQ(StartX(command, m_Players[1]), 500.0f) << lerp;
		Manager().FinishLagCompensation(m_pShooter);
	}
	// A client's tick far off the server's does not overflow: the latency decides.
	m_pShooter->m_fLerpTime = 0.0f;
	command = Command(std::numeric_limits<int>::min(), 1000);
	EXPECT_EQ(StartX(command, m_Players[1]), 440.0f);
	Manager().FinishLagCompensation(m_pShooter);
}

TEST_F(LagCompensationTest, ALeftSlotLosesItsHistory)
{
	RecordPath(m_Players[1], {{633, 440.0f}, {700, 500.0f}});
	ASSERT_EQ(Manager().PlayerHistory(2).Count(), 2);
	UTIL_RemoveImmediate(m_Players[1]);
	m_Players.erase(m_Players.begin() + 1);
	RecordAt(733);
	EXPECT_EQ(Manager().PlayerHistory(2).Count(), 0);
}

TEST_F(LagCompensationTest, AGameNoLongerCompensatedDropsEveryHistoryEachTimeItStops)
{
	for (int tick : {633, 833})
	{
		RecordPath(m_Players[1], {{tick, 440.0f}, {tick + 67, 500.0f}});
		ASSERT_EQ(Manager().PlayerHistory(2).Count(), 2) << tick;
		ASSERT_EQ(Manager().PlayerHistory(3).Count(), 2) << tick;
		CScopedConVar unlag("sv_unlag", "0");
		RecordAt(tick + 100);
		EXPECT_EQ(Manager().PlayerHistory(2).Count(), 0) << tick;
		EXPECT_EQ(Manager().PlayerHistory(3).Count(), 0) << tick;
	}
}
