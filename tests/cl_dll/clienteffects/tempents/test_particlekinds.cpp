// The particle-system kinds: the point-particle renderer's types and colour
// ramps, and the particles a line, a blood stream and a large funnel make,
// from the server's message and from the local form.
#include "tempentsfixture.h"

#include "../particles/particlefixture.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/c_teparticlekinds.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clienteffects/tempents/teparticlekindeffects.h"
#include "cl_dll/clienteffects/tempents/teparticlerenderer.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace
{
using namespace tempentstest;

// Looks at the particle kinds from two sides. Some tests hand a renderer or emitter of their own
// to the Emit functions and inspect each particle; others go through a receiver or TempEntsSystem
// and judge by the manager's counts of particles and effects.
class ParticleKindsTest : public TempEntsTest
{
protected:
	// A renderer held by the test that simulates from the first update on.
	static ParticleEffectPtr MakeRenderer()
	{
		ParticleEffectPtr pRenderer = CTEParticleRenderer::Create("test renderer", Vector(0, 0, 0));
		// A new renderer would let its first update pass without simulating. With that turned off,
		// one Update is exactly one step, which the velocities, ramps and lifetimes checked below
		// count on.
		pRenderer->GetBinding().SetSkipNextSimulation(false);
		return pRenderer;
	}
	// The cast is unchecked, so this takes only what MakeRenderer returned.
	static CTEParticleRenderer &Renderer(const ParticleEffectPtr &pRenderer)
	{
		return *static_cast<CTEParticleRenderer *>(pRenderer.Get());
	}
	template <typename T>
	static std::vector<T *> ParticlesOf(const ParticleEffectPtr &pEffect)
	{
		// There is room for 2048 particles, as many as the largest blood stream below ends up
		// with, so no list is cut short. The caller must choose T to match what the effect makes,
		// since the cast further down isn't checked.
		std::vector<Particle *> particles(2048);
		const int count = pEffect->GetBinding().GetParticleList(2048, particles.data());
		std::vector<T *> typed;
		for (int i = 0; i < count; ++i)
			typed.push_back(static_cast<T *>(particles[static_cast<size_t>(i)]));
		return typed;
	}
};

TEST_F(ParticleKindsTest, ALinePlacesACyanParticleEveryThreeUnitsForThirtySeconds)
{
	struct Case
	{
		float m_flLength;
		std::vector<float> m_Distances;
	};
	// A particle is placed at each 3-unit mark strictly before the end: a length of 10 gives 0, 3,
	// 6 and 9, a length of 3 gives only 0 because the next mark is the end itself, and a length of
	// 0 gives none.
	const Case cases[] = {
		{10.0f, {0.0f, 3.0f, 6.0f, 9.0f}},
		{3.0f, {0.0f}},
		{3.5f, {0.0f, 3.0f}},
		{0.0f, {}},
	};
	const Vector start(100, 50, 20);
	// A unit vector, since 0.36 + 0.64 = 1, so the lengths in the table are true distances along
	// the line.
	const Vector direction(0, 0.6f, 0.8f);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flLength);
		ParticleEffectPtr pRenderer = MakeRenderer();
		// EmitShowLine moves this point along as it places particles; where it ends up is checked
		// after the loop.
		Vector current = start;
		EmitShowLine(Renderer(pRenderer), current, start + direction * c.m_flLength);
		const std::vector<TEPointParticle *> particles = ParticlesOf<TEPointParticle>(pRenderer);
		ASSERT_EQ(particles.size(), c.m_Distances.size());
		std::vector<float> distances;
		for (const TEPointParticle *pParticle : particles)
		{
			const Vector offset = pParticle->m_vecPos - start;
			const float flDistance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
			// What is left after taking the distance along the direction away must be zero on each
			// axis, or the particle is off the line.
			EXPECT_NEAR((offset - direction * flDistance).x, 0.0f, 1e-4f);
			EXPECT_NEAR((offset - direction * flDistance).y, 0.0f, 1e-4f);
			EXPECT_NEAR((offset - direction * flDistance).z, 0.0f, 1e-4f);
			distances.push_back(flDistance);
			EXPECT_EQ(pParticle->m_uchColor[0], 0);
			EXPECT_EQ(pParticle->m_uchColor[1], 255);
			EXPECT_EQ(pParticle->m_uchColor[2], 255);
			EXPECT_EQ(pParticle->m_uchAlpha, 255);
			EXPECT_EQ(pParticle->m_flLifetime, 30.0f);
			EXPECT_EQ(pParticle->m_nType, 0);
			EXPECT_EQ(pParticle->m_vecVelocity, Vector(0, 0, 0));
		}
		// The distances are sorted so that the check doesn't depend on the order in which the
		// effect lists its particles.
		std::sort(distances.begin(), distances.end());
		for (size_t i = 0; i < distances.size(); ++i)
			EXPECT_NEAR(distances[i], c.m_Distances[i], 1e-4f) << i;
		const Vector travelled = current - start;
		// The point moves one step for each particle and so may pass the end: for a length of 10,
		// four steps take it 12 units, or 0.6 x 12 = 7.2 in y.
		EXPECT_NEAR(travelled.y, direction.y * 3.0f * static_cast<float>(c.m_Distances.size()), 1e-4f);
	}
}

