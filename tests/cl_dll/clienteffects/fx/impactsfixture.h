// The impact recipes' stage: the spark recipes' stage (a local player, the
// particle pool, random streams the test steers) with the shared emitters of
// a level, the physics surface table holding the test's surfaces, a world
// entity, and stand-ins for what an impact asks of the engine: the static
// props, clipping a ray against one entity, the entities the partition finds
// along a ray, and a ragdoll whose pushes are counted.
#pragma once

#include "sparksfixture.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/particles/particlesingletons.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/ispatialpartition.h"
#include "interfaces/istaticpropmgrclient.h"
#include "qphysics/qphysicsfactory.h"

#include <map>
#include <memory>
#include <vector>

namespace impactstest
{
// The surfaces the tests hit; each "<name>.BulletImpact" sounds when shot.
constexpr const char *kTestSurfaces = R"(
"impact_concrete" { "gamematerial" "C" "bulletimpact" "Concrete.BulletImpact" }
"impact_wood" { "gamematerial" "W" "bulletimpact" "Wood.BulletImpact" }
"impact_dirt" { "gamematerial" "D" "bulletimpact" "Dirt.BulletImpact" }
"impact_metal" { "gamematerial" "M" "bulletimpact" "Metal.BulletImpact" }
"impact_silent" { "gamematerial" "C" }
)";

// Static props that take decals and clips, kept in order.
class CRecordingStaticProps final : public IStaticPropMgrClient
{
public:
	// One call to AddDecalToStaticProp: the prop, the decal and whether the caller wanted a trace
	// back.
	struct Decal
	{
		int m_nProp;
		int m_nDecal;
		bool m_bDoTrace;
	};
	void ComputePropOpacity(const Vector &) override {}
	void AddDecalToStaticProp(const Vector &, const Vector &end, int nStaticPropIndex, int nDecalIndex, bool bDoTrace,
							  traceresult_t &trace) override
	{
		m_Decals.push_back({nStaticPropIndex, nDecalIndex, bDoTrace});
		// Only a caller that asks for a trace gets one; otherwise its trace stays as it was. The
		// end point is the far end of the ray although the fraction says halfway, so a test can
		// recognise it.
		if (bDoTrace)
		{
			trace.m_flFraction = 0.5f;
			trace.m_vecEndPos = end;
		}
	}
	// Notes the prop and reports a hit halfway, but changes nothing else: the positions, plane and
	// surface in the trace remain the caller's.
	void ClipRayToStaticProp(const raydesc_t &, unsigned int, int nStaticPropIndex, traceresult_t &trace) override
	{
		m_Clips.push_back(nStaticPropIndex);
		trace.m_flFraction = 0.5f;
	}
	// Answers with the light and colour the test has set, whatever the prop or the position, and
	// notes which prop was asked for.
	void GetStaticPropSurfaceLight(int nStaticPropIndex, const Vector &, Vector &lighting, Vector &colour) override
	{
		m_LitProps.push_back(nStaticPropIndex);
		lighting = m_vecLight;
		colour = m_vecColour;
	}
	// Gives the props the indices 0 to 3.
	int GetStaticPropCount() const override { return 4; }
	void CastOnStaticProp(ShadowHandle_t, IClientRenderable *) override {}
	void ClearStaticPropShadows(IClientRenderable *) override {}
	void CreatePropPhysicsObjects(IPhysicsEnvironment *, IQPhysicsKeyHandler *, void *) override {}

	std::vector<Decal> m_Decals;
	std::vector<int> m_Clips;
	std::vector<int> m_LitProps;
	// White by default, so a tint multiplied by it keeps its value unless a test sets something
	// darker.
	Vector m_vecLight{1.0f, 1.0f, 1.0f};
	Vector m_vecColour{1.0f, 1.0f, 1.0f};
};

// Rays clipped against an entity hit it halfway when the test listed it;
// traces through the world hit what the test set, or nothing.
class CClippingTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	// An entity that was not made solid leaves the trace untouched, so what the caller had put in
	// it stands as the result.
	void ClipRayToEntity(const raydesc_t &ray, unsigned int, IHandleEntity *pEntity, traceresult_t *pTrace) override
	{
		// Noted before the lookup, so that entities the ray misses are in the list as well.
		m_Clipped.push_back(pEntity);
		const auto hit = m_Solid.find(pEntity);
		if (hit == m_Solid.end())
			return;
		pTrace->m_flFraction = 0.5f;
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * 0.5f;
		// The cast goes through the field's own declared type. HitOn stores its entity in the same
		// way, so both kinds of trace carry a C_BaseEntity pointer.
		pTrace->m_pEntity = reinterpret_cast<decltype(pTrace->m_pEntity)>(hit->second);
	}
	// Starts from the test's prepared answer, then works out both positions from the actual ray. A
	// test sets the fraction, plane or surface, and positions written into the answer are
	// overwritten.
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = m_TraceAnswer;
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	void MakeSolid(C_BaseEntity *pEntity) { m_Solid[pEntity] = pEntity; }

	// The value keeps the pointer as a C_BaseEntity. Converting to the IHandleEntity key may shift
	// the address, so the key could not simply be reinterpreted as the entity.
	std::map<IHandleEntity *, C_BaseEntity *> m_Solid;
	std::vector<IHandleEntity *> m_Clipped;
	// The fraction must start at 1, which means nothing was hit; the 0 of an empty trace would
	// read as a hit at the very start.
	traceresult_t m_TraceAnswer = [] {
		traceresult_t trace{};
		trace.m_flFraction = 1.0f;
		return trace;
	}();
};

