// Walls and brushes of a brush model that blocks neither players nor NPCs
// (water alone): their physics objects collide with nothing, where those of
// solid brushes do.
#include "triggers/qphysicsvolumefixture.h"

#include "engine/level/levelloader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using NonBlockingBrushTest = QPhysicsVolumeTest;
} // namespace

TEST_F(NonBlockingBrushTest, AWallOrBrushOfWaterAloneCollidesWithNothing)
{
	std::string error;
	HostLevel().SetLevel(LoadLevelText("waterwalls",
									   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -1016 ) ( 512 512 -1000 ) } }\n"
									   "{ \"classname\" \"func_wall\" { box ( -8 -8 -8 ) ( 8 8 8 ) contents water } }\n"
									   "{ \"classname\" \"func_wall\" { box ( -8 -8 -8 ) ( 8 8 8 ) } }\n",
									   error));
	ASSERT_TRUE(error.empty()) << error;
	for (const char *pszClass : {"func_wall", "func_brush"})
	{
		SCOPED_TRACE(pszClass);
		CBaseEntity *pWater = Spawn<CBaseEntity>(pszClass, {{"model", "*1"}, {"origin", "0 0 -900"}});
		CBaseEntity *pSolid = Spawn<CBaseEntity>(pszClass, {{"model", "*2"}, {"origin", "100 0 -900"}});
		ASSERT_TRUE(pWater && pSolid);
		ASSERT_NE(pWater->GetPhysicsObject(), nullptr);
		ASSERT_NE(pSolid->GetPhysicsObject(), nullptr);
		EXPECT_FALSE(pWater->GetPhysicsObject()->IsCollisionEnabled());
		EXPECT_TRUE(pSolid->GetPhysicsObject()->IsCollisionEnabled());
		UTIL_RemoveImmediate(pWater);
		UTIL_RemoveImmediate(pSolid);
	}
}
