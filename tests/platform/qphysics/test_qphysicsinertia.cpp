// Bodies whose inertia is so large that they must not turn (the game gives
// boxes built from bounds an inertia of 1e24): they move, land and slide, but
// their spin stays finite and zero and their angles stay where they were.
#include "qphysicsscene.h"

#include <cmath>

namespace
{
// The value fits in a float but its square, 1e48, does not, so a product of two such inertias
// would already be infinite.
constexpr float INERTIA_TEST_UNTURNABLE = 1.0e24f;

struct UnturnableCase
{
	const char *pszName;
	float mass;
	Vector velocity;
	AngularImpulse spin;
	Vector origin;
};

// False for infinities as well as NaN. It also takes the spin, an AngularImpulse.
bool InertiaTestIsFinite(const Vector &value)
{
	return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}
} // namespace

class QPhysicsInertiaTest : public CQPhysicsScene
{
protected:
	// The yaw of 30 degrees lets the test tell angles that were kept from angles that were reset
	// to zero.
	IPhysicsObject *UnturnableBox(float mass, const Vector &origin)
	{
		physobjectdesc_t params;
		params.mass = mass;
		params.inertia = INERTIA_TEST_UNTURNABLE;
		IPhysicsObject *pObject = m_pEnvironment->CreatePolyObject(Box(Vector(-16, -16, -16), Vector(16, 16, 16)),
																   origin, QAngle(0, 30, 0), &params, false);
		pObject->Wake();
		return pObject;
	}
};

TEST_F(QPhysicsInertiaTest, AHugeInertiaKeepsTheBodyFromTurningWithoutANonFiniteSpin)
{
	const UnturnableCase cases[] = {
		{"falling freely", 10.0f, Vector(0, 0, 0), AngularImpulse(0, 0, 0), Vector(0, 0, 400)},
		{"thrown sideways", 50.0f, Vector(300, 100, 0), AngularImpulse(0, 0, 0), Vector(0, 0, 400)},
		{"landing on an edge", 200.0f, Vector(200, 0, -300), AngularImpulse(0, 0, 0), Vector(0, 0, 40)},
		{"given a spin", 1.0f, Vector(0, 0, 0), AngularImpulse(90, 45, 180), Vector(0, 0, 400)},
		{"light and fast", 0.5f, Vector(-800, 600, -200), AngularImpulse(10, 0, 0), Vector(0, 0, 20)},
	};
	Floor(m_pEnvironment);
	for (const UnturnableCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		IPhysicsObject *pBox = UnturnableBox(test.mass, test.origin);
		pBox->SetVelocity(&test.velocity, &test.spin);
		for (int tick = 0; tick < 60; ++tick)
		{
			m_pEnvironment->Simulate(TICK);
			Vector velocity, origin;
			AngularImpulse spin;
			QAngle angles;
			pBox->GetVelocity(&velocity, &spin);
			pBox->GetPosition(&origin, &angles);
			// A fatal check: once a value is not finite the later ticks would only repeat the
			// failure, so the test ends here, with its remaining cases.
			ASSERT_TRUE(InertiaTestIsFinite(velocity)) << "tick " << tick;
			ASSERT_TRUE(InertiaTestIsFinite(spin)) << "tick " << tick;
			ASSERT_TRUE(InertiaTestIsFinite(origin)) << "tick " << tick;
			// This holds from the first tick, even for the case that was given a spin of (90, 45,
			// 180).
			EXPECT_NEAR(spin.Length(), 0.0f, 1e-3f) << "tick " << tick;
			EXPECT_NEAR(angles.x, 0.0f, 1e-2f);
			EXPECT_NEAR(angles.y, 30.0f, 1e-2f);
			EXPECT_NEAR(angles.z, 0.0f, 1e-2f);
		}
		// The cases share one environment and floor, so a box left behind could be hit by the next
		// one.
		m_pEnvironment->DestroyObject(pBox);
	}
}

// The counterpart to the test above: with the inertia left at its default, at least half of a 90
// degree spin must survive ten ticks. Without it, an engine that stopped all turning would pass.
TEST_F(QPhysicsInertiaTest, AnOrdinaryInertiaStillTurns)
{
	physobjectdesc_t params;
	params.mass = 10.0f;
	IPhysicsObject *pBox = m_pEnvironment->CreatePolyObject(Box(Vector(-16, -16, -16), Vector(16, 16, 16)),
															Vector(0, 0, 400), QAngle(0, 0, 0), &params, false);
	pBox->Wake();
	const AngularImpulse spin(0, 0, 90);
	pBox->SetVelocity(nullptr, &spin);
	Run(m_pEnvironment, 10);
	Vector velocity;
	AngularImpulse after;
	pBox->GetVelocity(&velocity, &after);
	EXPECT_GT(after.z, 45.0f);
}
