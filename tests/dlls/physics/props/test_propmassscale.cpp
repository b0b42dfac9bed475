// A level's mass scale on the bodies of physics props, physics boxes and
// magnets: whatever the scale, the mass stays a finite number between the
// lightest body the physics library makes and the heaviest its save takes.
#include "physicspropfixture.h"

#include "dlls/physics/props/propmassscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
class PropMassScaleTest : public PhysicsPropTest
{
protected:
	void SetUp() override
	{
		PhysicsPropTest::SetUp();
		physenv->SetGravity(Vector(0, 0, 0));
		WriteBoxModel("weight.mdl", Vector(8, 8, 8), 20.0f, "prop_data { health 0 }");
	}
	// The mass of the body of an entity of the class and model, given the mass
	// scale (none when null); the entity goes again.
	float SpawnedMass(const char *pszClass, const char *pszModel, const char *pszScale)
	{
		CBaseEntity *pEntity = CreateEntityByName(pszClass);
		EXPECT_NE(pEntity, nullptr) << pszClass;
		if (!pEntity)
			return -1.0f;
		pEntity->KeyValue("model", pszModel);
		pEntity->KeyValue("origin", "0 0 100");
		if (pszScale)
			pEntity->KeyValue("massscale", pszScale);
		DispatchSpawn(pEntity);
		IPhysicsObject *pBody = pEntity->GetPhysicsObject();
		EXPECT_NE(pBody, nullptr) << pszClass;
		const float mass = pBody ? pBody->GetMass() : -1.0f;
		UTIL_Remove(pEntity);
		gEntList.CleanupDeleteList();
		return mass;
	}
};
} // namespace

TEST(PropScaledMass, TheScaledMassStaysWithinTheBoundsAndAnUnscaledOneIsLeft)
{
	constexpr float INF = std::numeric_limits<float>::infinity();
	constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
	struct MassCase
	{
		float m_flMass;
		float m_flScale;
		float m_flExpected;
	};
	const MassCase cases[] = {
		{20.0f, 0.5f, 10.0f},
		{20.0f, 1e38f, PROP_SCALED_MASS_MAX},
		{20.0f, INF, PROP_SCALED_MASS_MAX},
		{20.0f, NOT_A_NUMBER, 20.0f},
		{20.0f, -2.0f, 20.0f},
		{20.0f, 0.0f, 20.0f},
		{0.001f, 0.001f, PROP_SCALED_MASS_MIN},
		{0.0f, INF, 0.0f},
		{0.0f, 5.0f, 0.0f},
	};
	for (const MassCase &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.m_flMass) + " x " + std::to_string(c.m_flScale));
		EXPECT_FLOAT_EQ(PropScaledMass(c.m_flMass, c.m_flScale), c.m_flExpected);
	}
}

TEST_F(PropMassScaleTest, AnyScaleGivesAFiniteMassWithinWhatBodiesAndSavesTake)
{
	struct ClassCase
	{
		const char *m_pszClass;
		const char *m_pszModel;
	};
	const ClassCase classes[] = {
		{"prop_physics", "models/weight.mdl"}, {"func_physbox", "*1"}, {"phys_magnet", "*1"}};
	struct ScaleCase
	{
		const char *m_pszScale;
		// The expected mass: the unscaled one times this, or the heaviest when 0.
		float m_flFactor;
	};
	const ScaleCase scales[] = {{"1e38", 0.0f}, {"1e999", 0.0f}, {"nan", 1.0f}, {"-1e999", 1.0f}, {"0.5", 0.5f}};
	for (const ClassCase &k : classes)
	{
		const float unscaled = SpawnedMass(k.m_pszClass, k.m_pszModel, nullptr);
		ASSERT_GT(unscaled, 2.0f) << k.m_pszClass;
		for (const ScaleCase &c : scales)
		{
			SCOPED_TRACE(std::string(k.m_pszClass) + " massscale " + c.m_pszScale);
			const float mass = SpawnedMass(k.m_pszClass, k.m_pszModel, c.m_pszScale);
			EXPECT_TRUE(std::isfinite(mass)) << mass;
			EXPECT_GE(mass, PROP_SCALED_MASS_MIN);
			EXPECT_LE(mass, PROP_SCALED_MASS_MAX);
			const float expected = c.m_flFactor > 0.0f ? unscaled * c.m_flFactor : PROP_SCALED_MASS_MAX;
			EXPECT_NEAR(mass, expected, expected * 1e-4f);
		}
	}
}
