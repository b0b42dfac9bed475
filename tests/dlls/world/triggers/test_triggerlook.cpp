// "trigger_look": the seconds a player inside must keep looking at the target,
// the count that starts again when the look breaks or the player leaves, the
// direction of movement in place of the eyes, the timeout of a player who
// never looks, and the removal after either output.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/world/triggers/triggerlook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class TriggerLookTest : public WorldPlayerTest
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		ASSERT_NE(Player(), nullptr);
		m_pPlayer->AddFlag(FL_PLAYER_CLIENT);
		m_pPlayer->SetAbsOrigin(Vector(0, 0, 0));
		// The target stands 100 units ahead (+x) of the player's eyes.
		CBaseEntity *pSpot = Spawn<CBaseEntity>("info_landmark", {{"targetname", "spot"}});
		pSpot->SetAbsOrigin(m_pPlayer->EyePosition() + Vector(100, 0, 0));
		SetTick(100);
	}

	// A look trigger for players that needs 1 s of looking within 0.9 of the
	// target's direction; the extra keys come after and may replace these.
	CTriggerLook *Look(Keys extra = {})
	{
		CTriggerLook *pLook = Spawn<CTriggerLook>("trigger_look",
												  {{"model", "*1"},
												   {"spawnflags", "1"},
												   {"target", "spot"},
												   {"FieldOfView", "0.9"},
												   {"LookTime", "1"},
												   {"OnTrigger", "log,Looked,,0,-1"},
												   {"OnTimeout", "log,TimedOut,,0,-1"}},
												  extra);
		m_hLook = pLook;
		return pLook;
	}
	// The player's eyes turned to the yaw, level.
	void Face(float yaw) { m_pPlayer->pl.v_angle = QAngle(0, yaw, 0); }
	// Runs the ticks, the player touching the trigger on each while it exists.
	void Stay(int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			RunTo(Tick() + 1);
			if (CBaseEntity *pLook = m_hLook.Get(); pLook && !pLook->IsMarkedForDeletion())
				pLook->Touch(m_pPlayer);
		}
	}
	// Runs the ticks without a touch.
	void Wait(int ticks) { RunTo(Tick() + ticks); }
	static int Count(const std::vector<std::string> &events, const char *pszEvent)
	{
		return static_cast<int>(std::count(events.begin(), events.end(), pszEvent));
	}
	bool LookRemoved() const
	{
		CBaseEntity *pLook = m_hLook.Get();
		return !pLook || pLook->IsMarkedForDeletion();
	}

	EHANDLE m_hLook;
};
} // namespace

// Each tick of looking adds the 0.015 s since the last one; the first only
// starts the count, so 1 s is reached on the 68th tick.
TEST_F(TriggerLookTest, OneSecondOfLookingFiresOnTriggerWithThePlayerAsActivator)
{
	CTriggerLook *pLook = Look();
	pLook->StartTouch(m_pPlayer);
	Face(0);
	Stay(66);
	EXPECT_TRUE(PendingEvents().empty()) << "0.975 s looked";
	EXPECT_NEAR(pLook->m_flLookTimeTotal, 65 * 0.015f, 1e-3f);
	Stay(3);
	const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent();
	ASSERT_NE(pEvent, nullptr);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"log.Looked"});
	EXPECT_EQ(pEvent->m_pActivator.Get(), m_pPlayer);
	EXPECT_EQ(pEvent->m_pCaller.Get(), pLook);
}

// Only a direction strictly within the field of view's cosine counts.
TEST_F(TriggerLookTest, OnlyAViewWithinTheFieldOfViewCounts)
{
	struct Case
	{
		float yaw;
		bool bFires;
	};
	// cos 20° = 0.94 and cos 25° = 0.906 are within 0.9; cos 30° = 0.866 and
	// looking away are not.
	const Case cases[] = {{0.0f, true}, {20.0f, true}, {-25.0f, true}, {30.0f, false}, {-90.0f, false},
						  {180.0f, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.yaw);
		Look()->StartTouch(m_pPlayer);
		Face(c.yaw);
		Stay(100);
		EXPECT_EQ(Count(TakeEvents(), "log.Looked"), c.bFires ? 1 : 0);
		UTIL_Remove(m_hLook.Get());
	}
}

TEST_F(TriggerLookTest, LookingAwayForOneTickStartsTheCountAgain)
{
	CTriggerLook *pLook = Look();
	pLook->StartTouch(m_pPlayer);
	Face(0);
	Stay(60);
	Face(90);
	Stay(1);
	EXPECT_EQ(pLook->m_flLookTimeTotal, -1.0f) << "not looking";
	Face(0);
	Stay(60);
	EXPECT_TRUE(PendingEvents().empty()) << "two stretches of 0.885 s, neither long enough";
	Stay(10);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"log.Looked"});
}

TEST_F(TriggerLookTest, LeavingTheVolumeStartsTheCountAgain)
{
	CTriggerLook *pLook = Look();
	pLook->StartTouch(m_pPlayer);
	Face(0);
	Stay(60);
	pLook->EndTouch(m_pPlayer);
	EXPECT_EQ(pLook->m_flLookTimeTotal, -1.0f);
	pLook->StartTouch(m_pPlayer);
	Stay(60);
	EXPECT_TRUE(PendingEvents().empty());
	Stay(10);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"log.Looked"});
}

