// A dissolve on a character with two hitboxes: its receive table against the
// server's, the parent's darkening and fading, the hitbox sparks and flashes
// and how they change as the model fades, the arcs of the electric kinds,
// and the withdrawal once the fade-out is over.
#include "cl_dll/animation/bonesetupfixture.h"
#include "cl_dll/clienteffects/fx/sparksfixture.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/c_entitydissolve.h"
#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"
#include "cl_dll/clienteffects/entities/dissolvehitboxaxes.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "cl_dll/view/viewstate.h"
#include "engine/services/materialsystem.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/recvtable.h"
#include "qstdlib/random.h"

#include <cmath>
#include <limits>
#include <vector>

namespace entitydissolvetest
{
using bonesetuptest::kModelA;

// The dissolve's index; the parent is entity 1.
constexpr int DISSOLVE_INDEX = 2;
constexpr float DISSOLVE_START = 20.0f;
// Must equal the number of hitboxes SetUp adds: it bounds the loop that sizes them and scales the
// per-hitbox counts the tests expect.
constexpr int DISSOLVE_HITBOXES = 2;

// Holds a parent with two equal hitboxes on two bones, and at most one dissolve. Clock, view and
// random streams are all fixed, so particle positions, lifetimes and arc times come out as exact
// numbers.
class EntityDissolveTest : public bonesetuptest::BoneSetupTest
{
protected:
	void SetUp() override
	{
		BoneSetupTest::SetUp();
		ASSERT_TRUE(g_ParticleMgr.Init(2048, &MaterialSystem()));
		ViewRenderBeams().Init();
		CStudioImageBuilder builder("models/dissolving.mdl");
		builder.AddBone("pelvis", -1, BONE_NEEDED_FOR_HITBOX);
		builder.AddBone("head", 0, BONE_NEEDED_FOR_HITBOX);
		builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
		const int set = builder.AddHitboxSet("default");
		builder.AddHitbox(set, 0, 0);
		builder.AddHitbox(set, 1, 0);
		CStudioImage image = builder.Build();
		// The builder calls pass no box sizes, so they are written into the finished image, past
		// the const of its header. This has to happen before the image is moved into the model
		// table.
		for (int i = 0; i < DISSOLVE_HITBOXES; ++i)
		{
			auto &hitbox = const_cast<StudioHitbox_t &>(image.Header().HitboxSet(0).Hitbox(i));
			// Half extents of 4, 6 and 8 all differ, so a mix-up of the box's axes shows as a
			// wrong spark position.
			hitbox.m_vecMin = Vector(-4.0f, -6.0f, -8.0f);
			hitbox.m_vecMax = Vector(4.0f, 6.0f, 8.0f);
		}
		m_ModelInfo.SetImage(kModelA, std::move(image));
		m_pParent = Animated(1, kModelA);

		m_vecSavedOrigin = CurrentViewOrigin();
		m_angSavedAngles = CurrentViewAngles();
		m_nSavedViewId = CurrentViewId();
		// The view looks along +x from x = -200, so a positive skew in the spark test points away
		// from the viewer and a negative one towards it.
		SetCurrentView(Vector(-200.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), 0);
		m_pSavedEngineRandom = g_pEngineRandom;
		m_pSavedPlatformRandom = g_pUniformRandomStream;
		// Every draw takes the low end of its range: each spark attempt succeeds.
		m_Random.m_flFraction = 0.0f;
		g_pEngineRandom = &m_Random;
		InstallUniformRandomStream(&m_Random);
	}
	// The dissolve is released while its parent, the beams and the particle manager still exist. A
	// test whose dissolve has already released itself must set m_pDissolve to null, or it is
	// released twice here.
	void TearDown() override
	{
		InstallUniformRandomStream(m_pSavedPlatformRandom);
		g_pEngineRandom = m_pSavedEngineRandom;
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		if (m_pDissolve)
			m_pDissolve->Release();
		m_pParent->Release();
		ViewRenderBeams().ClearAll();
		ViewRenderBeams().Shutdown();
		g_ParticleMgr.Term();
		BoneSetupTest::TearDown();
	}

