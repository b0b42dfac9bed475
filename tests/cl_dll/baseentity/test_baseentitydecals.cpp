// Decals on client entities and their model-render instances: brush models
// through the engine's effects, studio models through the host's model
// renderer, and the hand-over of an instance to another entity.
#include "baseentityfixture.h"

#include "engine/services/enginemodel.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <vector>

namespace
{
using namespace baseentitytest;

// Rays clipped against an entity meet a wall facing -x at m_flWallX, or miss
// it; each clip is kept.
class CWallTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	// Starts from a miss, with fraction 1 and the end at the ray's own end, and replaces it with
	// the wall only if the ray can meet it.
	void ClipRayToEntity(const raydesc_t &ray, unsigned int mask, IHandleEntity *pEntity,
						 traceresult_t *pTrace) override
	{
		m_Rays.push_back(ray);
		m_nMask = mask;
		*pTrace = traceresult_t();
		pTrace->m_flFraction = 1.0f;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta;
		// The wall faces -x, so only a ray going towards +x can hit it. This also keeps a zero x
		// out of the division below.
		if (!m_bHits || ray.m_vecDelta.x <= 0.0f)
			return;
		// For a wall at 43 and a ray from 0 with a delta of 44, the fraction is 43 / 44 = 0.977
		// and the end lies at x = 43.
		pTrace->m_flFraction = (m_flWallX - ray.m_vecStart.x) / ray.m_vecDelta.x;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
		pTrace->m_Plane.m_vecNormal = Vector(-1, 0, 0);
		// The static_cast steps from the handle interface to the entity that holds it, which may
		// shift the address; the reinterpret_cast then only changes the type to the one the record
		// declares.
		pTrace->m_pEntity = reinterpret_cast<decltype(pTrace->m_pEntity)>(static_cast<C_BaseEntity *>(pEntity));
		pTrace->m_bStartSolid = m_bStartSolid;
	}
	void TraceRay(const raydesc_t &, unsigned int, ITraceFilter *, traceresult_t *) override {}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	bool m_bHits = true;
	bool m_bStartSolid = false;
	float m_flWallX = 50.0f;
	unsigned int m_nMask = 0;
	std::vector<raydesc_t> m_Rays;
};

// The decals shot at brush models.
class CDecalEffects final : public IQEngineEffects
{
public:
	struct Shot
	{
		int decal;
		int entity;
		Vector origin;
		Vector position;
	};
	// Hands out the one member light, so a caller that fills it in has something to write to.
	DynamicLight_t *AllocDynamicLight(int, const Vector &, float, float) override { return &m_Light; }
	void ClearDynamicLights() override {}
	void DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *, const Vector &modelOrigin, const QAngle &,
					const Vector &position, const Vector *, int) override
	{
		m_Shots.push_back({nDecalIndex, nEntityIndex, modelOrigin, position});
	}
	void PlayerDecalShoot(IQMaterial *, int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &,
						  const Vector *, int, const unsigned char[4]) override
	{
	}
	DynamicLight_t m_Light;
	std::vector<Shot> m_Shots;
};

class BaseEntityDecalTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineTrace = &m_Trace;
		g_pEngineEffects = &m_Effects;
		g_pModelRender = &EngineModel();
		// The renderer is shared between tests, so instances are counted against this starting
		// number and not against zero.
		m_nInstancesBefore = EngineModel().InstanceCount();
	}
	void TearDown() override
	{
		// The entities must go while the services are still set, because releasing one gives its
		// model instance back through g_pModelRender. The count below then has to be at its
		// starting value again.
		ClientEntityList().Release();
		EXPECT_EQ(EngineModel().InstanceCount(), m_nInstancesBefore) << "an entity's instance outlived it";
		// The variable is global and one test turns it off; setting it here restores it even when
		// an assertion ends that test early.
		DecalsOnModels().SetValue(1);
		g_pModelRender = nullptr;
		g_pEngineEffects = nullptr;
		g_pEngineTrace = nullptr;
		BaseEntityTest::TearDown();
	}
	static ConVar &DecalsOnModels()
	{
		return *static_cast<ConVar *>(ConCommandBase::FindCommand("r_drawmodeldecals"));
	}
	// Makes the entity in the given slot. A slot can be used again only after the entity in it was
	// released.
	C_BaseEntity *Modelled(int index, int model, const Vector &origin = Vector(0, 0, 0))
	{
		C_BaseEntity *pEntity = Networked(index);
		pEntity->SetModelIndex(model);
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
	// A decal aimed from the origin 40 units along +x, centred at 40, 0, 0.
	traceresult_t Shoot(C_BaseEntity *pEntity, bool doTrace, int decal = 7)
	{
		traceresult_t trace{};
		// Neither a hit at the start nor a miss, so a fraction of 1 afterwards shows that AddDecal
		// wrote it.
		trace.m_flFraction = 0.5f;
		pEntity->AddDecal(Vector(0, 0, 0), Vector(40, 0, 0), Vector(40, 0, 0), 0, decal, doTrace, trace, 2);
		return trace;
	}

	CWallTrace m_Trace;
	CDecalEffects m_Effects;
	int m_nInstancesBefore = 0;
};

