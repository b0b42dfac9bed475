// func_water_analog and its neighbours over a physics environment: the moving
// water's fluid controller on its shadow (surface 1 unit below its top), the
// shadow of a solid mover, and none for a mover that is not solid.
#include "dlls/entities/physicstestfixture.h"

#include "dlls/world/funcmovelinear.h"
#include "interfaces/iqphysicscontrollers.h"
#include "support/spawnwithkeys.h"

#include <gtest/gtest.h>

namespace
{
class WaterAnalogTest : public PhysicsEntityTest
{
protected:
	static CFuncMoveLinear *Mover(const char *pszClass, const char *pszFlags)
	{
		return static_cast<CFuncMoveLinear *>(SpawnWithKeys(
			pszClass, {{"model", "*1"}, {"origin", "0 0 10"}, {"movedir", "-90 0 0"}, {"spawnflags", pszFlags}}));
	}
};
} // namespace

TEST_F(WaterAnalogTest, MovingWaterCarriesAFluidControllerOnItsShadow)
{
	CFuncMoveLinear *pWater = Mover("func_water_analog", "8");
	ASSERT_NE(pWater->GetPhysicsObject(), nullptr);
	ASSERT_NE(pWater->m_pWaterController, nullptr);
	EXPECT_EQ(pWater->m_pWaterController->GetFluidObject(), pWater->GetPhysicsObject());
	EXPECT_EQ(pWater->m_pWaterController->GetGameData(), pWater);
	Vector normal;
	float distance = 0.0f;
	pWater->m_pWaterController->GetSurfacePlane(&normal, &distance);
	EXPECT_EQ(normal, Vector(0, 0, 1));
	EXPECT_NEAR(distance, 10.0f + 32.0f - 1.0f, 1e-3f) << "1 unit below its top";
	EXPECT_FALSE(pWater->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID)) << "flag 8 is not for water";
	EXPECT_FALSE(pWater->ShouldSavePhysics());
	UTIL_RemoveImmediate(pWater);
}

TEST_F(WaterAnalogTest, ASolidMoverHasAShadowAndANotSolidOneNone)
{
	CFuncMoveLinear *pSolid = Mover("func_movelinear", "0");
	EXPECT_NE(pSolid->GetPhysicsObject(), nullptr);
	EXPECT_EQ(pSolid->m_pWaterController, nullptr);
	EXPECT_TRUE(pSolid->ShouldSavePhysics());
	CFuncMoveLinear *pGhost = Mover("momentary_door", "8");
	EXPECT_EQ(pGhost->GetPhysicsObject(), nullptr);
}