TEST_F(ParticleKindsTest, ALineArrivingOrPlayedLocallyLastsThirtySecondsThenItsEffectGoes)
{
	MakeLocalPlayer();
	// The second pass starts from whatever the first leaves, so the zero counts at the end of the
	// body are also what keeps the passes independent.
	for (bool bLocal : {false, true})
	{
		SCOPED_TRACE(bLocal);
		if (bLocal)
		{
			CLocalPlayerFilter filter;
			TempEntsSystem().ShowLine(filter, 0.0f, Vector(0, 0, 0), Vector(10, 0, 0));
		}
		else
		{
			TEShowLineReceiver().m_vecOrigin = Vector(0, 0, 0);
			TEShowLineReceiver().m_vecEnd = Vector(10, 0, 0);
			TEShowLineReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		}
		EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 4);
		EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 1);
		// Its first update only settles it; 29.5 s later every particle lives.
		for (int i = 0; i < 296; ++i)
			g_ParticleMgr.Update(0.1f);
		EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 4);
		// With the first update not counted, 306 updates make 30.5 s, just past the life of 30, so
		// the particles have gone and the empty effect with them.
		for (int i = 0; i < 10; ++i)
			g_ParticleMgr.Update(0.1f);
		EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 0);
		EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 0);
	}
}

TEST_F(ParticleKindsTest, EachPointParticleIsDrawnAsASquareOfHalfWidthOneAndAHalfInItsColour)
{
	ParticleEffectPtr pRenderer = MakeRenderer();
	// The identity leaves positions unchanged by the drawing transform, so the vertices can be
	// compared with the particles' own coordinates.
	g_ParticleMgr.GetEffectMatrix().SetIdentity();
	TEPointParticle particles[2] = {};
	particles[0].m_vecPos = Vector(3, 4, -50);
	particles[0].m_uchColor[1] = particles[0].m_uchColor[2] = particles[0].m_uchAlpha = 255;
	particles[1].m_vecPos = Vector(-2, 0, -80);
	particles[1].m_uchColor[0] = 200;
	particles[1].m_uchAlpha = 100;
	EffectMaterialList list;
	// Each link goes to the front, so linking in reverse puts particle 0 first and the quads come
	// out in index order.
	list.LinkFront(&particles[1]);
	list.LinkFront(&particles[0]);
	particletest::CRecordingMesh mesh;
	CParticleQuadWriter quads;
	quads.Begin(&mesh, 800, 1200);
	ParticleDrawContext context;
	context.m_pQuads = &quads;
	ParticleRenderIterator iterator(list, context, &mesh, false);
	Renderer(pRenderer).RenderParticles(iterator);
	quads.EndAndDraw();
	// The particles live on the test's stack and belong to no effect, so the test unlinks them
	// itself, before the first assertion that could return early.
	EffectMaterialList::Unlink(&particles[0]);
	EffectMaterialList::Unlink(&particles[1]);
	// Two particles with four corners each; every fourth vertex is therefore the first corner of a
	// quad.
	ASSERT_EQ(mesh.m_Drawn.size(), 8u);
	for (size_t i = 0; i < 2; ++i)
	{
		SCOPED_TRACE(i);
		const TEPointParticle &particle = particles[i];
		const particletest::CRecordingMesh::Vertex_t &corner = mesh.m_Drawn[i * 4];
		EXPECT_FLOAT_EQ(corner.m_flPosition[0], particle.m_vecPos.x - 1.5f);
		EXPECT_FLOAT_EQ(corner.m_flPosition[1], particle.m_vecPos.y - 1.5f);
		EXPECT_FLOAT_EQ(corner.m_flPosition[2], particle.m_vecPos.z);
		// 255 / 255.9 is about 0.996, slightly under 1, so a full channel need not come out of the
		// packing as exactly 255. That is why the last check asks only for more than 250.
		const float flUnit = 1.0f / 255.9f;
		EXPECT_EQ(corner.m_nColour,
				  CParticleQuadWriter::PackColour(particle.m_uchColor[0] * flUnit, particle.m_uchColor[1] * flUnit,
												  particle.m_uchColor[2] * flUnit, particle.m_uchAlpha * flUnit));
	}
	// Particle 0 has red 0 and green 255, so these two checks fix which bits hold which channel
	// without relying on PackColour.
	EXPECT_EQ(mesh.m_Drawn[0].m_nColour >> 16 & 0xFF, 0u);
	EXPECT_GT(mesh.m_Drawn[0].m_nColour >> 8 & 0xFF, 250u);
}