	// A networked dissolve on the parent: darkened over the first second,
	// the model faded from 1.9 s for 0.1 s, over at 2 s.
	C_EntityDissolve &MakeDissolve(int nType, C_BaseEntity *pParent = nullptr)
	{
		// The old pointer is overwritten, not released, so a test that makes several dissolves
		// releases the previous one first; they also share one entity index.
		m_pDissolve = new C_EntityDissolve;
		m_pDissolve->Init(DISSOLVE_INDEX, 1);
		m_pDissolve->SetParent(pParent ? pParent : m_pParent);
		m_pDissolve->m_flStartTime = DISSOLVE_START;
		m_pDissolve->m_flFadeInStart = 0.0f;
		m_pDissolve->m_flFadeInLength = 1.0f;
		m_pDissolve->m_flFadeOutModelStart = 1.9f;
		m_pDissolve->m_flFadeOutModelLength = 0.1f;
		m_pDissolve->m_flFadeOutStart = 2.0f;
		m_pDissolve->m_flFadeOutLength = 0.0f;
		m_pDissolve->m_nDissolveType = nType;
		// Comes last, as in a network update: it acts on the fields as they stand, for instance
		// replacing timeline values that are not finite.
		m_pDissolve->OnDataChanged(DATA_UPDATE_CREATED);
		return *m_pDissolve;
	}
	void At(float flSince) { m_Globals.m_flCurTime = DISSOLVE_START + flSince; }
	// Gives the live particles of the dissolve's emitter, or an empty list while it has none. The
	// list is first sized for the maximum so the emitter can write into it, then cut to the count
	// returned.
	static std::vector<SimpleParticle *> Particles(const C_EntityDissolve &dissolve)
	{
		std::vector<Particle *> list(CParticleEffectBinding::MAX_PARTICLES);
		CParticleEffect *pEmitter = dissolve.GetSparkEmitter();
		list.resize(pEmitter ? static_cast<size_t>(pEmitter->GetBinding().GetParticleList(
								   CParticleEffectBinding::MAX_PARTICLES, list.data()))
							 : 0u);
		std::vector<SimpleParticle *> particles;
		for (Particle *pParticle : list)
			particles.push_back(static_cast<SimpleParticle *>(pParticle));
		return particles;
	}
	// The faces of the parent's hitboxes from the current view.
	std::vector<DissolveHitboxFace> HitboxFaces() const
	{
		const Matrix3x4 *bones[MAX_POSED_BONES] = {};
		EXPECT_TRUE(m_pParent->GetHitboxBoneTransforms(bones));
		const StudioHitboxSet_t &set = m_pParent->GetStudioHeader()->HitboxSet(0);
		std::vector<DissolveHitboxFace> faces;
		for (int i = 0; i < set.m_nHitboxes; ++i)
			faces.push_back(DissolveHitboxFaceFor(*bones[set.Hitbox(i).m_nBone], set.Hitbox(i).m_vecMin,
												  set.Hitbox(i).m_vecMax, CurrentViewOrigin()));
		return faces;
	}

