// A pane breaking: square shards cover its rectangle, of the surface's
// materials, thrown by the blow (weaker with the squared distance from its
// point), lit by the light at the pane, then bounce under the shards'
// collision; bad sizes make no shard and never a runaway grid.
#include "../fx/sparksfixture.h"

#include "cl_dll/clienteffects/particles/simple3demitter.h"
#include "cl_dll/clienteffects/tempents/c_teshattersurface.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "interfaces/iqengineclient.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace shattertest
{
using namespace sparkstest;

constexpr const char *SHATTER_EMITTER = "C_TEShatterSurface 1";
constexpr const char *FLECK_MATERIALS[4] = {"effects/fleck_glass1", "effects/fleck_glass2", "effects/fleck_tile1",
											"effects/fleck_tile2"};

// The fleck material of the handle; empty for any other.
std::string FleckNameOf(PMaterialHandle hMaterial)
{
	for (const char *pszName : FLECK_MATERIALS)
	{
		if (g_ParticleMgr.FindOrAddParticleMaterial(pszName) == hMaterial)
			return pszName;
	}
	return "";
}

class ShatterSurfaceTest : public SparksTest
{
protected:
	// The receiver as the server sends it, before the test changes it.
	C_TEShatterSurface &Pane(float flWidth, float flHeight, float flShard, int nType)
	{
		C_TEShatterSurface &pane = TEShatterSurfaceReceiver();
		pane.m_vecOrigin = Vector(0.0f, 0.0f, 0.0f);
		pane.m_vecAngles = QAngle(0.0f, 0.0f, 0.0f);
		pane.m_vecForce = Vector(100.0f, 0.0f, 0.0f);
		pane.m_vecForcePos = Vector(0.0f, 0.0f, 0.0f);
		pane.m_flWidth = flWidth;
		pane.m_flHeight = flHeight;
		pane.m_flShardSize = flShard;
		pane.m_nSurfaceType = nType;
		for (int i = 0; i < 3; ++i)
			pane.m_uchFrontColor[i] = pane.m_uchBackColor[i] = 255;
		return pane;
	}
	static std::set<std::string> ShardMaterials()
	{
		std::set<std::string> names;
		for (Particle3D *pShard : ParticlesNamed<Particle3D>(SHATTER_EMITTER))
			names.insert(FleckNameOf(pShard->m_pMaterial));
		return names;
	}
	// The one shard emitter; null unless exactly one was made.
	static CSimple3DEmitter *Shards()
	{
		std::vector<CParticleEffect *> effects = EffectsNamed(SHATTER_EMITTER);
		return effects.size() == 1 ? static_cast<CSimple3DEmitter *>(effects.front()) : nullptr;
	}
};

TEST_F(ShatterSurfaceTest, ThePaneIsCutIntoWholeShardsOfItsSurfacesMaterials)
{
	struct Case
	{
		float m_flWidth;
		float m_flHeight;
		float m_flShard;
		int m_nType;
		int m_nShards;
		std::set<std::string> m_Allowed;
	};
	const std::set<std::string> glass = {"effects/fleck_glass1", "effects/fleck_glass2"};
	const std::set<std::string> tile = {"effects/fleck_tile1", "effects/fleck_tile2"};
	const Case cases[] = {
		{30.0f, 20.0f, 10.0f, 0, 6, glass},
		{30.0f, 20.0f, 10.0f, 1, 6, tile},
		{39.0f, 29.0f, 10.0f, -3, 6, tile},
		{16.0f, 16.0f, 3.0f, 0, 25, glass},
		{5.0f, 20.0f, 10.0f, 0, 0, glass},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flWidth << " x " << c.m_flHeight << " at " << c.m_flShard
										<< " type " << c.m_nType);
		g_ParticleMgr.RemoveAllEffects();
		UseSeed(7);
		Pane(c.m_flWidth, c.m_flHeight, c.m_flShard, c.m_nType).PostDataUpdate(DATA_UPDATE_CREATED);
		EXPECT_EQ(ParticleCountNamed(SHATTER_EMITTER), c.m_nShards);
		for (const std::string &name : ShardMaterials())
			EXPECT_EQ(c.m_Allowed.count(name), 1u) << name;
		// The collision is set up even with no shard to move.
		CSimple3DEmitter *pShards = Shards();
		ASSERT_NE(pShards, nullptr);
		EXPECT_FLOAT_EQ(pShards->m_Collision.m_flGravity, 500.0f);
		EXPECT_FLOAT_EQ(pShards->m_Collision.m_flDampen, 0.3f);
	}
}