TEST_F(ParticleKindsTest, ABloodStreamMakesAHundredThenThreeForEveryFiveOfItsAmount)
{
	struct Case
	{
		int m_nAmount;
		int m_nParticles;
	};
	// The count is 100 + 3 x (amount / 5), rounded down: 4 adds nothing, 5 adds 3 and 12 adds 6. A
	// negative amount takes nothing away from the hundred, and the largest int stops at 2048
	// particles.
	const Case cases[] = {
		{4, 100}, {5, 103}, {12, 106}, {0, 100}, {-7, 100}, {INT_MAX, 2048},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nAmount);
		ParticleEffectPtr pRenderer = MakeRenderer();
		EmitBloodStream(Renderer(pRenderer), Vector(1, 2, 3), Vector(0, 0, 10), 200, 20, 10, 255, c.m_nAmount);
		EXPECT_EQ(pRenderer->GetBinding().GetParticleCount(), c.m_nParticles);
		pRenderer->GetBinding().RemoveAllParticles();
	}
}

TEST_F(ParticleKindsTest, ABloodStreamsFirstHundredFallFromTheOriginEachOneUnitSlower)
{
	ParticleEffectPtr pRenderer = MakeRenderer();
	const Vector origin(1, 2, 3);
	// An amount of 4 is too small to add a group of three, which leaves the first hundred by
	// themselves.
	EmitBloodStream(Renderer(pRenderer), origin, Vector(0, 0, 10), 200, 20, 10, 128, 4);
	const std::vector<TEPointParticle *> particles = ParticlesOf<TEPointParticle>(pRenderer);
	ASSERT_EQ(particles.size(), 100u);
	std::vector<float> speeds;
	for (const TEPointParticle *pParticle : particles)
	{
		EXPECT_EQ(pParticle->m_vecPos, origin);
		EXPECT_EQ(pParticle->m_nType, 9);
		EXPECT_EQ(pParticle->m_flLifetime, 2.0f);
		// Red varies downwards from the 200 passed in, to about 0.7 of it, while green and blue
		// arrive exactly as given.
		EXPECT_GE(pParticle->m_uchColor[0], 139);
		EXPECT_LE(pParticle->m_uchColor[0], 200);
		EXPECT_EQ(pParticle->m_uchColor[1], 20);
		EXPECT_EQ(pParticle->m_uchColor[2], 10);
		EXPECT_EQ(pParticle->m_uchAlpha, 128);
		// The speed drops by one from particle to particle until it reaches zero, so only the
		// first four still move and the other 96 are left out of the list.
		if (pParticle->m_vecVelocity.z != 0.0f)
			speeds.push_back(pParticle->m_vecVelocity.z);
	}
	// Speeds 4, 3, 2, 1 along the direction lowered by 0.05, 0.045, 0.04, 0.035.
	std::sort(speeds.begin(), speeds.end());
	// The direction (0, 0, 10) counts as the unit vector (0, 0, 1), so the fastest particle gets
	// (1 - 0.05) x 4 = 3.8 and the slowest (1 - 0.035) x 1 = 0.965. The values are in rising order
	// to match the sorted speeds.
	const std::vector<float> expected = {0.965f * 1.0f, 0.96f * 2.0f, 0.955f * 3.0f, 0.95f * 4.0f};
	ASSERT_EQ(speeds.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
		EXPECT_NEAR(speeds[i], expected[i], 1e-5f) << i;
}

TEST_F(ParticleKindsTest, BloodColoursPastEitherEndOfTheByteStopAtIt)
{
	ParticleEffectPtr pRenderer = MakeRenderer();
	// Cut down to a byte without a limit, -40 would turn into 216, 1000 into 232 and an alpha of
	// -1 into 255, so each of these shows the clamping; the blue of 255 is the edge that must pass
	// unchanged.
	EmitBloodStream(Renderer(pRenderer), Vector(0, 0, 0), Vector(1, 0, 0), -40, 1000, 255, -1, 0);
	for (const TEPointParticle *pParticle : ParticlesOf<TEPointParticle>(pRenderer))
	{
		EXPECT_EQ(pParticle->m_uchColor[0], 0);
		EXPECT_EQ(pParticle->m_uchColor[1], 255);
		EXPECT_EQ(pParticle->m_uchColor[2], 255);
		EXPECT_EQ(pParticle->m_uchAlpha, 0);
	}
}

TEST_F(ParticleKindsTest, ABloodStreamPlaysForTheLocalPlayerAloneAndNotInARepeatedRun)
{
	struct Case
	{
		const char *m_pszWhy;
		bool m_bPlayer;
		bool m_bSuppress;
		int m_nParticles;
	};
	// The row without a player has to come first, because the player is made when a row first
	// needs one and then stays. The first two rows make no particles, so the last one's 103 is its
	// own total.
	const Case cases[] = {
		{"no local player", false, false, 0},
		{"a repeated prediction run", true, true, 0},
		{"the local player", true, false, 103},
	};
	bool bHasPlayer = false;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhy);
		if (c.m_bPlayer && !bHasPlayer)
			bHasPlayer = MakeLocalPlayer() != nullptr;
		IPredictionSystem::SuppressEvents(c.m_bSuppress);
		C_TEBloodStream &receiver = TEBloodStreamReceiver();
		receiver.m_vecOrigin = Vector(1, 2, 3);
		receiver.m_vecDirection = Vector(0, 0, 1);
		receiver.r = 255;
		receiver.a = 255;
		receiver.m_nAmount = 5;
		receiver.PostDataUpdate(DATA_UPDATE_CREATED);
		// The switch is static and would silence later effects as well, so it is turned off before
		// anything is checked.
		IPredictionSystem::SuppressEvents(false);
		EXPECT_EQ(g_ParticleMgr.GetPoolCount(), c.m_nParticles);
		EXPECT_TRUE(TempEntArrivalsOf("BloodStream").empty());
	}
}

