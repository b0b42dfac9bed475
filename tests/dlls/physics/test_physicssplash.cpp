// Splashes: the size of an object's splash picks no effect, a ripple or a
// splash; a ragdoll's part makes none; a wide object makes several.
#include "game_shared/physics/physicsgameflags.h"
#include "physicsmotionfixture.h"

#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/impact/physicssplash.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/iqphysicscollision.h"
#include "dlls/entities/tempentcapture.h"
#include "interfaces/iqphysicscontrollers.h"

namespace
{
// A fluid whose surface is the plane z = 0.
class CSplashTestFluid final : public IPhysicsFluidController
{
public:
	IPhysicsObject *GetFluidObject() const override { return nullptr; }
	void GetSurfacePlane(Vector *pNormal, float *pDistance) const override
	{
		*pNormal = Vector(0, 0, 1);
		*pDistance = 0.0f;
	}
	float GetDensity() const override { return 1000.0f; }
	void *GetGameData() const override { return nullptr; }
};

struct splashcase_t
{
	float mass;
	float speed;
	const char *pszEffect;
};

class PhysicsSplashTest : public PhysicsMotionTest, public ::testing::WithParamInterface<splashcase_t>
{
protected:
	// The temporary entities and named effects the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		m_pEntity = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
		ClearDispatchedEffects();
	}
	void TearDown() override
	{
		ClearDispatchedEffects();
		PhysicsMotionTest::TearDown();
	}
	// A cube falling into the fluid at the speed: its footprint is 8 by 8.
	IPhysicsObject *FallingCube(float mass, float speed, float halfSize = 4.0f)
	{
		IPhysicsObject *pBody = LooseBody(Vector(0, 0, 0), mass, halfSize);
		Push(pBody, Vector(0, 0, -speed));
		return pBody;
	}

	CSplashTestFluid m_Fluid;
	CPhysBox *m_pEntity = nullptr;
};
} // namespace

TEST_P(PhysicsSplashTest, TheSplashSizePicksTheEffect)
{
	const splashcase_t &c = GetParam();
	PhysicsSplash(&m_Fluid, FallingCube(c.mass, c.speed), m_pEntity);
	if (!c.pszEffect)
	{
		EXPECT_TRUE(DispatchedEffects().empty());
		return;
	}
	ASSERT_EQ(DispatchedEffects().size(), 1u);
	const dispatchedeffect_t &effect = DispatchedEffects()[0];
	EXPECT_EQ(effect.m_strName, c.pszEffect);
	ExpectVectorNear(effect.m_data.m_vOrigin, Vector(0, 0, 0), "centre");
	ExpectVectorNear(effect.m_data.m_vNormal, Vector(0, 0, 1), "normal");
}

// Size = mass x speed^2 x 4 x 4 x 4e-9: 0.064, 0.256 and 0.576; leaving the
// fluid as fast splashes alike.
INSTANTIATE_TEST_SUITE_P(Sizes, PhysicsSplashTest,
						 ::testing::Values(splashcase_t{100.0f, 100.0f, nullptr},
										   splashcase_t{100.0f, 200.0f, "waterripple"},
										   splashcase_t{100.0f, 300.0f, "watersplash"},
										   splashcase_t{100.0f, -300.0f, "watersplash"}));

TEST_F(PhysicsSplashTest, ATurnedBallSplashesByItsOwnWidthNotItsBoxs)
{
	// Radius 4 whichever way it turns: 100 x 216.5^2 x 4 x 4 x 4e-9 = 0.3, a ripple.
	// The box around it, turned 45 degrees, is 1.41 times wider: a splash.
	CPhysCollide *pBall = physcollision->SphereToCollide(4.0f);
	physobjectdesc_t params;
	params.mass = 100.0f;
	IPhysicsObject *pBody = physenv->CreatePolyObject(pBall, Vector(0, 0, 0), QAngle(0, 0, 45), &params, false);
	physcollision->DestroyCollide(pBall);
	Push(pBody, Vector(0, 0, -216.5f));
	PhysicsSplash(&m_Fluid, pBody, m_pEntity);
	ASSERT_EQ(DispatchedEffects().size(), 1u);
	EXPECT_EQ(DispatchedEffects()[0].m_strName, "waterripple");
	physenv->DestroyObject(pBody);
}

TEST_F(PhysicsSplashTest, ARagdollsPartMakesNoSplash)
{
	IPhysicsObject *pBody = FallingCube(100.0f, 300.0f);
	pBody->SetGameFlags(PHYSGAME_RAGDOLL_PART);
	PhysicsSplash(&m_Fluid, pBody, m_pEntity);
	EXPECT_TRUE(DispatchedEffects().empty());
}

TEST_F(PhysicsSplashTest, AWideObjectSplashesAtItsCornersToo)
{
	// A footprint of 48 by 48: 24 x 24 = 576 is above 500.
	PhysicsSplash(&m_Fluid, FallingCube(10.0f, 300.0f, 24.0f), m_pEntity);
	const auto &effects = DispatchedEffects();
	ASSERT_GE(effects.size(), 2u);
	ASSERT_LE(effects.size(), 5u);
	for (size_t i = 1; i < effects.size(); ++i)
	{
		EXPECT_EQ(effects[i].m_strName, "watersplash");
		EXPECT_NEAR(std::fabs(effects[i].m_data.m_vOrigin.x), 24.0f, 4.0f);
		EXPECT_NEAR(std::fabs(effects[i].m_data.m_vOrigin.y), 24.0f, 4.0f);
	}
}
