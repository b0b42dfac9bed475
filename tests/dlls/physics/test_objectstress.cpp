// Object stress: an object without contacts, and one squeezed between the
// floor and a load that moves by physics, in kilograms of weight.
#include "physicsmotionfixture.h"

#include "dlls/physics/impact/physicsstress.h"
#include "dlls/physics/physbox.h"
#include "support/fakephysicsobject.h"

#include <memory>

namespace
{
// Supplies free-standing bodies for the stress tests. They are handed to CalculateObjectStress
// with contacts added by hand, so no simulation step has to produce the forces.
class ObjectStressTest : public PhysicsMotionTest
{
protected:
	// The hull is 16 units on a side with its base at the origin, so bodies placed 16 apart in z
	// share a face. The tests use that to stack floor, object and load.
	std::unique_ptr<CFakePhysicsObject> Object(float mass, bool isStatic, const Vector &origin = Vector(0, 0, 0))
	{
		physobjectdesc_t params{mass};
		return std::make_unique<CFakePhysicsObject>(Vector(-8, -8, 0), Vector(8, 8, 16), origin, QAngle(0, 0, 0),
													&params, isStatic);
	}
};

struct unloadedcase_t
{
	bool isStatic;
	bool moveable;
	// Expected return value in kilograms: zero for a movable or a static object, the full 40 for
	// one that could move but has its motion switched off.
	float total;
};

class UnloadedStressTest : public ObjectStressTest, public ::testing::WithParamInterface<unloadedcase_t>
{
};
} // namespace

TEST_P(UnloadedStressTest, AnObjectWithoutContactsCarriesOnlyItsOwnMassWhenHeldInPlace)
{
	const unloadedcase_t &c = GetParam();
	auto pObject = Object(40.0f, c.isStatic);
	pObject->EnableMotion(c.moveable);
	physobjectstress_t stress;
	// Seeded with a value no case expects, so the later zero shows that the call wrote the field.
	stress.receivedStress = -1.0f;
	EXPECT_FLOAT_EQ(CalculateObjectStress(pObject.get(), nullptr, &stress), c.total);
	EXPECT_FLOAT_EQ(stress.exertedStress, 0.0f);
	EXPECT_FLOAT_EQ(stress.receivedStress, 0.0f);
	EXPECT_FALSE(stress.hasNonStaticStress);
}

INSTANTIATE_TEST_SUITE_P(Objects, UnloadedStressTest,
						 ::testing::Values(unloadedcase_t{false, true, 0.0f}, unloadedcase_t{false, false, 40.0f},
										   unloadedcase_t{true, false, 0.0f}));

TEST_F(ObjectStressTest, ALoadOnAnObjectOnTheFloorIsReceivedStressFromAnotherEntity)
{
	CPhysBox *pOwnEntity = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	CPhysBox *pLoadEntity = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "0 0 200"}});
	auto pObject = Object(1.0f, false);
	auto pFloor = Object(1.0f, true, Vector(0, 0, -16));
	auto pLoad = Object(1.0f, false, Vector(0, 0, 16));
	pLoad->SetGameData(static_cast<CBaseEntity *>(pLoadEntity));
	// The floor pushes up and the load down, each with the weight of 10 kg.
	const float weight = 10.0f * GRAVITY;
	// Normal times force gives +10 kg from below and -10 kg from above. They cancel as a net push
	// but add up to 20 kg of contact load.
	pObject->AddContact({pFloor.get(), Vector(0, 0, 0), Vector(0, 0, 1), weight});
	pObject->AddContact({pLoad.get(), Vector(0, 0, 16), Vector(0, 0, -1), weight});

	physobjectstress_t stress;
	const float total = CalculateObjectStress(pObject.get(), pOwnEntity, &stress);
	EXPECT_FLOAT_EQ(stress.receivedStress, 10.0f);
	EXPECT_FLOAT_EQ(stress.exertedStress, 0.0f);
	EXPECT_TRUE(stress.hasNonStaticStress);
	// 20 kg of contact load on a 1 kg movable object: 1 + (20 - 1) x 0.5.
	EXPECT_FLOAT_EQ(total, 10.5f);

	// The contacts and forces stay the same. Changing the flags on the load alone moves its 10 kg
	// from received to exerted stress.
	pLoad->SetGameFlags(0x4);
	CalculateObjectStress(pObject.get(), pOwnEntity, &stress);
	EXPECT_FLOAT_EQ(stress.receivedStress, 0.0f) << "a load the player holds does not count";
	EXPECT_FLOAT_EQ(stress.exertedStress, 10.0f);
}