TEST_F(ParticleKindsTest, TypesFallAtTheirOwnRatesAndRampsWalkTheirColours)
{
	const float dt = 0.1f;
	// The unit in which the table states each type's pull. At a gravity of 800, for instance, it
	// is 0.1 x 800 x 0.05 = 4, and type 1 would go from 10 to 10 - 20 x 4 = -70.
	const float g = dt * SimulationGravity() * 0.05f;
	struct Case
	{
		unsigned char m_nType;
		unsigned short m_nRamp;
		float m_flVelocityZ;
		// The ramp after the step and the colour it gave; -1: colour untouched.
		int m_nRampAfter;
		int m_Color[3];
	};
	// In 0.1 s the ramp advances by 512 for type 3, by 1024 for types 4 and 7 and by 1536 for type
	// 5, while type 6, started at 8 x 1024, comes back to 0. Types 4 and 5 scale the old velocity
	// before the pull is taken off, and type 2 discards it, ending at g whatever it started with.
	const Case cases[] = {
		{0, 0, 10.0f, 0, {-1, 0, 0}},
		{12, 0, 10.0f, 0, {-1, 0, 0}},
		{1, 0, 10.0f - 20.0f * g, 0, {-1, 0, 0}},
		{2, 0, g, 0, {-1, 0, 0}},
		{3, 0, 10.0f + g, 512, {223, 171, 39}},
		{3, 1024, 10.0f + g, 1536, {191, 119, 47}},
		{4, 0, 10.0f * 1.4f - g, 1024, {223, 171, 39}},
		{5, 0, 10.0f * 0.9f - g, 1536, {239, 203, 31}},
		{6, 8 * 1024, 10.0f - 5.0f * g, 0, {255, 255, 255}},
		{7, 1024, 10.0f - 5.0f * g, 2048, {255, 243, 147}},
		{8, 0, 10.0f - 4.0f * g, 0, {-1, 0, 0}},
		{9, 0, 10.0f - 8.0f * g, 0, {-1, 0, 0}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.m_nType));
		ParticleEffectPtr pRenderer = MakeRenderer();
		TEPointParticle *pParticle = Renderer(pRenderer).AddParticle();
		ASSERT_NE(pParticle, nullptr);
		EXPECT_EQ(pParticle->m_nRamp, 0);
		pParticle->m_vecPos = Vector(0, 0, 0);
		pParticle->m_vecVelocity = Vector(0, 0, 10.0f);
		pParticle->m_flLifetime = 5.0f;
		pParticle->m_nType = c.m_nType;
		pParticle->m_nRamp = c.m_nRamp;
		// 7 appears in none of the expected colours, so finding it afterwards means that the step
		// left the colour alone.
		pParticle->m_uchColor[0] = pParticle->m_uchColor[1] = pParticle->m_uchColor[2] = 7;
		g_ParticleMgr.Update(dt);
		EXPECT_NEAR(pParticle->m_flLifetime, 4.9f, 1e-5f);
		EXPECT_NEAR(pParticle->m_vecVelocity.z, c.m_flVelocityZ, 1e-4f);
		// The position moves by the velocity as it is after the type's change, not by the 10 it
		// started with.
		EXPECT_NEAR(pParticle->m_vecPos.z, c.m_flVelocityZ * dt, 1e-5f);
		EXPECT_EQ(pParticle->m_nRamp, c.m_nRampAfter);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(pParticle->m_uchColor[i], c.m_Color[0] < 0 ? 7 : c.m_Color[i]) << i;
		}
		// A particle of either type may leave the step as the other one, so the alpha is checked
		// against the type it has now and not against the row's.
		if (c.m_nType == 6 || c.m_nType == 7)
		{
			EXPECT_EQ(pParticle->m_uchAlpha, pParticle->m_nType == 7 ? 204 : 0);
		}
	}
}