TEST_F(ShatterSurfaceTest, TheBlowWeakensWithTheSquaredDistanceAndTheShardsTakeThePanesLight)
{
	// Every draw at the top of its range: each shard is pushed, the jitter is
	// +25 on each axis, the first material is chosen.
	UseFraction(1.0f);
	C_TEShatterSurface &pane = Pane(10.0f, 20.0f, 10.0f, 0);
	// The first shard's centre is struck; the second lies 10 units above it.
	pane.m_vecForcePos = Vector(5.0f, 0.0f, 5.0f);
	pane.m_vecAngles = QAngle(0.0f, 0.0f, 0.0f);
	const unsigned char front[3] = {200, 100, 50};
	const unsigned char back[3] = {10, 20, 255};
	for (int i = 0; i < 3; ++i)
	{
		pane.m_uchFrontColor[i] = front[i];
		pane.m_uchBackColor[i] = back[i];
	}
	pane.PostDataUpdate(DATA_UPDATE_CREATED);
	std::vector<Particle3D *> shards = ParticlesNamed<Particle3D>(SHATTER_EMITTER);
	ASSERT_EQ(shards.size(), 2u);
	Vector light = g_pEngineClient->LightAtPoint(pane.m_vecOrigin, true);
	for (int i = 0; i < 3; ++i)
		light[i] += (1.0f - light[i]) * 0.3f;
	for (Particle3D *pShard : shards)
	{
		const bool bStruck = pShard->m_vecPos.z < 10.0f;
		SCOPED_TRACE(bStruck ? "struck" : "above");
		const Vector expectedPos = bStruck ? Vector(5.0f, 0.0f, 5.0f) : Vector(5.0f, 0.0f, 15.0f);
		EXPECT_LT((pShard->m_vecPos - expectedPos).Length(), 0.01f);
		// Right at the point the force is unscaled; 10 units off it is 40 / 100 of it.
		const float flPush = bStruck ? 100.0f : 40.0f;
		EXPECT_NEAR(pShard->m_vecVelocity.x, flPush + 25.0f, 0.01f);
		EXPECT_NEAR(pShard->m_vecVelocity.y, 25.0f, 0.01f);
		EXPECT_NEAR(pShard->m_vecVelocity.z, 25.0f, 0.01f);
		EXPECT_EQ(FleckNameOf(pShard->m_pMaterial), "effects/fleck_glass1");
		EXPECT_FLOAT_EQ(pShard->m_flLifeLeft, 5.0f);
		EXPECT_EQ(pShard->m_ucSize, 15);
		EXPECT_FLOAT_EQ(pShard->m_flAngularSpeed, 400.0f);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(pShard->m_ucFrontColor[i], static_cast<unsigned char>(front[i] * light[i])) << i;
			EXPECT_EQ(pShard->m_ucBackColor[i], static_cast<unsigned char>(back[i] * light[i])) << i;
		}
	}
}

TEST_F(ShatterSurfaceTest, TheLocalFormFillsTheReceiverAndBreaksThePane)
{
	UseSeed(3);
	MakeLocalPlayer();
	CLocalPlayerFilter filter;
	TempEntsSystem().ShatterSurface(filter, 0.0f, Vector(0, 0, 0), QAngle(0, 90, 0), Vector(0, 50, 0),
									Vector(0, 0, 0), 30.0f, 20.0f, 10.0f, 1, 1, 2, 3, 4, 5, 6);
	EXPECT_EQ(ParticleCountNamed(SHATTER_EMITTER), 6);
	// Both tile materials, never a glass one.
	EXPECT_EQ(ShardMaterials(), (std::set<std::string>{"effects/fleck_tile1", "effects/fleck_tile2"}));
	EXPECT_EQ(TEShatterSurfaceReceiver().m_uchBackColor[2], 6);
}

TEST_F(ShatterSurfaceTest, BadSizesMakeNoShardOrAtMostWhatOneEmitterHolds)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	struct Case
	{
		float m_flWidth;
		float m_flHeight;
		float m_flShard;
		bool m_bAny;
	};
	const Case cases[] = {
		{30.0f, 20.0f, 0.0f, false}, {30.0f, 20.0f, -10.0f, false}, {30.0f, 20.0f, nan, false},
		{nan, 20.0f, 10.0f, false}, {-30.0f, 20.0f, 10.0f, false}, {1.0e9f, 1.0e9f, 1.0f, true},
		{inf, inf, 1.0f, true},		{30.0f, 20.0f, 1.0e30f, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flWidth << " x " << c.m_flHeight << " at " << c.m_flShard);
		g_ParticleMgr.RemoveAllEffects();
		Pane(c.m_flWidth, c.m_flHeight, c.m_flShard, 0).PostDataUpdate(DATA_UPDATE_CREATED);
		const int nShards = ParticleCountNamed(SHATTER_EMITTER);
		EXPECT_LE(nShards, CParticleEffectBinding::MAX_PARTICLES);
		EXPECT_EQ(nShards > 0, c.m_bAny);
	}
}
} // namespace shattertest
