// The particle system's frame: 20 simple emitters holding 2,048 particles in
// all, each frame updated and simulated by the particle manager, then every
// binding drawn (sorted by depth, written as quads in batches of 200 into a
// dynamic mesh). Beside it a plain loop over one array of the same particles
// doing the same arithmetic (motion, age, roll, box, view transform, near
// fade, colour, alpha, size, one sort step) and writing the same quads into
// the same mesh. Both refuse to run unless they write the same number of
// vertices. Counter: us_per_frame.
#include "benchrenderservices.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "interfaces/iqmaterialsystem.h"
#include "support/nullmatrendercontext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int EMITTERS = 20;
constexpr int PARTICLES = 2048;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int BATCH_PARTICLES = 200;


// The start of particle i: spread over a 200-unit cube, slow, long-lived.
void Prepare(SimpleParticle &particle, int i)
{
	particle.m_vecPos = Vector(static_cast<float>(i % 16) * 12.0f - 96.0f, static_cast<float>(i / 16 % 16) * 12.0f - 96.0f,
							   static_cast<float>(i / 256) * 25.0f - 100.0f);
	particle.m_vecVelocity = Vector(static_cast<float>(i % 7) - 3.0f, static_cast<float>(i % 5) - 2.0f, 1.0f);
	particle.m_flRoll = static_cast<float>(i) * 0.01f;
	particle.m_flRollRate = 0.5f;
	particle.m_flDieTime = 1e9f;
	particle.m_flAge = 0.0f;
	particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = static_cast<unsigned char>(i % 256);
	particle.m_ucStartAlpha = 255;
	particle.m_ucEndAlpha = 0;
	particle.m_ucStartSize = 4;
	particle.m_ucEndSize = 8;
	particle.m_ucFlags = 0;
}

void ReportFrames(benchmark::State &state, double flSeconds)
{
	state.counters["us_per_frame"] = flSeconds * 1e6 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// One frame of the particle system; kept out of line so that a profiler can
// count it by itself.
[[gnu::noinline]] void RunSystemFrame(const std::vector<ParticleEffectPtr> &emitters)
{
	g_ParticleMgr.Update(FRAME_TIME);
	g_ParticleMgr.IncrementFrameCode();
	for (const ParticleEffectPtr &pEmitter : emitters)
		pEmitter->GetBinding().DrawModel(1);
	g_ParticleMgr.SimulateUndrawnEffects();
}

void BM_ParticleSystemFrame(benchmark::State &state)
{
	CBenchMaterialSystem materials;
	if (!g_ParticleMgr.Init(PARTICLES, &materials))
	{
		state.SkipWithError("the particle pool was not made");
		return;
	}
	std::vector<ParticleEffectPtr> emitters;
	for (int e = 0; e < EMITTERS; ++e)
		emitters.push_back(CSimpleEmitter::Create("bench emitter"));
	for (int i = 0; i < PARTICLES; ++i)
	{
		auto &emitter = static_cast<CSimpleEmitter &>(*emitters[static_cast<size_t>(i % EMITTERS)].Get());
		SimpleParticle *pParticle = emitter.AddSimpleParticle(nullptr, Vector(0, 0, 0), 1.0f, 4);
		if (!pParticle)
		{
			state.SkipWithError("a particle was refused");
			return;
		}
		Particle *pPrev = pParticle->m_pPrev;
		Particle *pNext = pParticle->m_pNext;
		PMaterialHandle hMaterial = pParticle->m_pMaterial;
		Prepare(*pParticle, i);
		pParticle->m_pPrev = pPrev;
		pParticle->m_pNext = pNext;
		pParticle->m_pMaterial = hMaterial;
	}
	CBenchMesh &mesh = materials.m_Context.m_Mesh;
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		mesh.m_nDrawnVertices = 0;
		RunSystemFrame(emitters);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (mesh.m_nDrawnVertices != PARTICLES * 4)
		{
			state.SkipWithError("the system wrote another number of vertices");
			break;
		}
	}
	ReportFrames(state, flSeconds);
	emitters.clear();
	g_ParticleMgr.Term();
}
BENCHMARK(BM_ParticleSystemFrame)->Unit(benchmark::kMicrosecond);

