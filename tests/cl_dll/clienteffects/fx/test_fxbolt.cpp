// The crossbow bolt's impact: the bolt model sits 8 units back from where it
// hit, turned along its flight, and stays until told in a game of one player
// slot but goes after 30 s with more; the path 128 units back is searched in
// the effects' partition list, entities along it that are no ragdoll are
// passed over and nothing is pinned or sounded; of two ragdolls along it only
// the first is pinned to the world, its crossed bone twice as heavy.
#include "impactsfixture.h"

#include "../../animation/baseanimatingfixture.h"
#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "qphysics/qphysicsfactory.h"

#include "../tempents/recordingtempents.h"
#include "cl_dll/clienteffects/fx/fxbolt.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

namespace fxbolttest
{
using namespace impactstest;
using recordingtempents::CRecordingTempEnts;
using recordingtempents::TempEntCall_t;

// Drives the bolt's impact on two stages, by its effect name and by calling FX_BoltImpact
// directly. This first stage uses plain boxes and looks at the bolt model and at how the walk
// passes over what it cannot pin. BoltPinTest adds a physics environment, real client ragdolls and
// a trace that reports a bone hit, so that a pin shows as a changed mass and one more constraint.
// Both replace what the impact searches with a listed partition and read the bolt model from
// recorded temporary-entity calls.
class FxBoltTest : public ImpactsTest
{
protected:
	// Picks the model spawns out of all recorded calls. The result is a copy, so clearing the
	// record later does not disturb it.
	std::vector<TempEntCall_t> BoltModels() const
	{
		std::vector<TempEntCall_t> models;
		for (const TempEntCall_t &call : m_TempEnts.m_Calls)
		{
			if (call.m_Kind == "SpawnTempModel")
				models.push_back(call);
		}
		return models;
	}

	CRecordingTempEnts m_TempEnts;
};

TEST_F(FxBoltTest, TheBoltModelStaysUntilToldWithOnePlayerSlotAndGoesAfterThirtySecondsWithMore)
{
	struct Case
	{
		int m_nMaxClients;
		float m_flLifetime;
		int m_nFlags;
	};
	// With one slot the lifetime is only 1 s, and it is the flag that keeps the bolt; with more
	// slots there is no flag and the 30 s decide. The step lies between 1 and 2, and 16 shows that
	// the number of slots does not matter beyond that.
	const Case cases[] = {{1, 1.0f, LTE_NEVER_DIE}, {2, 30.0f, 0}, {16, 30.0f, 0}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nMaxClients);
		m_TempEnts.m_Calls.clear();
		m_Globals.m_nMaxClients = c.m_nMaxClients;
		CEffectData data;
		data.m_vOrigin = Vector(100, 0, 50);
		data.m_vNormal = Vector(0, 1, 0);
		DispatchEffectByName("BoltImpact", data);
		const std::vector<TempEntCall_t> models = BoltModels();
		ASSERT_EQ(models.size(), 1u);
		// The flight is along +y, so 8 units back takes y from 0 to -8 and leaves x and z alone.
		EXPECT_EQ(models[0].m_vecOrigin, Vector(100, -8, 50)) << "set back against its flight";
		EXPECT_EQ(models[0].m_vecOther, Vector(0, 0, 0)) << "at rest";
		// Guards the indexing below, where number 1 is the yaw, 3 the lifetime and 4 the flags. A
		// flight along +y is a yaw of 90 degrees.
		ASSERT_EQ(models[0].m_Numbers.size(), 5u);
		EXPECT_FLOAT_EQ(static_cast<float>(models[0].m_Numbers[1]), 90.0f) << "turned along its flight";
		EXPECT_FLOAT_EQ(static_cast<float>(models[0].m_Numbers[3]), c.m_flLifetime);
		EXPECT_EQ(models[0].m_Numbers[4], c.m_nFlags);
	}
}

TEST_F(FxBoltTest, EntitiesAlongThePathThatAreNoRagdollArePassedOverAndNothingIsPinned)
{
	// The path runs from y 0 back to y -128, so boxes at -40 and -80 both lie along it.
	C_BaseEntity *pNear = Box(5, Vector(100, -40, 50));
	C_BaseEntity *pFar = Box(6, Vector(100, -80, 50));
	m_Clip.MakeSolid(pNear);
	m_Clip.MakeSolid(pFar);
	// Nearest first, the same order in which the clipped entities are expected below.
	m_pPartition->m_Listed = {pNear, pFar};
	FX_BoltImpact(Vector(100, 0, 50), Vector(0, 1, 0));
	ASSERT_EQ(m_pPartition->m_RayMasks.size(), 1u);
	EXPECT_EQ(m_pPartition->m_RayMasks[0], 8u) << "the list of what the effects respond to";
	EXPECT_FALSE(m_pPartition->m_bCoarse);
	EXPECT_EQ(m_Clip.m_Clipped, (std::vector<IHandleEntity *>{pNear, pFar})) << "the walk goes on past each";
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty()) << "nothing was skewered";
	EXPECT_EQ(BoltModels().size(), 1u) << "the bolt stays in the wall all the same";
}

