// CBaseToggle: its keys, move axis and master lock, and the straight and turning
// moves that end exactly on their destination, run tick by tick through the
// simulation step.
#include "levelentitytest.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/toggle/basetoggle.h"

#include <gtest/gtest.h>

namespace
{
// A toggle that records where each move ended; the pusher integrator moves it.
class CTestToggle : public CBaseToggle
{
public:
	CLASS_ALIASES(CTestToggle, CBaseToggle);
	// Called through m_pfnMoveDone. It keeps the origin as it is during the call, so a test can
	// tell that the toggle is put on its destination before the callback and not after it.
	void Arrived()
	{
		++m_nArrivals;
		m_vecArrivedAt = GetLocalOrigin();
	}
	int m_nArrivals = 0;
	Vector m_vecArrivedAt{0, 0, 0};
};
ENTITY_FACTORY(test_toggle, CTestToggle);

// A master that is triggered for exactly one activator, the one in its handle. While the handle is
// empty Get() gives null, and a null activator would then count as a match, so the lock test gives
// its toggle a real activator.
class CHandleMaster : public CPointEntity
{
public:
	CLASS_ALIASES(CHandleMaster, CPointEntity);
	int ObjectCaps() override { return BaseClass::ObjectCaps() | FCAP_GATEKEEPER; }
	bool IsTriggered(CBaseEntity *pActivator) override { return pActivator == m_hTriggeredBy.Get(); }
	EHANDLE m_hTriggeredBy;
};
ENTITY_FACTORY(test_toggle_master, CHandleMaster);

class BaseToggleTest : public LevelEntityTest
{
protected:
	CTestToggle *CreateToggle()
	{
		CTestToggle *pToggle = static_cast<CTestToggle *>(Create("test_toggle"));
		pToggle->SetMoveType(MOVETYPE_PUSH);
		// The cast to the base class's member pointer type is valid only because the entity behind
		// it really is a CTestToggle.
		pToggle->m_pfnMoveDone = static_cast<BASEPTR>(&CTestToggle::Arrived);
		return pToggle;
	}
	void RunTicks(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			// The clock moves on before the entities are run, so n calls simulate the n ticks that
			// follow the current one.
			SetTick(Tick() + 1);
			Physics_RunThinkFunctions(true);
		}
	}
};
} // namespace

// The move covers 100 units at 50 per second, so it is due after 2 s. At 15 ms a tick, 133 ticks
// reach 1.995 s and the 134th reaches 2.01 s. Plain integration would then stand at y 120.5, so
// the exact comparisons hold only if the end position is set and not summed up.
TEST_F(BaseToggleTest, LinearMoveTakesItsTimeAndEndsExactlyOnTheDestination)
{
	CTestToggle *pToggle = CreateToggle();
	pToggle->SetLocalOrigin(Vector(10, 20, 30));
	pToggle->MoveToPosition(Vector(10, 120, 30), 50.0f);
	EXPECT_EQ(pToggle->m_movementType, TOGGLE_MOVE_LINEAR);
	EXPECT_FLOAT_EQ(pToggle->m_flMoveDoneTime, 2.0f);
	EXPECT_EQ(pToggle->GetLocalVelocity(), Vector(0, 50, 0));

	RunTicks(133);
	EXPECT_EQ(pToggle->m_nArrivals, 0) << "133 ticks are 1.995 s";
	EXPECT_LT(pToggle->GetLocalOrigin().y, 120.0f);
	RunTicks(1);
	ASSERT_EQ(pToggle->m_nArrivals, 1);
	EXPECT_EQ(pToggle->m_vecArrivedAt, Vector(10, 120, 30)) << "on the destination";
	EXPECT_EQ(pToggle->GetLocalOrigin(), Vector(10, 120, 30));
	EXPECT_EQ(pToggle->GetAbsVelocity(), Vector(0, 0, 0));
	EXPECT_EQ(pToggle->m_movementType, TOGGLE_MOVE_NONE);
	EXPECT_EQ(pToggle->m_flMoveDoneTime, -1.0f);
	// Ticks after the arrival must neither call the callback again nor move the toggle.
	RunTicks(10);
	EXPECT_EQ(pToggle->m_nArrivals, 1);
	EXPECT_EQ(pToggle->GetLocalOrigin(), Vector(10, 120, 30));
}

TEST_F(BaseToggleTest, AngularMoveEndsExactlyOnTheDestinationAngles)
{
	CTestToggle *pToggle = CreateToggle();
	pToggle->RotateToAngles(QAngle(0, 90, 0), 45.0f);
	EXPECT_EQ(pToggle->m_movementType, TOGGLE_MOVE_ANGULAR);
	EXPECT_EQ(pToggle->GetLocalAngularVelocity(), QAngle(0, 45, 0));
	// 90 degrees at 45 per second is again 2 s, so the turn ends on the same 134th tick as the
	// straight move.
	RunTicks(134);
	EXPECT_EQ(pToggle->m_nArrivals, 1);
	EXPECT_EQ(pToggle->GetLocalAngles(), QAngle(0, 90, 0));
	EXPECT_EQ(pToggle->GetLocalAngularVelocity(), QAngle(0, 0, 0));
}

