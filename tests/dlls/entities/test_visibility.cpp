// Line of sight between entities' eyes over a level of the host's: walls and
// characters in the way, targets that are never seen, and the plain-trace mode.
#include "leveltracefixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/convar/convar.h"

// A global that outlives each test, so TearDown puts it back to 0 for the tests that follow.
extern ConVar ai_LOS_mode;

namespace
{
// A wall across x 100..110 that ends at y 200.
class VisibilityTest : public LevelTraceTest
{
protected:
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		LoadLevel("sight", "{ \"classname\" \"worldspawn\" { box ( 100 -512 -64 ) ( 110 200 64 ) } }\n");
	}
	void TearDown() override
	{
		ai_LOS_mode.SetValue(0);
		LevelTraceTest::TearDown();
	}
	// Makes a solid cube of 16 units around the origin given, able both to look and to stand in
	// another's line of sight.
	CBaseEntity *Character(const Vector &origin, const char *pszName)
	{
		CBaseEntity *pEntity = Create("entity_blocker", pszName);
		pEntity->SetSolid(SOLIDTYPE_BOX);
		pEntity->SetCollisionBounds(Vector(-8, -8, -8), Vector(8, 8, 8));
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
};
} // namespace

TEST_F(VisibilityTest, EyesSeeEachOtherUnlessSomethingIsInTheWay)
{
	// The line to (200, 600) crosses x 100 at y 300, past the wall's end at y 200, while the line
	// to (200, 0) runs straight into the wall. "between" stands on the line from the viewer to
	// "far".
	CBaseEntity *pViewer = Character(Vector(0, 0, 0), "viewer");
	CBaseEntity *pBehindWall = Character(Vector(200, 0, 0), "behind_wall");
	CBaseEntity *pInTheOpen = Character(Vector(200, 600, 0), "in_the_open");
	CBaseEntity *pBetween = Character(Vector(0, 600, 0), "between");
	CBaseEntity *pFar = Character(Vector(0, 900, 0), "far");

	EXPECT_TRUE(pViewer->FVisible(pInTheOpen));

	// Starts as a real entity so that the null afterwards must have been written by the call.
	CBaseEntity *pBlocker = pViewer;
	EXPECT_FALSE(pViewer->FVisible(pBehindWall, 0x4081, &pBlocker));
	EXPECT_EQ(pBlocker, nullptr) << "the world blocks as null";

	pBlocker = nullptr;
	EXPECT_FALSE(pViewer->FVisible(pFar, 0x4081, &pBlocker)) << "characters block the widened sight mask";
	EXPECT_EQ(pBlocker, pBetween);

	EXPECT_TRUE(pViewer->FVisible(pBetween)) << "hitting the target itself is seeing it";
	// This line passes x 100 at about y 311, clear of the wall.
	EXPECT_TRUE(pViewer->FVisiblePoint(Vector(180, 560, 0), 0x4081));
	EXPECT_FALSE(pViewer->FVisiblePoint(Vector(200, 0, 0), 0x4081));
}

TEST_F(VisibilityTest, APlayerIsSeenThroughTheVehicleHeSitsIn)
{
	CBaseEntity *pViewer = Character(Vector(0, 0, 0), "viewer");
	// The car's box covers y 872 to 888, just in front of the driver at y 900, so the trace meets
	// the car first.
	CBaseEntity *pCar = Character(Vector(0, 880, 0), "car");
	auto *pDriver = static_cast<CBasePlayer *>(Create("player", "driver"));
	pDriver->SetAbsOrigin(Vector(0, 900, 0));
	CBaseEntity *pBlocker = nullptr;
	EXPECT_FALSE(pViewer->FVisible(pDriver, 0x4081, &pBlocker));
	EXPECT_EQ(pBlocker, pCar);
	// Only this link changes between the two calls: a hit on the vehicle the target sits in now
	// counts as seeing the target.
	pDriver->m_hVehicle = pCar;
	EXPECT_TRUE(pViewer->FVisible(pDriver, 0x4081));
}

TEST_F(VisibilityTest, NotTargetsAreNeverSeenAndReportNoBlocker)
{
	CBaseEntity *pViewer = Character(Vector(0, 0, 0), "viewer");
	CBaseEntity *pHidden = Character(Vector(200, 600, 0), "hidden");
	pHidden->AddFlag(FL_IGNORED_BY_SIGHT);
	// Set to an entity to show that this refusal doesn't touch the blocker, unlike a sight line
	// stopped by the world, which sets it to null.
	CBaseEntity *pBlocker = pViewer;
	EXPECT_FALSE(pViewer->FVisible(pHidden, 0x4081, &pBlocker));
	EXPECT_EQ(pBlocker, pViewer) << "left as it was";
	EXPECT_FALSE(pViewer->FVisible(nullptr));
}

TEST_F(VisibilityTest, PlainTraceModeKeepsTheCallersMask)
{
	CBaseEntity *pViewer = Character(Vector(0, 0, 0), "viewer");
	Character(Vector(0, 600, 0), "between");
	CBaseEntity *pFar = Character(Vector(0, 900, 0), "far");
	// With the mode at 0 the same entity in the middle blocks the view, because the mask is
	// widened to take in characters.
	ai_LOS_mode.SetValue(1);
	EXPECT_TRUE(pViewer->FVisible(pFar, 0x4081)) << "the unwidened mask lets characters through";
}