// The host's partition, except that a ray finds the listed entities, in order.
class CListedPartition final : public ISpatialPartition
{
public:
	// Keeps a reference and not a copy, so the host's partition has to outlive this object.
	explicit CListedPartition(ISpatialPartition &real) : m_Real(real) {}
	// Handles come from the real partition unchanged, so an entity registered before the swap can
	// be moved or removed through this object, and the other way round.
	SpatialPartitionHandle_t CreateHandle(IHandleEntity *pEntity) override { return m_Real.CreateHandle(pEntity); }
	void DestroyHandle(SpatialPartitionHandle_t handle) override { m_Real.DestroyHandle(handle); }
	void InsertIntoLists(SpatialPartitionHandle_t handle, SpatialPartitionListMask_t mask) override
	{
		m_Real.InsertIntoLists(handle, mask);
	}
	void RemoveFromAllLists(SpatialPartitionHandle_t handle) override { m_Real.RemoveFromAllLists(handle); }
	void ElementMoved(SpatialPartitionHandle_t handle, const Vector &mins, const Vector &maxs) override
	{
		m_Real.ElementMoved(handle, mins, maxs);
	}
	bool HideElement(SpatialPartitionHandle_t handle) override { return m_Real.HideElement(handle); }
	void UnhideElement(SpatialPartitionHandle_t handle, bool wasHidden) override
	{
		m_Real.UnhideElement(handle, wasHidden);
	}
	void InstallQueryCallback(IPartitionQueryCallback *pCallback) override { m_Real.InstallQueryCallback(pCallback); }
	void RemoveQueryCallback(IPartitionQueryCallback *pCallback) override { m_Real.RemoveQueryCallback(pCallback); }
	void EnumerateElementsInBox(SpatialPartitionListMask_t mask, const Vector &mins, const Vector &maxs, bool coarse,
								IPartitionEnumerator *pEnumerator) override
	{
		m_Real.EnumerateElementsInBox(mask, mins, maxs, coarse, pEnumerator);
	}
	void EnumerateElementsInSphere(SpatialPartitionListMask_t mask, const Vector &origin, float radius, bool coarse,
								   IPartitionEnumerator *pEnumerator) override
	{
		m_Real.EnumerateElementsInSphere(mask, origin, radius, coarse, pEnumerator);
	}
	// The ray itself is ignored: each listed entity is offered wherever it stands, so the code
	// under test has to do its own filtering and clipping.
	void EnumerateElementsAlongRay(SpatialPartitionListMask_t mask, const raydesc_t &, bool coarse,
								   IPartitionEnumerator *pEnumerator) override
	{
		// The masks of all ray searches are kept, while the coarse setting is that of the latest
		// search only.
		m_RayMasks.push_back(mask);
		m_bCoarse = coarse;
		for (IHandleEntity *pEntity : m_Listed)
		{
			// Ends early as a real search would, so entities listed after the one that stopped it
			// are not offered.
			if (pEnumerator->EnumElement(pEntity) == ITERATION_STOP)
				return;
		}
	}
	void RenderAllObjectsInTree(float) override {}
	void RenderObjectsInPlayerLeafs(const Vector &, const Vector &, float) override {}
	void RenderObjectsInBox(const Vector &, const Vector &, float) override {}
	void RenderObjectsInSphere(const Vector &, float, float) override {}
	void SuppressLists(SpatialPartitionListMask_t mask, bool bSuppress) override
	{
		m_Real.SuppressLists(mask, bSuppress);
	}
	SpatialPartitionListMask_t GetSuppressedLists() const override { return m_Real.GetSuppressedLists(); }

	std::vector<IHandleEntity *> m_Listed;
	std::vector<SpatialPartitionListMask_t> m_RayMasks;
	// Starts as true, so that false can only come from a ray search that asked for the exact test.
	bool m_bCoarse = true;

private:
	ISpatialPartition &m_Real;
};