// A move that needs no distance, and one without a positive speed (which would
// divide by zero), arrive in the same call without setting a velocity.
TEST_F(BaseToggleTest, MovesThatCannotTakeTimeArriveAtOnce)
{
	struct Case
	{
		Vector m_vecDestination;
		float m_flSpeed;
	};
	const Case cases[] = {
		{Vector(5, 5, 5), 100.0f},
		{Vector(5, 5, 105), 0.0f},
		{Vector(5, 5, 105), -20.0f},
	};
	for (const Case &c : cases)
	{
		CTestToggle *pToggle = CreateToggle();
		pToggle->SetLocalOrigin(Vector(5, 5, 5));
		pToggle->MoveToPosition(c.m_vecDestination, c.m_flSpeed);
		// No tick is run in this test, so the arrival has to happen inside MoveToPosition itself.
		EXPECT_EQ(pToggle->m_nArrivals, 1) << c.m_flSpeed;
		EXPECT_EQ(pToggle->m_vecArrivedAt, c.m_vecDestination) << c.m_flSpeed;
		EXPECT_EQ(pToggle->GetLocalVelocity(), Vector(0, 0, 0)) << c.m_flSpeed;
		EXPECT_EQ(pToggle->m_movementType, TOGGLE_MOVE_NONE) << c.m_flSpeed;
		EXPECT_LE(pToggle->m_flMoveDoneTime, 0.0f) << c.m_flSpeed;

		// The first case has a speed of 100, at which this 30 degree turn would take time. It is
		// swapped for 0 so that the turn is made without a positive speed in each case. The
		// arrival count carries on from the move before, hence 2.
		pToggle->RotateToAngles(QAngle(0, 30, 0), c.m_flSpeed > 0.0f ? 0.0f : c.m_flSpeed);
		EXPECT_EQ(pToggle->m_nArrivals, 2) << c.m_flSpeed;
		EXPECT_EQ(pToggle->GetLocalAngles(), QAngle(0, 30, 0)) << c.m_flSpeed;
		EXPECT_EQ(pToggle->GetLocalAngularVelocity(), QAngle(0, 0, 0)) << c.m_flSpeed;
	}
}

TEST_F(BaseToggleTest, KeysIgnoreCaseAndOthersReachTheBaseEntity)
{
	CTestToggle *pToggle = CreateToggle();
	EXPECT_TRUE(pToggle->KeyValue("LIP", "8"));
	EXPECT_TRUE(pToggle->KeyValue("Wait", "2.5"));
	EXPECT_TRUE(pToggle->KeyValue("DISTANCE", "90"));
	EXPECT_TRUE(pToggle->KeyValue("master", "gate"));
	EXPECT_TRUE(pToggle->KeyValue("targetname", "door1"));
	// A key that neither the toggle nor its bases know must be reported as not handled.
	EXPECT_FALSE(pToggle->KeyValue("no_such_key", "1"));
	EXPECT_EQ(pToggle->m_flLip, 8.0f);
	EXPECT_EQ(pToggle->m_flWait, 2.5f);
	EXPECT_EQ(pToggle->m_flMoveDistance, 90.0f);
	EXPECT_STREQ(STRING(pToggle->m_sMaster), "gate");
	EXPECT_STREQ(STRING(pToggle->GetEntityName()), "door1");
}

TEST_F(BaseToggleTest, SpawnFlagsChooseTheAxis)
{
	struct Case
	{
		int m_nFlags;
		Vector m_vecAxis;
	};
	// Without either flag the axis is y, 0x40 gives z and 0x80 gives x. With both set, z wins.
	const Case cases[] = {
		{0, Vector(0, 1, 0)}, {0x40, Vector(0, 0, 1)}, {0x80, Vector(1, 0, 0)}, {0xC0, Vector(0, 0, 1)}};
	const Vector a(10, 20, 30), b(1, 2, 3);
	for (const Case &c : cases)
	{
		CTestToggle *pToggle = CreateToggle();
		pToggle->KeyValue("spawnflags", std::to_string(c.m_nFlags).c_str());
		pToggle->ChooseMoveAxis();
		EXPECT_EQ(pToggle->m_vecMoveAng, c.m_vecAxis) << c.m_nFlags;
		// a - b is (9, 18, 27), so the expected differences are 18, 27, 9 and 27. AxisDifference
		// is static and works from the flags alone, so it has to agree with ChooseMoveAxis on what
		// they mean.
		EXPECT_EQ(CBaseToggle::AxisDifference(c.m_nFlags, a, b), (a - b).Dot(c.m_vecAxis)) << c.m_nFlags;
	}
}

TEST_F(BaseToggleTest, MasterLocksUntilItIsTriggeredForTheActivator)
{
	CTestToggle *pFree = CreateToggle();
	EXPECT_FALSE(pFree->IsLockedByMaster()) << "no master";

	CHandleMaster *pMaster = static_cast<CHandleMaster *>(Create("test_toggle_master", "gate"));
	CBaseEntity *pActivator = Create("test_toggle_master", "someone");
	CTestToggle *pLocked = CreateToggle();
	pLocked->KeyValue("master", "gate");
	pLocked->m_hActivator = pActivator;
	EXPECT_TRUE(pLocked->IsLockedByMaster());
	// Only the master changes between the two checks. The lock is therefore worked out anew on
	// each call and not remembered by the toggle.
	pMaster->m_hTriggeredBy = pActivator;
	EXPECT_FALSE(pLocked->IsLockedByMaster());
}
