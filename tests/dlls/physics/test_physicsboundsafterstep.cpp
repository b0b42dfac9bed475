// After each physics step the entities whose bodies moved have their
// surrounding box marked stale when physics may change it, so that the spatial
// partition holds them where their bodies went: a trace in the same tick finds
// them there. The entity here keeps its origin while its body falls (as a
// body of several parts keeps the origin of one of them).
#include "physicshookfixture.h"

#include "dlls/entities/util/traces.h"
#include "game_shared/contentsmasks.h"
#include "ostrum1/mathlib/boxtrace.h"

#include <gtest/gtest.h>

namespace
{
constexpr float BOUNDS_TEST_HALF = 4.0f;

// An entity of its own collision test whose box is its falling body's.
class CFallingBodyWitness : public CBaseEntity
{
public:
	CLASS_ALIASES(CFallingBodyWitness, CBaseEntity);
	void Spawn() override
	{
		CBaseEntity::Spawn();
		SetSolid(SOLIDTYPE_CUSTOM);
		const Vector half(BOUNDS_TEST_HALF, BOUNDS_TEST_HALF, BOUNDS_TEST_HALF);
		CollisionProp()->SetCollisionBounds(-half, half);
		CollisionProp()->SetSurroundingBoundsType(SURROUND_ENTITY_COMPUTED);
	}
	void ComputeCustomSurroundingBox(Vector *pMins, Vector *pMaxs) override
	{
		const Vector centre = BodyCentre();
		*pMins = centre - Vector(BOUNDS_TEST_HALF, BOUNDS_TEST_HALF, BOUNDS_TEST_HALF);
		*pMaxs = centre + Vector(BOUNDS_TEST_HALF, BOUNDS_TEST_HALF, BOUNDS_TEST_HALF);
	}
	bool TestCollision(const raydesc_t &ray, unsigned int, traceresult_t &trace) override
	{
		Vector mins, maxs;
		ComputeCustomSurroundingBox(&mins, &maxs);
		return IntersectRayDescWithBox(ray, mins, maxs, 0.0f, trace);
	}
	Vector BodyCentre() const
	{
		Vector centre = GetAbsOrigin();
		if (const IPhysicsObject *pBody = GetPhysicsObject())
			pBody->GetPosition(&centre, nullptr);
		return centre;
	}
};
} // namespace

ENTITY_FACTORY(test_falling_body_witness, CFallingBodyWitness);

class PhysicsBoundsAfterStepTest : public PhysicsHookTest
{
};

TEST_F(PhysicsBoundsAfterStepTest, ATraceFindsAMovedBodysEntityWhereTheBodyWentInTheSameTick)
{
	PhysicsGameSystem().LevelInitPostEntity();
	auto *pWitness = static_cast<CFallingBodyWitness *>(Create("test_falling_body_witness"));
	ASSERT_NE(pWitness, nullptr);
	pWitness->Spawn();
	pWitness->SetAbsOrigin(Vector(0, 0, -600));
	const Vector half(BOUNDS_TEST_HALF, BOUNDS_TEST_HALF, BOUNDS_TEST_HALF);
	IPhysicsObject *pBody = PhysModelCreateBox(pWitness, -half, half, Vector(0, 0, -600), false);
	ASSERT_NE(pBody, nullptr);
	pWitness->SetPhysicsObject(pBody);
	pBody->Wake();
	traceresult_t trace;
	UTIL_TraceLine(Vector(0, 0, -500), Vector(0, 0, -700), MASK_MOVE_SOLID, nullptr, 0, &trace);
	ASSERT_EQ(trace.m_pEntity, pWitness) << "found where it starts";

	for (int tick = 1; tick <= 30; ++tick)
	{
		RunFrame();
		// Down from just above the body: clear of where it started once it has
		// fallen a little way.
		const Vector centre = pWitness->BodyCentre();
		UTIL_TraceLine(centre + Vector(0, 0, BOUNDS_TEST_HALF + 2), centre - Vector(0, 0, 20), MASK_MOVE_SOLID, nullptr, 0,
					   &trace);
		EXPECT_EQ(trace.m_pEntity, pWitness) << "tick " << tick << ", body at " << centre.z;
		EXPECT_NEAR(trace.m_vecEndPos.z, centre.z + BOUNDS_TEST_HALF, 0.1f) << "tick " << tick;
	}
	EXPECT_LT(pWitness->BodyCentre().z, -600.0f - 50.0f) << "the body fell well away from the origin";
}
