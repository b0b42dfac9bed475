// A body floating in a fluid comes to rest at the surface and falls asleep
// like any resting body: the fluid's steady push does not keep it awake.
#include "qphysicsscene.h"

#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicskeys.h"

namespace
{
struct FloatingRestCase
{
	const char *pszName;
	float mass;
	float dropHeight;
};
} // namespace

class QPhysicsFloatingRestTest : public CQPhysicsScene
{
};

TEST_F(QPhysicsFloatingRestTest, AFloatingBodyComesToRestAndSleeps)
{
	const FloatingRestCase cases[] = {
		{"a light crate dropped in", 10.0f, 32.0f},
		{"a heavier crate set on the water", 40.0f, 0.0f},
	};
	for (const FloatingRestCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		physobjectdesc_t volume;
		volume.enableCollisions = false;
		IPhysicsObject *pWater = pEnvironment->CreatePolyObject(Box(Vector(-256, -256, -256), Vector(256, 256, 0)),
																Vector(0, 0, 0), QAngle(0, 0, 0), &volume, true);
		physfluidparams_t fluid;
		ASSERT_NE(pEnvironment->CreateFluidController(pWater, fluid), nullptr);
		IPhysicsObject *pCrate = Cube(pEnvironment, 16, Vector(0, 0, test.dropHeight), QAngle(0, 0, 0), 0, test.mass);
		pCrate->SetCallbackFlags(pCrate->GetCallbackFlags() | PHYSCALLBACKFLAG_FLOATS);
		int tick = 0;
		for (; tick < 2000 && !pCrate->IsAsleep(); ++tick)
			pEnvironment->Simulate(TICK);
		EXPECT_TRUE(pCrate->IsAsleep()) << "still awake after " << tick << " ticks";
		EXPECT_GT(Origin(pCrate).z, -16.0f) << "it floats, not sinks";
	}
}