	C_BaseAnimating *m_pParent = nullptr;
	C_EntityDissolve *m_pDissolve = nullptr;
	sparkstest::CFractionRandom m_Random;

private:
	Vector m_vecSavedOrigin;
	QAngle m_angSavedAngles;
	int m_nSavedViewId = 0;
	IUniformRandomStream *m_pSavedEngineRandom = nullptr;
	IUniformRandomStream *m_pSavedPlatformRandom = nullptr;
};

TEST_F(EntityDissolveTest, ItsTableHoldsTheServersPropertiesInTheServersOrder)
{
	const ClientClassRegistration *pClass = FindClientClass("CEntityDissolve");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable *pTable = pClass->m_pRecvTable;
	ASSERT_NE(pTable, nullptr);
	EXPECT_STREQ(pTable->m_pNetTableName, "DT_EntityDissolve");
	const char *const names[] = {"baseclass",			  "m_flStartTime",	   "m_flFadeInStart",
								 "m_flFadeInLength",	  "m_flFadeOutModelStart", "m_flFadeOutModelLength",
								 "m_flFadeOutStart",	  "m_flFadeOutLength",	   "m_nDissolveType"};
	ASSERT_EQ(pTable->m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < pTable->m_nProps; ++i)
		EXPECT_STREQ(pTable->m_pProps[i].m_pName, names[i]) << i;
}

struct DissolveTintCase
{
	float m_flSince;
	int m_nGrey;
	int m_nAlpha;
};

TEST_F(EntityDissolveTest, ThinkingDarkensAndFadesTheParentAlongTheTimeline)
{
	C_EntityDissolve &dissolve = MakeDissolve(DISSOLVE_KIND_LIFT);
	const DissolveTintCase cases[] = {{-0.5f, 255, 255}, {0.5f, 127, 255}, {1.5f, 0, 255}, {1.95f, 0, 127}};
	for (const DissolveTintCase &c : cases)
	{
		SCOPED_TRACE(c.m_flSince);
		At(c.m_flSince);
		dissolve.ClientThink();
		EXPECT_EQ(m_pParent->m_nRenderMode, 1) << "tinted by its render colour";
		EXPECT_EQ(m_pParent->m_clrRender.r(), c.m_nGrey);
		EXPECT_EQ(m_pParent->m_clrRender.g(), c.m_nGrey);
		EXPECT_EQ(m_pParent->m_clrRender.b(), c.m_nGrey);
		EXPECT_EQ(m_pParent->m_clrRender.a(), c.m_nAlpha);
	}
}

// The fixture's parent is a plain animating entity and no ragdoll, so the think must get by
// without a controller and still go on to the tint.
TEST_F(EntityDissolveTest, TheLiftKindOnAnUnragdolledParentMakesNoControllerButStillFadesAndSparks)
{
	C_EntityDissolve &dissolve = MakeDissolve(DISSOLVE_KIND_LIFT);
	At(0.5f);
	dissolve.ClientThink();
	EXPECT_EQ(dissolve.GetLiftController(), nullptr);
	EXPECT_EQ(m_pParent->m_clrRender.r(), 127);
	EXPECT_EQ(dissolve.DrawModel(0), 1);
	EXPECT_FALSE(Particles(dissolve).empty());
}

struct DissolveSparkCase
{
	float m_flSince;
	// Per hitbox: sparks are made two at a time here, then the flashes.
	int m_nFlashes;
	float m_flSparkLife;
	int m_nSparkSize;
	float m_flSkew;
};

TEST_F(EntityDissolveTest, AsTheModelFadesTheFlashesStopAndTheSparksLiveTwiceAsLongPushedTowardTheView)
{
	// Model fade 1 half a second in; 0.3 at 1.97 s.
	const DissolveSparkCase cases[] = {{0.5f, 3, 0.4f, 4, 8.0f}, {1.97f, 0, 0.8f, 2, -14.4f}};
	for (const DissolveSparkCase &c : cases)
	{
		SCOPED_TRACE(c.m_flSince);
		// A fresh dissolve per case keeps the particles of the earlier draw out of the counts.
		if (m_pDissolve)
			m_pDissolve->Release();
		C_EntityDissolve &dissolve = MakeDissolve(DISSOLVE_KIND_LIFT);
		At(c.m_flSince);
		ASSERT_EQ(dissolve.DrawModel(0), 1);

		std::vector<SimpleParticle *> sparks;
		int nFlashes = 0;
		for (SimpleParticle *pParticle : Particles(dissolve))
		{
			// Lifetime is all that tells the two apart: flashes live 0.1 s, the sparks of these
			// cases 0.4 or 0.8 s. A spark life of exactly 0.1 would be counted as a flash.
			if (pParticle->m_flDieTime == 0.1f)
				++nFlashes;
			else
				sparks.push_back(pParticle);
		}
		EXPECT_EQ(nFlashes, c.m_nFlashes * DISSOLVE_HITBOXES);
		ASSERT_EQ(sparks.size(), 2u * DISSOLVE_HITBOXES);
		// Every spark starts at the low corner of the spread across its
		// hitbox's face, pushed along the view's forward vector (+x).
		std::vector<Vector> starts;
		// With every draw at the low end, a spark sits 0.375 of each half axis below the face's
		// centre: on a half axis 8 long that is 3 units.
		for (const DissolveHitboxFace &face : HitboxFaces())
			starts.push_back(face.m_vecCenter - face.m_vecHalfAxisA * 0.375f - face.m_vecHalfAxisB * 0.375f +
							 Vector(c.m_flSkew, 0.0f, 0.0f));
		for (const SimpleParticle *pSpark : sparks)
		{
			EXPECT_FLOAT_EQ(pSpark->m_flDieTime, c.m_flSparkLife);
			EXPECT_EQ(pSpark->m_ucStartSize, c.m_nSparkSize);
			bool bAtAStart = false;
			for (const Vector &start : starts)
				bAtAStart = bAtAStart || (pSpark->m_vecPos - start).Length() < 1e-3f;
			EXPECT_TRUE(bAtAStart) << pSpark->m_vecPos.x << " " << pSpark->m_vecPos.y << " " << pSpark->m_vecPos.z;
		}
	}
}

struct DissolveArcCase
{
	int m_nType;
	float m_flSince;
	int m_nBeams;
	// Seconds from the current time to the next arc. It is negative where none is drawn: the
	// next-arc time still stands at the dissolve's start, so 1.5 s in it lies 1.5 s back.
	float m_flNextArcIn;
};

TEST_F(EntityDissolveTest, TheElectricKindsDrawThreeArcsAtTheirPace)
{
	// A quarter of a second in, the fade-out lies 1.75 s of its 2 s ahead:
	// eased, 0.957 of the longest pause. From 1 s the darkening is complete
	// and no arc is drawn.
	const DissolveArcCase cases[] = {{DISSOLVE_KIND_FAST_ARCS, 0.25f, 3, 0.03f + 0.37f * 0.95703125f},
									 {DISSOLVE_KIND_SLOW_ARCS, 0.25f, 3, 0.3f + 0.7f * 0.95703125f},
									 {DISSOLVE_KIND_FAST_ARCS, 1.5f, 0, -1.5f},
									 {DISSOLVE_KIND_LIFT, 0.25f, 0, -0.25f}};
	for (const DissolveArcCase &c : cases)
	{
		SCOPED_TRACE(c.m_nType);
		SCOPED_TRACE(c.m_flSince);
		// Arcs are counted in the shared beam list, not in the dissolve, so without this the count
		// could include those of the case before.
		ViewRenderBeams().ClearAll();
		if (m_pDissolve)
			m_pDissolve->Release();
		C_EntityDissolve &dissolve = MakeDissolve(c.m_nType);
		At(c.m_flSince);
		ASSERT_EQ(dissolve.DrawModel(0), 1);
		EXPECT_EQ(ViewRenderBeams().ActiveBeamCount(), c.m_nBeams);
		EXPECT_NEAR(dissolve.m_flNextArcTime - m_Globals.m_flCurTime, c.m_flNextArcIn, 1e-4f);
	}
}

TEST_F(EntityDissolveTest, WithoutAParentNothingIsDrawnAndTheBoundsArePointAtItsOrigin)
{
	// Built by hand because MakeDissolve puts the fixture's parent in place of a null one.
	m_pDissolve = new C_EntityDissolve;
	m_pDissolve->Init(DISSOLVE_INDEX, 1);
	m_pDissolve->SetAbsOrigin(Vector(5.0f, 6.0f, 7.0f));
	m_pDissolve->OnDataChanged(DATA_UPDATE_CREATED);
	At(0.5f);
	m_pDissolve->ClientThink();
	EXPECT_EQ(m_pDissolve->DrawModel(0), 0);
	EXPECT_EQ(m_pDissolve->GetSparkEmitter(), nullptr);
	Vector mins;
	Vector maxs;
	m_pDissolve->GetRenderBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(5.0f, 6.0f, 7.0f));
	EXPECT_EQ(maxs, mins);
}