TEST_F(ParticleKindsTest, ARampPastItsEndSpendsTheParticleAndALifeOfExactlyZeroSurvives)
{
	struct Case
	{
		const char *m_pszWhy;
		unsigned char m_nType;
		unsigned short m_nRamp;
		float m_flLifetime;
		float m_flLifetimeAfter;
	};
	// Each ramp starts one short of its limit, so any advance passes it and sets the life to -1,
	// which is acted on only in the following update. The last row steps from 0.1 to exactly 0,
	// which still counts as alive; the next step takes it below zero.
	const Case cases[] = {
		{"fire ramp reaches 6", 3, 6 * 1024 - 1, 5.0f, -1.0f},
		{"explode ramp reaches 8", 4, 8 * 1024 - 1, 5.0f, -1.0f},
		{"explode 2 ramp reaches 8", 5, 8 * 1024 - 1, 5.0f, -1.0f},
		{"life exactly 0", 0, 0, 0.1f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhy);
		ParticleEffectPtr pRenderer = MakeRenderer();
		TEPointParticle *pParticle = Renderer(pRenderer).AddParticle();
		ASSERT_NE(pParticle, nullptr);
		pParticle->m_vecVelocity = Vector(0, 0, 0);
		pParticle->m_flLifetime = c.m_flLifetime;
		pParticle->m_nType = c.m_nType;
		pParticle->m_nRamp = c.m_nRamp;
		g_ParticleMgr.Update(0.1f);
		// Fatal on a mismatch, because the particle may be read only while its effect still holds
		// it.
		ASSERT_EQ(pRenderer->GetBinding().GetParticleCount(), 1);
		EXPECT_EQ(pParticle->m_flLifetime, c.m_flLifetimeAfter);
		g_ParticleMgr.Update(0.1f);
		EXPECT_EQ(pRenderer->GetBinding().GetParticleCount(), 0);
	}
}

