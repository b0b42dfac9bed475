// A track train blocked in a physical world: with spawn flag 0x200 the physics
// object it presses hardest gets pushed out of it by a solver; without the
// flag it is only shoved.
#include "triggers/qphysicsvolumefixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/physics/penetration/physicsentitysolver.h"
#include "dlls/world/trains/functracktrain.h"

#include <gtest/gtest.h>

namespace
{
using TrackTrainBlockerTest = QPhysicsVolumeTest;
} // namespace

TEST_F(TrackTrainBlockerTest, OnlyAnUnblockableTrainPushesThePhysicsObjectItPressesOutOfItsWay)
{
	for (const char *pszFlags : {"512", "0"})
	{
		SCOPED_TRACE(pszFlags);
		// A train standing on the floor with a crate resting on its top.
		auto *pTrain = Spawn<CFuncTrackTrain>("func_tracktrain",
											  {{"model", "*2"}, {"origin", "0 0 -872"}, {"spawnflags", pszFlags}});
		ASSERT_NE(pTrain, nullptr);
		ASSERT_NE(pTrain->GetPhysicsObject(), nullptr);
		CPhysBox *pCrate = Crate("0 0 -744");
		Run(30);
		pTrain->SetAbsVelocity(Vector(0, 0, 100));
		pTrain->Blocked(pCrate);

		auto *pSolver =
			static_cast<CPhysicsEntitySolver *>(gEntList.FindEntityByClassname(nullptr, "physics_entity_solver"));
		if (pszFlags[0] == '0')
		{
			EXPECT_EQ(pSolver, nullptr);
		}
		else
		{
			ASSERT_NE(pSolver, nullptr);
			EXPECT_EQ(pSolver->m_hMovingEntity.Get(), pTrain);
			EXPECT_EQ(pSolver->m_hPhysicsBlocker.Get(), pCrate);
			EXPECT_FLOAT_EQ(pSolver->m_separationDuration, 4.0f);
			UTIL_RemoveImmediate(pSolver);
		}
		UTIL_RemoveImmediate(pCrate);
		UTIL_RemoveImmediate(pTrain);
	}
}