// One frame of the plain loop, out of line as the system's is.
[[gnu::noinline]] void RunPlainFrame(std::vector<SimpleParticle> &particles, CBenchRenderContext &context,
									 ParticleMaterial &material)
{
	constexpr float NEAR_START = 16.0f;
	constexpr float NEAR_END = 64.0f;
	CBenchMesh &mesh = context.m_Mesh;
	Vector mins(1e30f, 1e30f, 1e30f);
	Vector maxs(-1e30f, -1e30f, -1e30f);
	for (SimpleParticle &particle : particles)
	{
		particle.m_vecPos += particle.m_vecVelocity * FRAME_TIME;
		particle.m_flAge += FRAME_TIME;
		particle.m_flRoll += FRAME_TIME * particle.m_flRollRate;
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], particle.m_vecPos[axis]);
			maxs[axis] = std::max(maxs[axis], particle.m_vecPos[axis]);
		}
	}
	benchmark::DoNotOptimize(mins);
	benchmark::DoNotOptimize(maxs);
	CParticleQuadWriter quads;
	ParticleDrawContext draw;
	draw.m_pQuads = &quads;
	draw.m_pSubTexture = &material;
	// One run of the array per emitter, as many as each emitter holds.
	size_t first = 0;
	for (int e = 0; e < EMITTERS; ++e)
	{
		const size_t last = first + PARTICLES / EMITTERS + (e < PARTICLES % EMITTERS ? 1 : 0);
		quads.Begin(&mesh, 3200, 4800);
		int nBatch = 0;
		int nPreviousKey = 0;
		for (size_t i = first; i < last; ++i)
		{
			const SimpleParticle &particle = particles[i];
			Vector position;
			TransformParticle(context.View(), particle.m_vecPos, position);
			const int nKey = static_cast<int>(position.z);
			const float flDepth = -position.z;
			const float flFade = flDepth > NEAR_END ? 1.0f
								: flDepth <= NEAR_START ? 0.0f
														: (flDepth - NEAR_START) / (NEAR_END - NEAR_START);
			const float flLife = particle.m_flAge / particle.m_flDieTime;
			const float flAlpha = (particle.m_ucStartAlpha / 255.0f +
								   flLife * (particle.m_ucEndAlpha / 255.0f - particle.m_ucStartAlpha / 255.0f)) *
								  flFade;
			const float flScale = particle.m_ucStartSize +
								  flLife * static_cast<float>(particle.m_ucEndSize - particle.m_ucStartSize);
			const Vector colour(particle.m_ucColor[0] / 255.0f, particle.m_ucColor[1] / 255.0f,
								particle.m_ucColor[2] / 255.0f);
			RenderParticle_ColorSizeAngle(draw, position, colour, flAlpha, flScale, particle.m_flRoll);
			if (i > first && nKey < nPreviousKey)
				std::swap(particles[i], particles[i - 1]);
			else
				nPreviousKey = nKey;
			if (++nBatch == BATCH_PARTICLES)
			{
				nBatch = 0;
				quads.EndAndDraw();
				quads.Begin(&mesh, BATCH_PARTICLES * 4, BATCH_PARTICLES * 6);
			}
		}
		quads.EndAndDraw();
		first = last;
	}
}

void BM_PlainParticleLoopFrame(benchmark::State &state)
{
	CBenchRenderContext context;
	std::vector<SimpleParticle> particles(PARTICLES);
	for (int i = 0; i < PARTICLES; ++i)
		Prepare(particles[static_cast<size_t>(i)], i);
	ParticleMaterial material;
	CBenchMesh &mesh = context.m_Mesh;
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		mesh.m_nDrawnVertices = 0;
		RunPlainFrame(particles, context, material);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (mesh.m_nDrawnVertices != PARTICLES * 4)
		{
			state.SkipWithError("the plain loop wrote another number of vertices");
			break;
		}
	}
	ReportFrames(state, flSeconds);
}
BENCHMARK(BM_PlainParticleLoopFrame)->Unit(benchmark::kMicrosecond);
} // namespace