TEST_F(ParticleKindsTest, ALargeFunnelDrawsItsSquareInwardOrOutward)
{
	const Vector origin(10, 20, 30);
	for (int reversed : {0, 1})
	{
		SCOPED_TRACE(reversed);
		ParticleEffectPtr pEmitter = CSimpleEmitter::Create("test funnel");
		EmitLargeFunnel(*static_cast<CSimpleEmitter *>(pEmitter.Get()), origin, reversed);
		const std::vector<SimpleParticle *> particles = ParticlesOf<SimpleParticle>(pEmitter);
		// The square is a grid of 22 x 22: steps of 24 from -256 reach 248, and the next would
		// pass 256.
		ASSERT_EQ(particles.size(), 484u);
		for (const SimpleParticle *pParticle : particles)
		{
			// Outward particles all start at the origin, so their place in the grid is recovered
			// from the velocity: over a life of 4 s it carries them the whole offset. Inward ones
			// start at the offset and travel a quarter of it each second to reach the origin as
			// they die.
			const Vector offset = reversed ? pParticle->m_vecVelocity * 4.0f : pParticle->m_vecPos - origin;
			EXPECT_EQ(pParticle->m_vecPos, reversed ? origin : origin + offset);
			if (!reversed)
			{
				EXPECT_EQ(pParticle->m_vecVelocity, (origin - pParticle->m_vecPos) * 0.25f);
			}
			EXPECT_EQ(std::fmod(offset.x + 256.0f, 24.0f), 0.0f);
			EXPECT_EQ(std::fmod(offset.y + 256.0f, 24.0f), 0.0f);
			EXPECT_GE(offset.z, 100.0f);
			EXPECT_LE(offset.z, 800.0f);
			EXPECT_EQ(pParticle->m_flRoll, offset.x);
			// Inward particles fade in as they approach the origin, outward ones fade out as they
			// leave it.
			EXPECT_EQ(pParticle->m_ucStartAlpha, reversed ? 255 : 0);
			EXPECT_EQ(pParticle->m_ucEndAlpha, reversed ? 0 : 255);
			EXPECT_EQ(pParticle->m_flDieTime, 4.0f);
			// Two kinds are mixed in the grid, and a red of 0 tells them apart: those are of size
			// 4, the others of size 15.
			const bool bGreen = pParticle->m_ucColor[0] == 0;
			EXPECT_EQ(pParticle->m_ucColor[2], pParticle->m_ucColor[0]);
			EXPECT_EQ(pParticle->m_ucStartSize, bGreen ? 4 : 15);
			EXPECT_EQ(pParticle->m_ucEndSize, pParticle->m_ucStartSize);
		}
		pEmitter->GetBinding().RemoveAllParticles();
	}
}

TEST_F(ParticleKindsTest, ALargeFunnelArrivingOrPlayedLocallyMakesItsSprites)
{
	MakeLocalPlayer();
	TELargeFunnelReceiver().m_vecOrigin = Vector(0, 0, 0);
	TELargeFunnelReceiver().m_nReversed = 1;
	TELargeFunnelReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 484);
	CLocalPlayerFilter filter;
	TempEntsSystem().LargeFunnel(filter, 0.0f, Vector(5, 5, 5), 3, 0);
	// No update runs between the two forms, so the first 484 sprites are still alive and the
	// second effect doubles the count.
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 968);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 2);
	EXPECT_TRUE(TempEntArrivalsOf("LargeFunnel").empty());
}
} // namespace