// Every ray clipped against an entity crosses its bone 0 halfway.
class CBoneCrossingTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &ray, unsigned int nMask, IHandleEntity *pEntity,
						 traceresult_t *pTrace) override
	{
		m_Clipped.push_back(pEntity);
		m_nMask = nMask;
		// A fraction below 1 makes this a hit, and the end position is kept in step with it: on a
		// ray of 128 units it lies 64 units along.
		pTrace->m_flFraction = 0.5f;
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * 0.5f;
		// Bone 0 is the one body that kBoltRagdollCollision makes, and the one BoneMass weighs.
		pTrace->m_nPhysicsBone = 0;
	}
	void TraceRay(const raydesc_t &, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		// A fraction of 1 is a miss, so hits can come only from clipping against a single entity.
		pTrace->m_flFraction = 1.0f;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	// The entities in the order they were clipped, which shows where the walk stopped.
	std::vector<IHandleEntity *> m_Clipped;
	unsigned int m_nMask = 0;
};

// One box on the model's root bone, of 20 units of mass.
constexpr const char *kBoltRagdollCollision = "solid { index 0 bone root mass 20 box -8 -8 0 8 8 8 }";

class BoltPinTest : public baseanimatingtest::BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		// The world's solid comes from the same collision text.
		m_AnimModelInfo.m_pszCollisionText = kBoltRagdollCollision;
		// The collision text has to be in place before this call, which builds the world's solid
		// from it.
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetWorldPhysicsObject(), nullptr);
		// The listed partition is built on the one currently installed, so it must be made before
		// the global is pointed at it.
		m_pPartition = std::make_unique<CListedPartition>(*g_pSpatialPartition);
		m_pSavedPartition = g_pSpatialPartition;
		g_pSpatialPartition = m_pPartition.get();
		m_pSavedTrace = g_pEngineTrace;
		g_pEngineTrace = &m_Trace;
	}
	void TearDown() override
	{
		// The globals go back first, so nothing in the rest of the teardown reaches this fixture's
		// trace or partition.
		g_pEngineTrace = m_pSavedTrace;
		g_pSpatialPartition = m_pSavedPartition;
		// The entities and ragdolls go before the environment, since their bodies live in it.
		ClientEntityList().Release();
		ClearRagdollLists();
		ClientPhysicsSystem().DestroyEnvironment();
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		// Disconnecting comes after the collision sets are destroyed, because the line above still
		// needs the collision interface.
		ClientPhysicsSystem().Connect(nullptr);
		BaseAnimatingTest::TearDown();
	}
	// A client ragdoll of the entity of that index, with its one body.
	C_ClientRagdoll *Ragdoll(int index, const Vector &origin)
	{
		// The sequence, render effect and origin are set before the ragdoll is made from the
		// entity. The cast gives null if no client ragdoll came back, so callers must check the
		// result.
		C_BaseAnimating *pEntity = Animated(index);
		pEntity->m_nSequence = baseanimatingtest::kIdle;
		pEntity->m_nRenderFX = kRenderFxRagdoll;
		pEntity->SetAbsOrigin(origin);
		return dynamic_cast<C_ClientRagdoll *>(pEntity->CreateClientRagdoll(true));
	}
	// Requires a ragdoll that has its body; the test asserts that before weighing.
	static float BoneMass(C_BaseAnimating &ragdoll) { return ragdoll.GetRagdoll()->GetElementObject(0)->GetMass(); }

	CBoneCrossingTrace m_Trace;
	std::unique_ptr<CListedPartition> m_pPartition;
	CRecordingTempEnts m_TempEnts;

private:
	ISpatialPartition *m_pSavedPartition = nullptr;
	IEngineTraceClient *m_pSavedTrace = nullptr;
};

TEST_F(BoltPinTest, OnlyTheFirstRagdollAlongThePathIsPinnedItsBoneTwiceAsHeavy)
{
	C_ClientRagdoll *pNear = Ragdoll(1, Vector(100, -40, 40));
	C_ClientRagdoll *pFar = Ragdoll(2, Vector(100, -80, 40));
	ASSERT_NE(pNear, nullptr);
	ASSERT_NE(pFar, nullptr);
	ASSERT_NE(pNear->GetRagdoll(), nullptr) << "the collision text makes a body";
	ASSERT_NE(pFar->GetRagdoll(), nullptr);
	// Read before the impact, which changes the mass in place: a body of 20 units should weigh 40
	// afterwards.
	const float flMass = BoneMass(*pNear);
	IPhysicsEnvironment *pEnvironment = ClientPhysicsSystem().GetEnvironment();
	// Only the increase is compared, so constraints that exist already do not matter.
	const int nConstraints = pEnvironment->GetConstraintCount();
	// The trace would report a hit on either ragdoll, so a walk that went on past the first would
	// show up as a second clipped entity and a heavier far bone.
	m_pPartition->m_Listed = {pNear, pFar};

	FX_BoltImpact(Vector(100, 0, 50), Vector(0, 1, 0));
	EXPECT_EQ(m_Trace.m_Clipped, (std::vector<IHandleEntity *>{pNear})) << "the walk stops at the first";
	EXPECT_EQ(m_Trace.m_nMask, 0x46004003u);
	EXPECT_FLOAT_EQ(BoneMass(*pNear), 2.0f * flMass);
	EXPECT_FLOAT_EQ(BoneMass(*pFar), flMass);
	EXPECT_EQ(pEnvironment->GetConstraintCount(), nConstraints + 1) << "one joint to the world";
	EXPECT_EQ(m_TempEnts.m_Calls.size(), 1u) << "and the bolt in the wall";
}
} // namespace fxbolttest