// With spawn flag 0x100 the player's direction of movement is the view.
TEST_F(TriggerLookTest, TheMovementFlagLooksAlongTheVelocityInsteadOfTheEyes)
{
	struct Case
	{
		const char *pszSpawnFlags;
		float yaw;
		Vector velocity;
		bool bFires;
	};
	const Case cases[] = {
		{"1", 0.0f, Vector(0, 200, 0), true},
		{"1", 180.0f, Vector(200, 0, 0), false},
		{"257", 180.0f, Vector(200, 0, 0), true},
		{"257", 0.0f, Vector(0, 200, 0), false},
		{"257", 0.0f, Vector(-50, 0, 0), false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszSpawnFlags) + " yaw " + std::to_string(c.yaw));
		Look({{"spawnflags", c.pszSpawnFlags}})->StartTouch(m_pPlayer);
		Face(c.yaw);
		for (int i = 0; i < 100; ++i)
		{
			m_pPlayer->SetAbsOrigin(Vector(0, 0, 0));
			m_pPlayer->SetAbsVelocity(c.velocity);
			Stay(1);
		}
		EXPECT_EQ(Count(TakeEvents(), "log.Looked"), c.bFires ? 1 : 0);
		UTIL_Remove(m_hLook.Get());
	}
	m_pPlayer->SetAbsVelocity(Vector(0, 0, 0));
}

// "timeout" 5: a player who enters and never looks sets off "OnTimeout" 5 s
// after entering, with itself as activator; after that looking does nothing.
TEST_F(TriggerLookTest, APlayerWhoNeverLooksTimesOutFiveSecondsAfterEntering)
{
	CTriggerLook *pLook = Look({{"timeout", "5"}});
	Face(180);
	pLook->StartTouch(m_pPlayer);
	Stay(330);
	EXPECT_TRUE(PendingEvents().empty()) << "4.95 s inside";
	Stay(6);
	const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent();
	ASSERT_NE(pEvent, nullptr);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"log.TimedOut"});
	EXPECT_EQ(pEvent->m_pActivator.Get(), m_pPlayer);
	EXPECT_EQ(pEvent->m_pCaller.Get(), pLook);
	g_InputEventQueue.Clear();

	Face(0);
	Stay(200);
	EXPECT_TRUE(PendingEvents().empty()) << "timed out: looking no longer counts";
}

TEST_F(TriggerLookTest, LeavingOrLookingInTimeCancelsTheTimeout)
{
	{
		SCOPED_TRACE("leaving");
		CTriggerLook *pLook = Look({{"timeout", "5"}});
		Face(180);
		pLook->StartTouch(m_pPlayer);
		Stay(260);
		pLook->EndTouch(m_pPlayer);
		Wait(400);
		EXPECT_TRUE(TakeEvents().empty());
		UTIL_Remove(pLook);
	}
	{
		SCOPED_TRACE("looking");
		CTriggerLook *pLook = Look({{"timeout", "5"}});
		Face(0);
		pLook->StartTouch(m_pPlayer);
		Stay(70);
		EXPECT_EQ(TakeEvents(), std::vector<std::string>{"log.Looked"});
		Face(180);
		Stay(400);
		EXPECT_TRUE(TakeEvents().empty()) << "the look ended the wait for the timeout";
	}
}

// Spawn flag 0x80 removes the trigger right after either output; without it
// the trigger stays.
TEST_F(TriggerLookTest, TheRemoveFlagRemovesTheTriggerAfterEitherOutput)
{
	struct Case
	{
		const char *pszSpawnFlags;
		float yaw;
		const char *pszEvent;
		bool bRemoved;
	};
	const Case cases[] = {
		{"129", 0.0f, "log.Looked", true},
		{"129", 180.0f, "log.TimedOut", true},
		{"1", 0.0f, "log.Looked", false},
		{"1", 180.0f, "log.TimedOut", false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszSpawnFlags) + " " + c.pszEvent);
		CTriggerLook *pLook = Look({{"spawnflags", c.pszSpawnFlags}, {"timeout", "2"}});
		Face(c.yaw);
		pLook->StartTouch(m_pPlayer);
		int ticks = 0;
		while (PendingEvents().empty() && ticks < 200)
		{
			Stay(1);
			++ticks;
		}
		EXPECT_EQ(PendingEvents(), std::vector<std::string>{c.pszEvent});
		Wait(2);
		EXPECT_EQ(LookRemoved(), c.bRemoved);
		g_InputEventQueue.Clear();
		if (!LookRemoved())
			UTIL_Remove(pLook);
		Wait(1);
	}
}

// Without a target that resolves, a player looking anywhere fires nothing.
TEST_F(TriggerLookTest, WithoutATargetNothingFires)
{
	CTriggerLook *pLook = Look({{"target", "nowhere"}});
	pLook->StartTouch(m_pPlayer);
	for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f})
	{
		Face(yaw);
		Stay(80);
	}
	EXPECT_TRUE(PendingEvents().empty());
}
