// "trigger_teleport": where an admitted toucher lands (the destination, plus
// its offset from a landmark when one is named; a player without a landmark
// with its feet on the destination) and which angles it keeps (its own with a
// landmark or spawn flag 0x20, else the destination's), its velocity kept.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/world/triggers/triggerteleport.h"
#include "support/expectnear.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const Vector DESTINATION(300, 200, 50);
const QAngle DESTINATION_ANGLES(0, 90, 0);
const Vector LANDMARK(10, 10, 0);

void ExpectAngles(const QAngle &actual, const QAngle &expected)
{
	EXPECT_NEAR(actual.x, expected.x, 1e-3f);
	EXPECT_NEAR(actual.y, expected.y, 1e-3f);
	EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class TriggerTeleportTest : public WorldPlayerTest
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		CBaseEntity *pDestination = Spawn<CBaseEntity>("info_teleport_destination", {{"targetname", "dest"}});
		pDestination->SetAbsOrigin(DESTINATION);
		pDestination->SetAbsAngles(DESTINATION_ANGLES);
		Spawn<CBaseEntity>("info_landmark", {{"targetname", "mark"}})->SetAbsOrigin(LANDMARK);
	}
	CTriggerTeleport *Teleport(Keys extra)
	{
		return Spawn<CTriggerTeleport>("trigger_teleport", {{"model", "*1"}, {"spawnflags", "64"}, {"target", "dest"}},
									   extra);
	}
	// A box 16 units across whose origin lies 8 units above its bottom, at the
	// place, turned to the angles and moving.
	CBaseEntity *Crate(const Vector &origin, const QAngle &angles)
	{
		CBaseEntity *pCrate = Spawn<CBaseEntity>("info_landmark", {{"targetname", "crate"}});
		pCrate->SetSolid(SOLIDTYPE_BOX);
		pCrate->SetMoveType(MOVETYPE_STEP);
		pCrate->SetCollisionBounds(Vector(-8, -8, -8), Vector(8, 8, 8));
		pCrate->SetAbsOrigin(origin);
		pCrate->SetAbsAngles(angles);
		pCrate->SetAbsVelocity(Vector(0, 0, -120));
		return pCrate;
	}
};
} // namespace

TEST_F(TriggerTeleportTest, ALandmarkKeepsTheOffsetAndTheAnglesOtherwiseTheDestinationsAreTaken)
{
	const Vector from(30, 5, 20);
	const QAngle turned(0, 45, 0);
	struct Case
	{
		Keys keys;
		Vector position;
		QAngle angles;
	};
	const Case cases[] = {
		{{{"landmark", "mark"}}, DESTINATION + (from - LANDMARK), turned},
		{{}, DESTINATION, DESTINATION_ANGLES},
		{{{"spawnflags", "96"}}, DESTINATION, turned},
		{{{"spawnflags", "96"}, {"landmark", "mark"}}, DESTINATION + (from - LANDMARK), turned},
		// A landmark that names nothing gives no offset and keeps no angles.
		{{{"landmark", "nowhere"}}, DESTINATION, DESTINATION_ANGLES},
	};
	int index = 0;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(index++);
		CBaseEntity *pCrate = Crate(from, turned);
		CTriggerTeleport *pTeleport = Teleport(c.keys);
		pTeleport->Touch(pCrate);
		ExpectNear(pCrate->GetAbsOrigin(), c.position);
		ExpectAngles(pCrate->GetAbsAngles(), c.angles);
		ExpectNear(pCrate->GetAbsVelocity(), Vector(0, 0, -120));
		UTIL_Remove(pCrate);
		UTIL_Remove(pTeleport);
	}
}

// A player taken to the destination without a landmark stands on it: the
// bottom of its box, not its origin, goes to the destination. With a landmark
// its offset alone counts.
TEST_F(TriggerTeleportTest, APlayerWithoutALandmarkLandsWithTheBottomOfItsBoxOnTheDestination)
{
	ASSERT_NE(Player(), nullptr);
	m_pPlayer->AddFlag(FL_PLAYER_CLIENT);
	m_pPlayer->SetCollisionBounds(Vector(-16, -16, -36), Vector(16, 16, 36));
	struct Case
	{
		Keys keys;
		Vector position;
		float viewYaw;
	};
	const Vector from(30, 5, 40);
	const Case cases[] = {
		{{}, DESTINATION + Vector(0, 0, 36), 90.0f},
		{{{"landmark", "mark"}}, DESTINATION + (from - LANDMARK), 45.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.viewYaw);
		m_pPlayer->SetAbsOrigin(from);
		m_pPlayer->SetAbsAngles(QAngle(0, 45, 0));
		m_pPlayer->pl.v_angle = QAngle(0, 45, 0);
		CTriggerTeleport *pTeleport = Teleport(c.keys);
		pTeleport->Touch(m_pPlayer);
		ExpectNear(m_pPlayer->GetAbsOrigin(), c.position);
		EXPECT_NEAR(m_pPlayer->pl.v_angle.y, c.viewYaw, 1e-3f);
		UTIL_Remove(pTeleport);
	}

	// The same box of an entity that is no player is not lowered.
	CBaseEntity *pCrate = Crate(from, QAngle(0, 0, 0));
	pCrate->SetCollisionBounds(Vector(-16, -16, -36), Vector(16, 16, 36));
	Teleport({})->Touch(pCrate);
	ExpectNear(pCrate->GetAbsOrigin(), DESTINATION);
}

TEST_F(TriggerTeleportTest, NothingMovesWithoutADestinationOrWhatTheTriggerDoesNotAdmit)
{
	const Vector from(30, 5, 20);
	struct Case
	{
		const char *label;
		Keys keys;
	};
	const Case cases[] = {
		{"no destination", {{"target", "nowhere"}}},
		{"players only", {{"spawnflags", "1"}}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.label);
		CBaseEntity *pCrate = Crate(from, QAngle(0, 30, 0));
		Teleport(c.keys)->Touch(pCrate);
		ExpectNear(pCrate->GetAbsOrigin(), from);
		ExpectAngles(pCrate->GetAbsAngles(), QAngle(0, 30, 0));
	}
}

TEST_F(TriggerTeleportTest, ATeleportedEntityLeavesTheGroundItStoodOn)
{
	CBaseEntity *pFloor = Spawn<CBaseEntity>("func_wall", {{"model", "*1"}});
	CBaseEntity *pCrate = Crate(Vector(30, 5, 20), QAngle(0, 0, 0));
	pCrate->SetGroundEntity(pFloor);
	ASSERT_EQ(pCrate->GetGroundEntity(), pFloor);
	Teleport({})->Touch(pCrate);
	EXPECT_EQ(pCrate->GetGroundEntity(), nullptr);
}