TEST_F(EntityDissolveTest, ANetworkedDissolveStopsDrawingOnceFadedOutAndWaitsForTheServer)
{
	C_EntityDissolve &dissolve = MakeDissolve(DISSOLVE_KIND_LIFT);
	// Gives the dissolve a render handle, so that its later loss can be observed.
	dissolve.AddToLeafSystem();
	At(1.0f);
	dissolve.ClientThink();
	EXPECT_NE(dissolve.RenderHandle(), INVALID_CLIENT_RENDER_HANDLE) << "still fading";
	At(2.01f);
	dissolve.ClientThink();
	EXPECT_EQ(dissolve.RenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
	EXPECT_EQ(ClientEntityList().GetBaseEntity(DISSOLVE_INDEX), &dissolve) << "the server removes it";
}

TEST_F(EntityDissolveTest, AClientMadeDissolveReleasesItselfAndItsClientRagdollWhenItEnds)
{
	auto *pRagdoll = new C_ClientRagdoll(false);
	pRagdoll->Init(3, 1);
	pRagdoll->SetModelIndex(kModelA);
	C_EntityDissolve &dissolve = MakeDissolve(DISSOLVE_KIND_LIFT, pRagdoll);
	// With keep-alive off the dissolve does not wait for a server to remove it: the think that
	// finds the timeline over releases it.
	dissolve.SetKeepAlive(false);
	At(1.0f);
	dissolve.ClientThink();
	EXPECT_FALSE(pRagdoll->m_bReleaseRagdoll);
	At(2.01f);
	dissolve.ClientThink();
	// The think above has destroyed the object, so the reference must not be used from here on and
	// TearDown must not release it again.
	m_pDissolve = nullptr;
	EXPECT_EQ(ClientEntityList().GetBaseEntity(DISSOLVE_INDEX), nullptr);
	// The ragdoll is only flagged for release, which leaves it to this test to free it.
	EXPECT_TRUE(pRagdoll->m_bReleaseRagdoll);
	pRagdoll->Release();
}

TEST_F(EntityDissolveTest, AClientRagdollWhoseDissolveCannotBeMadeIsLeftAsItWas)
{
	// The test's model table knows no dissolve sprite.
	auto *pRagdoll = new C_ClientRagdoll(false);
	pRagdoll->Init(3, 1);
	// Without the sprite the creation fails and returns null; the two checks after it make sure
	// that neither the dissolving flag nor a half-made child stays on the ragdoll.
	EXPECT_EQ(CreateClientDissolve(pRagdoll, DISSOLVE_START), nullptr);
	EXPECT_EQ(pRagdoll->GetFlags() & ENTITY_FLAG_DISSOLVING, 0);
	EXPECT_EQ(pRagdoll->FirstMoveChild(), nullptr);
	pRagdoll->Release();
}
TEST_F(EntityDissolveTest, TimelineValuesThatAreNotNumbersAreTakenAsZero)
{
	C_EntityDissolve &dissolve = MakeDissolve(DISSOLVE_KIND_FAST_ARCS);
	dissolve.m_flFadeOutModelLength = std::numeric_limits<float>::quiet_NaN();
	dissolve.m_flFadeOutModelStart = -std::numeric_limits<float>::infinity();
	// This is a later update and not the creating one, so the replacement by zero must work there
	// too.
	dissolve.OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(dissolve.m_flFadeOutModelLength, 0.0f);
	EXPECT_EQ(dissolve.m_flFadeOutModelStart, 0.0f);
	EXPECT_EQ(dissolve.m_flFadeOutStart, 2.0f) << "the others stay";
	At(0.5f);
	dissolve.ClientThink();
	ASSERT_EQ(dissolve.DrawModel(0), 1);
	const std::vector<SimpleParticle *> particles = Particles(dissolve);
	EXPECT_FALSE(particles.empty());
	for (const SimpleParticle *pParticle : particles)
	{
		// The model fade now has start 0 and length 0; its share must come out finite in spite of
		// the zero length, or it would spread into positions and lifetimes.
		EXPECT_TRUE(std::isfinite(pParticle->m_vecPos.x) && std::isfinite(pParticle->m_vecPos.y) &&
					std::isfinite(pParticle->m_vecPos.z));
		EXPECT_TRUE(std::isfinite(pParticle->m_flDieTime));
	}
}
} // namespace entitydissolvetest