// A ragdoll that counts the shots that push it instead of moving its bodies.
class C_CountingRagdoll final : public C_BaseAnimating
{
public:
	// Sets both signs of a ragdoll, the render effect and a ragdoll pointer that is not null,
	// without building any physics bodies.
	C_CountingRagdoll()
	{
		m_nRenderFX = kRenderFxRagdoll;
		// Only a mark that is not null: it points at the counter, not at a CRagdoll, and must
		// never be followed or freed. That is why Forget has to run before the entity is
		// destroyed.
		m_pRagdoll = reinterpret_cast<CRagdoll *>(&m_nImpacts);
	}
	// Counts each push and keeps the arguments of the latest one. A missing trace is noted as a
	// fraction of -1, which no real trace has.
	void ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName) override
	{
		++m_nImpacts;
		m_nDamageType = damageType;
		m_bCustomName = pszCustomImpactName != nullptr;
		m_flFraction = pTrace ? pTrace->m_flFraction : -1.0f;
	}
	// Lets the entity go without a ragdoll to free.
	void Forget() { m_pRagdoll = nullptr; }

	int m_nImpacts = 0;
	int m_nDamageType = -1;
	bool m_bCustomName = false;
	float m_flFraction = -1.0f;
};

class ImpactsTest : public sparkstest::SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		// The surface table is fetched from the connected physics system, so a failed connection
		// ends the setup here, before the table is used.
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		m_pSurfaces = ClientPhysicsSystem().GetSurfaceProps();
		// Has to come before any call of Surface, which looks the names up in this table.
		m_pSurfaces->ParseSurfaceData("impactstest", kTestSurfaces);
		m_Singletons.LevelInitPreEntity();
		// The old partition is saved and wrapped before the world entity is made, so the world is
		// already registered through the wrapper.
		m_pSavedPartition = g_pSpatialPartition;
		m_pPartition = std::make_unique<CListedPartition>(*g_pSpatialPartition);
		g_pSpatialPartition = m_pPartition.get();
		m_pSavedStaticProps = g_pStaticPropMgr;
		g_pStaticPropMgr = &m_StaticProps;
		m_pWorld = MakeWorld();
		// Comes after the base setup and the world, so that the clipping trace is the one in place
		// when a test starts.
		g_pEngineTrace = &m_Clip;
		ClearRagdollLists();
	}
	void TearDown() override
	{
		// First of all, because the entities released below must no longer hold the pointer that
		// stands in for a ragdoll.
		for (C_CountingRagdoll *pRagdoll : m_Ragdolls)
			pRagdoll->Forget();
		ClearRagdollLists();
		g_pStaticPropMgr = m_pSavedStaticProps;
		m_Singletons.LevelShutdownPreEntity();
		// The entities go while the wrapper is still the global partition, so their handles are
		// given back through the object they know.
		ClientEntityList().Release();
		// Must happen before the fixture's members are destroyed, or the global would be left
		// pointing at a deleted wrapper.
		g_pSpatialPartition = m_pSavedPartition;
		// Disconnected after the entities are released, so none of them outlives the physics
		// system it was made with.
		ClientPhysicsSystem().Connect(nullptr);
		SparksTest::TearDown();
	}

	int Surface(const char *pszName) const { return m_pSurfaces->GetSurfaceIndex(pszName); }
	C_CountingRagdoll *Ragdoll(int index)
	{
		auto *pRagdoll = Networked<C_CountingRagdoll>(index);
		m_Ragdolls.push_back(pRagdoll);
		return pRagdoll;
	}
	// Particles in the normal shared emitter.
	static int SharedPuffs()
	{
		CSimpleEmitter *pEmitter = GetSingletonEmitter(0);
		// Gives -1 when there is no shared emitter at all, so a test can tell that from an emitter
		// without particles.
		return pEmitter ? pEmitter->GetBinding().GetParticleCount() : -1;
	}
	// A trace that hit the entity at the point with that normal and surface.
	static traceresult_t HitOn(C_BaseEntity *pEntity, const Vector &end, const Vector &normal, int surface = 0)
	{
		traceresult_t trace{};
		trace.m_vecStartPos = end + normal * 64.0f;
		trace.m_vecEndPos = end;
		trace.m_flFraction = 0.5f;
		trace.m_Plane.m_vecNormal = normal;
		// The trace holds its surface as a short, while Surface returns an int, hence the
		// narrowing.
		trace.m_nSurfaceProps = static_cast<short>(surface);
		trace.m_pEntity = reinterpret_cast<decltype(trace.m_pEntity)>(pEntity);
		return trace;
	}

	// Borrowed from the physics system, which TearDown disconnects; it is not to be deleted here.
	IQPhysicsSurfaceProps *m_pSurfaces = nullptr;
	CEZParticleInit m_Singletons;
	CRecordingStaticProps m_StaticProps;
	CClippingTrace m_Clip;
	// Built in SetUp and not with the fixture, since it wraps the partition that is current at
	// that moment.
	std::unique_ptr<CListedPartition> m_pPartition;
	C_BaseEntity *m_pWorld = nullptr;
	// Plain pointers to entities that ClientEntityList releases; they are kept only for the call
	// of Forget.
	std::vector<C_CountingRagdoll *> m_Ragdolls;

private:
	ISpatialPartition *m_pSavedPartition = nullptr;
	IStaticPropMgrClient *m_pSavedStaticProps = nullptr;
};
} // namespace impactstest
