// The slide direction of a pushed object: what it rests against that is fixed
// or heavy takes away the part of the velocity going into it, and the turn
// keeps only its part about the contact normal; and which way an object
// touches what another owner holds.
#include "game_shared/physics/contactqueries.h"
#include "support/fakephysicsobject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct slidecase_t
{
	const char *pszWhat;
	bool otherStatic;
	float otherMass;
	float minMass;
	Vector velocity;
	Vector slid;
	// Whether the contact counts, and so the turn keeps only its part about the normal.
	bool counts;
};

class SlideDirectionTest : public ::testing::TestWithParam<slidecase_t>
{
};
} // namespace

TEST_P(SlideDirectionTest, TheVelocityIntoAFixedOrHeavyContactIsRemoved)
{
	const slidecase_t &c = GetParam();
	physobjectdesc_t ownParams{10.0f};
	physobjectdesc_t otherParams{c.otherMass};
	CFakePhysicsObject object(Vector(-8, -8, 0), Vector(8, 8, 16), Vector(0, 0, 0), QAngle(0, 0, 0), &ownParams,
							  false);
	CFakePhysicsObject floor(Vector(-64, -64, -16), Vector(64, 64, 0), Vector(0, 0, 0), QAngle(0, 0, 0),
							 &otherParams, c.otherStatic);
	// The floor's normal points out of it, up into the object.
	object.AddContact({&floor, Vector(0, 0, 0), Vector(0, 0, 1), 100.0f});

	Vector slid;
	AngularImpulse turn;
	PhysComputeSlideDirection(&object, c.velocity, AngularImpulse(10, 20, 30), &slid, &turn, c.minMass);
	EXPECT_EQ(slid, c.slid) << c.pszWhat;
	EXPECT_EQ(turn, c.counts ? AngularImpulse(0, 0, 30) : AngularImpulse(10, 20, 30)) << c.pszWhat;
}

INSTANTIATE_TEST_SUITE_P(
	Contacts, SlideDirectionTest,
	::testing::Values(
		slidecase_t{"into a static floor", true, 100.0f, 0.0f, Vector(100, 0, -50), Vector(100, 0, 0), true},
		slidecase_t{"away from a static floor", true, 100.0f, 0.0f, Vector(0, 0, 50), Vector(0, 0, 50), true},
		slidecase_t{"into a heavy body", false, 100.0f, 50.0f, Vector(0, 0, -50), Vector(0, 0, 0), true},
		slidecase_t{"into a light body", false, 10.0f, 50.0f, Vector(0, 0, -50), Vector(0, 0, -50), false}));

TEST(SlideDirection, WithoutContactsNothingChanges)
{
	physobjectdesc_t params{10.0f};
	CFakePhysicsObject object(Vector(-8, -8, 0), Vector(8, 8, 16), Vector(0, 0, 0), QAngle(0, 0, 0), &params, false);
	Vector slid;
	PhysComputeSlideDirection(&object, Vector(1, 2, 3), AngularImpulse(0, 0, 0), &slid, nullptr, 0.0f);
	EXPECT_EQ(slid, Vector(1, 2, 3));
}

TEST(ContactDirection, AContactOfAnotherOwnerCountsOnlyTowardsIt)
{
	int ownOwner = 0;
	int otherOwner = 0;
	physobjectdesc_t params{10.0f};
	CFakePhysicsObject object(Vector(-8, -8, 0), Vector(8, 8, 16), Vector(0, 0, 0), QAngle(0, 0, 0), &params, false);
	object.SetGameData(&ownOwner);
	CFakePhysicsObject floor(Vector(-64, -64, -16), Vector(64, 64, 0), Vector(0, 0, 0), QAngle(0, 0, 0), &params, true);
	// The floor below: its normal points out of it, up into the object.
	object.AddContact({&floor, Vector(0, 0, 0), Vector(0, 0, 1), 100.0f});
	floor.SetGameData(&otherOwner);
	EXPECT_TRUE(PhysHasContactWithOtherInDirection(&object, Vector(0, 0, -1))) << "down, towards the floor";
	EXPECT_FALSE(PhysHasContactWithOtherInDirection(&object, Vector(0, 0, 1))) << "up, away from it";
	floor.SetGameData(&ownOwner);
	EXPECT_FALSE(PhysHasContactWithOtherInDirection(&object, Vector(0, 0, -1))) << "a part of the same owner";
}
