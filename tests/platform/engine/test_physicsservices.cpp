// The physics factory's services, through their interfaces as the game asks for
// them by version.
#include "qphysics/qphysicsfactory.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"

#include <gtest/gtest.h>

namespace
{
// The cast does not check that T matches pszVersion, so each caller has to pair the type with its
// own version string. An unknown version gives null, and the cast keeps it null.
template <typename T> T *Physics(const char *pszVersion)
{
	return static_cast<T *>(QPhysicsFactory()(pszVersion, nullptr));
}

TEST(PhysicsFactoryTest, AnswersThePhysicsVersionsOnly)
{
	int returnCode = -1;
	for (const char *pszVersion : {"QPhysics030", "QPhysicsCollision007", "QPhysicsSurfaceProps001"})
	{
		EXPECT_NE(QPhysicsFactory()(pszVersion, &returnCode), nullptr) << pszVersion;
		EXPECT_EQ(returnCode, INTERFACE_OK);
	}
	// returnCode still holds INTERFACE_OK from the loop, so the failed lookup has to overwrite it
	// for the next check to pass.
	EXPECT_EQ(QPhysicsFactory()("QEngineServer021", &returnCode), nullptr);
	EXPECT_EQ(returnCode, INTERFACE_FAILED);
	// Both arguments may be null: a null name is answered with null, and a null return code is not
	// written to.
	EXPECT_EQ(QPhysicsFactory()(nullptr, nullptr), nullptr);
}

TEST(ObjectPairHashTest, PairsAreUnorderedAndRemovable)
{
	IQPhysics *pPhysics = Physics<IQPhysics>(QPHYSICS_INTERFACE_VERSION);
	IPhysicsObjectPairHash *pHash = pPhysics->CreateObjectPairHash();
	// Only the addresses of these ints serve as keys, so their values are left unset.
	int a, b, c;
	pHash->AddObjectPair(&a, &b);
	pHash->AddObjectPair(&a, &c);
	// The pair was added as (a, b) and is asked for as (b, a).
	EXPECT_TRUE(pHash->IsObjectPairInHash(&b, &a));
	EXPECT_FALSE(pHash->IsObjectPairInHash(&b, &c));
	EXPECT_TRUE(pHash->IsObjectInHash(&c));

	pHash->RemoveObjectPair(&b, &a);
	EXPECT_FALSE(pHash->IsObjectPairInHash(&a, &b));
	// b had this one pair, so removing it drops b from the hash altogether, while a stays known
	// through its pair with c.
	EXPECT_FALSE(pHash->IsObjectInHash(&b));
	EXPECT_TRUE(pHash->IsObjectInHash(&a));

	pHash->RemoveAllPairsForObject(&a);
	EXPECT_FALSE(pHash->IsObjectInHash(&a));
	// c goes too, since its one pair was with a.
	EXPECT_FALSE(pHash->IsObjectInHash(&c));
	pPhysics->DestroyObjectPairHash(pHash);
}

// Between steps bodies keep what they are given: a static body takes no velocity, a push changes velocity by force over mass, and a shadow
// sits on its target as soon as it has one.
TEST(PhysicsEnvironmentTest, BodiesKeepWhatTheyAreGiven)
{
	IQPhysics *pPhysics = Physics<IQPhysics>(QPHYSICS_INTERFACE_VERSION);
	IQPhysicsCollision *pCollision = Physics<IQPhysicsCollision>(QPHYSICSCOLLISION_INTERFACE_VERSION);
	IPhysicsEnvironment *pEnvironment = pPhysics->CreateEnvironment();
	// The cube is 20 units a side, a volume of 8000 cubic units, which the static body's mass
	// below is worked out from.
	CPhysCollide *pBox = pCollision->BBoxToCollide(Vector(-10, -10, -10), Vector(10, 10, 10));
	physobjectdesc_t params;
	params.mass = 4.0f;
	IPhysicsObject *pBody = pEnvironment->CreatePolyObject(pBox, Vector(1, 2, 3), QAngle(0, 90, 0), &params, false);
	IPhysicsObject *pStatic = pEnvironment->CreatePolyObject(pBox, Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
	// The model is destroyed while both bodies live on, so the bodies must not need the caller's
	// model after they are created.
	pCollision->DestroyCollide(pBox);
	// Without a model no body is made, and the count of 2 below shows that none was added.
	EXPECT_EQ(pEnvironment->CreatePolyObject(nullptr, Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, false), nullptr);
	ASSERT_TRUE(pBody && pStatic);
	EXPECT_EQ(pEnvironment->GetObjectCount(), 2);

	EXPECT_EQ(pBody->GetMass(), 4.0f);
	// With no description given, the mass comes from the volume: 8000 cubic inches at 0.0254 m an
	// inch are about 0.131 cubic metres, which at 1000 kg per cubic metre gives about 131.1 kg.
	EXPECT_NEAR(pStatic->GetMass(), 8000.0f * 0.0254f * 0.0254f * 0.0254f * 1000.0f, 1e-3f) << "water's density";
	EXPECT_TRUE(pBody->IsAsleep());
	pBody->Wake();
	EXPECT_FALSE(pBody->IsAsleep());

	Vector velocity(1, 0, 0), local;
	pBody->ApplyForceOffset(Vector(8, 0, 0), Vector(0, 0, 0));
	pBody->GetVelocity(&velocity, nullptr);
	// A force of 8 on a mass of 4 adds 2. The variable began as (1, 0, 0), so this also shows that
	// GetVelocity wrote it.
	EXPECT_EQ(velocity, Vector(2, 0, 0));
	pBody->LocalToWorldVector(&local, Vector(1, 0, 0));
	EXPECT_NEAR(local.y, 1.0f, 1e-6f) << "a quarter turn left";
	// velocity holds (2, 0, 0) here, and reading zero back shows the static body dropped it.
	pStatic->AddVelocity(&velocity, nullptr);
	pStatic->GetVelocity(&velocity, nullptr);
	EXPECT_EQ(velocity, Vector(0, 0, 0));
	EXPECT_FALSE(pStatic->IsMoveable());

	Vector position;
	EXPECT_FALSE(pBody->GetShadowPosition(&position, nullptr)) << "not a shadow yet";
	pBody->SetShadow(100.0f, 100.0f, false, false);
	EXPECT_FALSE(pBody->IsMoveable());
	// No step is simulated in this test, so the position read back is the target itself, not a
	// place the body has moved to.
	pBody->UpdateShadow(Vector(7, 8, 9), QAngle(0, 0, 0), false, 0.015f);
	ASSERT_TRUE(pBody->GetShadowPosition(&position, nullptr));
	EXPECT_EQ(position, Vector(7, 8, 9));

	pEnvironment->DestroyObject(pBody);
	EXPECT_EQ(pEnvironment->GetObjectCount(), 1);
	pPhysics->DestroyEnvironment(pEnvironment);
}

TEST(PhysicsCollisionTest, BoxModelBoundsFollowOriginAndAngles)
{
	IQPhysicsCollision *pCollision = Physics<IQPhysicsCollision>(QPHYSICSCOLLISION_INTERFACE_VERSION);
	CPhysCollide *pBox = pCollision->BBoxToCollide(Vector(-1, -2, -3), Vector(1, 2, 3));
	Vector mins, maxs;
	pCollision->CollideGetAABB(&mins, &maxs, pBox, Vector(100, 0, 50), QAngle(0, 0, 0));
	EXPECT_EQ(mins, Vector(99, -2, 47));
	EXPECT_EQ(maxs, Vector(101, 2, 53));

	// A quarter turn swaps the horizontal extents: x now spans the old y, -2 to 2, and y the old
	// x, -1 to 1. The checks allow a small error because the rotation is computed in floats.
	pCollision->CollideGetAABB(&mins, &maxs, pBox, Vector(0, 0, 0), QAngle(0, 90, 0));
	EXPECT_NEAR(mins.x, -2.0f, 1e-5f);
	EXPECT_NEAR(maxs.y, 1.0f, 1e-5f);
	EXPECT_NEAR(maxs.z, 3.0f, 1e-5f);

	// A null model gives a box of no size at the origin passed in.
	pCollision->CollideGetAABB(&mins, &maxs, nullptr, Vector(4, 5, 6), QAngle(0, 0, 0));
	EXPECT_EQ(mins, Vector(4, 5, 6));
	EXPECT_EQ(maxs, Vector(4, 5, 6));
	pCollision->DestroyCollide(pBox);
}

TEST(PhysicsSurfacePropsTest, TheDefaultSurfaceAnswersByNameAndForUnknownIndices)
{
	IQPhysicsSurfaceProps *pProps = Physics<IQPhysicsSurfaceProps>(QPHYSICSSURFACEPROPS_INTERFACE_VERSION);
	// Other suites of this process may have handed the table surface files.
	ASSERT_GE(pProps->SurfacePropCount(), 1);
	// The lookup ignores case: the stored name is "default".
	EXPECT_EQ(pProps->GetSurfaceIndex("Default"), 0);
	EXPECT_EQ(pProps->GetSurfaceIndex("metal"), -1);
	EXPECT_STREQ(pProps->GetPropName(0), "default");
	// The count is one past the last index, so it has no name.
	EXPECT_EQ(pProps->GetPropName(pProps->SurfacePropCount()), nullptr);

	// The starting values differ from the expected ones, so an output that is left unwritten fails
	// its check; thickness starts at -1 because 0 is the right answer.
	float density = 0, thickness = -1, friction = 0, elasticity = 0;
	pProps->GetPhysicsProperties(0, &density, &thickness, &friction, &elasticity);
	EXPECT_EQ(density, 2000.0f);
	EXPECT_EQ(thickness, 0.0f);
	EXPECT_EQ(friction, 0.8f);
	EXPECT_EQ(elasticity, 0.25f);
	float other = 0;
	// An index without a surface gets the default surface's values, and outputs that are not
	// wanted may be null.
	pProps->GetPhysicsProperties(57, &other, nullptr, nullptr, nullptr);
	EXPECT_EQ(other, density);
}
} // namespace
