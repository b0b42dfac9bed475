// Putting an entity to sleep by force: each of its bodies is stopped, falls
// asleep and has every contact released, so that its friction snapshot holds
// none until it touches something again; what the other bodies touch stays.
#include "physicshookfixture.h"

#include "dlls/physics/collision/physcallbacks.h"
#include "support/frictiontouched.h"

#include <algorithm>
#include <vector>

namespace
{
class PhysForceSleepTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		PhysicsGameSystem().LevelInitPostEntity();
		// Two boxes stacked on the floor (its top at z = -1000; a box is 32 high).
		m_pLower = Spawn("func_physbox", {{"model", "*1"}, {"origin", "0 0 -999.5"}});
		m_pUpper = Spawn("func_physbox", {{"model", "*1"}, {"origin", "0 0 -967"}});
		ASSERT_TRUE(m_pLower && m_pLower->GetPhysicsObject() && m_pUpper && m_pUpper->GetPhysicsObject());
		for (int frame = 0; frame < 40; ++frame)
			RunFrame();
	}

	CBaseEntity *m_pLower = nullptr;
	CBaseEntity *m_pUpper = nullptr;
};
} // namespace

TEST_F(PhysForceSleepTest, TheSleepingBodysSnapshotIsEmptyAndTheOtherBodiesKeepTheirContacts)
{
	IPhysicsObject *pUpper = m_pUpper->GetPhysicsObject();
	IPhysicsObject *pLower = m_pLower->GetPhysicsObject();
	IPhysicsObject *pWorld = PhysGetWorldObject();
	ASSERT_EQ(FrictionTouched(pUpper), std::vector<IPhysicsObject *>{pLower});
	// The lower box stands on the world's pieces and carries the upper one.
	std::vector<IPhysicsObject *> lowerOnFloor = FrictionTouched(pLower);
	ASSERT_EQ(std::erase(lowerOnFloor, pUpper), 1u);
	ASSERT_NE(std::find(lowerOnFloor.begin(), lowerOnFloor.end(), pWorld), lowerOnFloor.end());

	PhysForceEntityToSleep(m_pUpper, pUpper);
	EXPECT_TRUE(FrictionTouched(pUpper).empty()) << "every contact of its snapshot released";
	EXPECT_TRUE(pUpper->IsAsleep());
	Vector velocity;
	AngularImpulse angular;
	pUpper->GetVelocity(&velocity, &angular);
	EXPECT_EQ(velocity, Vector(0, 0, 0));
	EXPECT_EQ(angular, AngularImpulse(0, 0, 0));
	EXPECT_EQ(FrictionTouched(pLower), lowerOnFloor) << "the lower box still stands on the floor";
}