TEST_F(BaseEntityDecalTest, BrushModelDecalsAreShotThroughTheEffectsWhereTheStretchedRayHits)
{
	C_BaseEntity *pEntity = Modelled(5, kWorldModel, Vector(8, 0, 0));

	m_Trace.m_flWallX = 43.0f; // beyond the aimed end, within its stretch by 1.1
	Shoot(pEntity, true);
	ASSERT_EQ(m_Trace.m_Rays.size(), 1u);
	// The aimed 40 units are stretched by 1.1 to 44, which is just enough to reach the wall at 43.
	EXPECT_FLOAT_EQ(m_Trace.m_Rays[0].m_vecDelta.x, 44.0f);
	EXPECT_EQ(m_Trace.m_nMask, 0x46004003u);
	ASSERT_EQ(m_Effects.m_Shots.size(), 1u);
	EXPECT_EQ(m_Effects.m_Shots[0].decal, 7);
	EXPECT_EQ(m_Effects.m_Shots[0].entity, 5);
	EXPECT_EQ(m_Effects.m_Shots[0].origin, Vector(8, 0, 0));
	// The trace only decides whether there is a decal. It is placed at the aimed centre, x = 40,
	// and not at the wall's 43.
	EXPECT_EQ(m_Effects.m_Shots[0].position, Vector(40, 0, 0));

	m_Trace.m_bHits = false;
	Shoot(pEntity, true);
	EXPECT_EQ(m_Effects.m_Shots.size(), 1u) << "a ray that misses the entity leaves no decal";

	// The wall is still set to miss, so this second shot shows that no trace was consulted.
	Shoot(pEntity, false);
	EXPECT_EQ(m_Effects.m_Shots.size(), 2u) << "untraced decals are shot as aimed";
	EXPECT_EQ(EngineModel().InstanceCount(), m_nInstancesBefore) << "brush models take no model instance";
}

TEST_F(BaseEntityDecalTest, StudioModelDecalsGoOntoTheEntitysInstance)
{
	C_BaseEntity *pEntity = Modelled(5, kStudioModel);
	// An instance is made on demand, so setting a studio model alone does not create one.
	EXPECT_EQ(pEntity->GetModelInstance(), MODEL_INSTANCE_INVALID);

	Shoot(pEntity, false);
	const ModelInstanceHandle_t hInstance = pEntity->GetModelInstance();
	ASSERT_NE(hInstance, MODEL_INSTANCE_INVALID);
	EXPECT_EQ(EngineModel().InstanceOwner(hInstance), pEntity);
	// Asserted, since front() below needs at least one decal.
	ASSERT_EQ(EngineModel().InstanceDecals(hInstance).size(), 1u);
	const CEngineModel::ModelDecal_t &decal = EngineModel().InstanceDecals(hInstance).front();
	EXPECT_EQ(decal.m_nDecalIndex, 7);
	// The ray is stretched from 40 to 44 for studio models too, even when it is not traced.
	EXPECT_FLOAT_EQ(decal.m_vecRayEnd.x, 44.0f);
	// Without a trace no surface is known, so the decal cannot be limited to one.
	EXPECT_FALSE(decal.m_bNoPokeThru);
	EXPECT_TRUE(m_Effects.m_Shots.empty());

	Shoot(pEntity, true, 8);
	EXPECT_EQ(pEntity->GetModelInstance(), hInstance) << "the instance is made once";
	EXPECT_EQ(EngineModel().InstanceDecals(hInstance).size(), 2u);

	// Only the decals go: the instance keeps its handle, which is still good for the lookup below.
	pEntity->RemoveAllDecals();
	EXPECT_TRUE(EngineModel().InstanceDecals(hInstance).empty());
}

