// func_door_rotating: the two angle sets from the axis flags, the side a door
// swings to for the player who opens it (always the same way with flag 16),
// doors placed turned, and the start-open swap.
#include "dlls/world/doors/doortestfixture.h"
#include "support/expectnear.h"

#include "dlls/world/doors/rotdoor.h"

#include <gtest/gtest.h>

namespace
{
class RotDoorTest : public DoorTest
{
protected:
	// A bar door hinged at the origin, turning 90 degrees at 90 a second.
	CRotDoor *RotDoor(Keys extra = {})
	{
		return Spawn<CRotDoor>("func_door_rotating", {{"model", "*2"}, {"distance", "90"}, {"speed", "90"}}, extra);
	}
};
} // namespace

TEST_F(RotDoorTest, TheAxisFlagsChooseTheAngleSets)
{
	const struct
	{
		const char *m_pszFlags;
		QAngle m_angOpen;
	} cases[] = {
		{"0", QAngle(0, 90, 0)},
		{"2", QAngle(0, -90, 0)},
		{"64", QAngle(0, 0, 90)},
		{"128", QAngle(90, 0, 0)},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string("flags ") + c.m_pszFlags);
		CRotDoor *pDoor = RotDoor({{"spawnflags", c.m_pszFlags}});
		ASSERT_NE(pDoor, nullptr);
		EXPECT_EQ(pDoor->m_vecAngle1, QAngle(0, 0, 0));
		EXPECT_EQ(pDoor->m_vecAngle2, c.m_angOpen);
		EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_AT_BOTTOM);
		EXPECT_STREQ(STRING(pDoor->m_NoiseMoving), "RotDoorSound.DefaultMove");
		UTIL_RemoveImmediate(pDoor);
	}
}

TEST_F(RotDoorTest, AStartOpenDoorSwapsItsAnglesAndStandsAtTheFirst)
{
	CRotDoor *pDoor = RotDoor({{"spawnflags", "1"}});
	EXPECT_EQ(pDoor->m_vecAngle1, QAngle(0, 90, 0));
	EXPECT_EQ(pDoor->m_vecAngle2, QAngle(0, 0, 0));
	EXPECT_EQ(pDoor->GetLocalAngles(), QAngle(0, 90, 0));
	EXPECT_EQ(pDoor->m_vecMoveAng, Vector(0, -1, 0));
	EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_AT_BOTTOM);
}

TEST_F(RotDoorTest, TheSideFollowsTheOpenerUnlessTheDoorOpensOneWay)
{
	// Hinged at the origin; the opener's cross product decides the side.
	const struct
	{
		const char *m_pszCase;
		const char *m_pszFlags;
		const char *m_pszAngles;
		Vector m_vecOpener;
		float m_flOpenerYaw;
		float m_flOpenYaw;
	} cases[] = {
		{"south of the hinge facing east", "0", "0 0 0", Vector(0, -64, 0), 0.0f, 90.0f},
		{"north of the hinge facing east", "0", "0 0 0", Vector(0, 64, 0), 0.0f, -90.0f},
		{"north facing east, one way", "16", "0 0 0", Vector(0, 64, 0), 0.0f, 90.0f},
		{"a door placed at yaw 90, south facing east", "0", "0 90 0", Vector(0, -64, 0), 0.0f, 180.0f},
		{"a door placed at yaw 90 swings back through 0", "0", "0 90 0", Vector(0, 64, 0), 0.0f, 0.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CRotDoor *pDoor = RotDoor({{"spawnflags", c.m_pszFlags}, {"angles", c.m_pszAngles}});
		CBaseEntity *pOpener = Person(c.m_vecOpener, QAngle(30, c.m_flOpenerYaw, 10));
		pDoor->Use(pOpener, pOpener, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_AT_BOTTOM) << "players need flag 256";
		pDoor->m_hActivator = pOpener;
		Fire(pDoor, "Open");
		EXPECT_NEAR(pDoor->m_vecFinalAngle.y, c.m_flOpenYaw, 1e-3f);
		EXPECT_EQ(StepUntilStill(pDoor), 67);
		EXPECT_NEAR(pDoor->GetLocalAngles().y, c.m_flOpenYaw, 1e-3f) << "the door ends where it turned to";
		UTIL_RemoveImmediate(pDoor);
		UTIL_RemoveImmediate(pOpener);
	}
}

TEST_F(RotDoorTest, SnapToStateSetsTheAnglesOnly)
{
	CRotDoor *pDoor = RotDoor();
	Fire(pDoor, "SetToggleState", "0");
	EXPECT_EQ(pDoor->GetLocalAngles(), QAngle(0, 90, 0));
	EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_AT_BOTTOM);
	Fire(pDoor, "SetToggleState", "1");
	EXPECT_EQ(pDoor->GetLocalAngles(), QAngle(0, 0, 0));
	// A number an output sends counts as a whole number.
	Fire(pDoor, "SetToggleState", FloatValue(0.5f));
	EXPECT_EQ(pDoor->GetLocalAngles(), QAngle(0, 90, 0));
	Fire(pDoor, "SetToggleState", IntValue(1));
	EXPECT_EQ(pDoor->GetLocalAngles(), QAngle(0, 0, 0));
}