TEST_F(BaseEntityDecalTest, PhysicsModelsTakeTheDecalOnTheSurfaceHitOnly)
{
	// The decal is kept to the surface only for a physics solid whose trace began outside it. A
	// start inside the solid, or a box solid, leaves the ordinary projection.
	struct Case
	{
		SolidType_t solid;
		bool startSolid;
		bool noPokeThru;
	};
	for (const Case &c : {Case{SOLIDTYPE_PHYSICS, false, true}, Case{SOLIDTYPE_PHYSICS, true, false},
						  Case{SOLIDTYPE_BOX, false, false}})
	{
		// A new entity for each case, so its instance holds just the one decal that the size check
		// expects.
		C_BaseEntity *pEntity = Modelled(5, kStudioModel);
		pEntity->CollisionProp()->SetSolid(c.solid);
		m_Trace.m_bStartSolid = c.startSolid;
		Shoot(pEntity, true);
		ASSERT_EQ(EngineModel().InstanceDecals(pEntity->GetModelInstance()).size(), 1u);
		const CEngineModel::ModelDecal_t &decal = EngineModel().InstanceDecals(pEntity->GetModelInstance()).front();
		EXPECT_EQ(decal.m_bNoPokeThru, c.noPokeThru) << c.solid << " " << c.startSolid;
		if (c.noPokeThru)
		{
			// The ray is replaced by a short one at the hit: it starts at the wall, x = 50, and
			// ends at 50 - (-1) = 51.
			EXPECT_EQ(decal.m_vecRayStart, Vector(50, 0, 0));
			EXPECT_EQ(decal.m_vecRayEnd, Vector(51, 0, 0)) << "one unit into the surface, against its normal";
		}
		ClientEntityList().Release();
	}
}

TEST_F(BaseEntityDecalTest, ModelDecalsOffAndOtherModelsTakeNone)
{
	// Stays off for the rest of the test, so the sprite and the brush model below are tried with
	// it off as well; TearDown turns it on again.
	DecalsOnModels().SetValue(0);
	C_BaseEntity *pStudio = Modelled(5, kStudioModel);
	Shoot(pStudio, true);
	// The setting is looked at before an instance is made, so a refused decal costs none.
	EXPECT_EQ(pStudio->GetModelInstance(), MODEL_INSTANCE_INVALID);

	C_BaseEntity *pSprite = Modelled(6, kSpriteModel);
	// Shoot starts the fraction at 0.5, so the 1 was written by AddDecal.
	EXPECT_EQ(Shoot(pSprite, true).m_flFraction, 1.0f) << "a sprite reports the decal ray as unobstructed";
	EXPECT_TRUE(m_Effects.m_Shots.empty());

	C_BaseEntity *pBrush = Modelled(7, kWorldModel);
	// Removing decals must not create an instance just to empty it.
	pBrush->RemoveAllDecals();
	EXPECT_EQ(pBrush->GetModelInstance(), MODEL_INSTANCE_INVALID) << "only studio models have decal instances";
}

TEST_F(BaseEntityDecalTest, SnatchingHandsTheInstanceWithItsDecalsOn)
{
	C_BaseEntity *pCharacter = Modelled(5, kStudioModel);
	C_BaseEntity *pRagdoll = Modelled(6, kStudioModel);
	Shoot(pCharacter, false);
	const ModelInstanceHandle_t hCharacters = pCharacter->GetModelInstance();
	// The ragdoll gets its own instance first, so that the hand-over has one to replace.
	const ModelInstanceHandle_t hRagdolls = pRagdoll->CreateModelInstance();

	// The instance goes from the entity called on to the argument: the character gives and the
	// ragdoll receives.
	pCharacter->SnatchModelInstance(pRagdoll);
	EXPECT_EQ(pCharacter->GetModelInstance(), MODEL_INSTANCE_INVALID);
	EXPECT_EQ(pRagdoll->GetModelInstance(), hCharacters);
	EXPECT_EQ(EngineModel().InstanceOwner(hCharacters), pRagdoll);
	EXPECT_EQ(EngineModel().InstanceDecals(hCharacters).size(), 1u);
	// With equal handles the next check would look at the instance handed over and not at the one
	// replaced.
	ASSERT_NE(hRagdolls, hCharacters);
	EXPECT_EQ(EngineModel().InstanceOwner(hRagdolls), nullptr) << "the ragdoll's own instance is freed";

	// The character has nothing left to give, and the ragdoll must not lose its instance to an
	// invalid handle.
	pCharacter->SnatchModelInstance(pRagdoll);
	EXPECT_EQ(pRagdoll->GetModelInstance(), hCharacters) << "without an instance there is nothing to hand on";
	// Handing on to itself must change nothing; freeing the receiver's old instance first would
	// destroy the very one being moved.
	pRagdoll->SnatchModelInstance(pRagdoll);
	EXPECT_EQ(pRagdoll->GetModelInstance(), hCharacters);
}
} // namespace
