// A smoke volume of 16 x 16 x 8 cells (2,048 sprites, the whole particle
// pool), each frame updated by the particle manager (density, idle cells
// showing their fade and light and pairing up, eased swaps blending position,
// alpha and light, turning sprites) and then drawn through its binding
// (colour, light, view transform, near fade, rolled quads in batches of 200).
// Beside it a plain loop over arrays of the same cells and particles doing the
// same swaps, fades and quads with the same random draws. Both refuse to run
// unless every cell holds a particle and each frame writes a quad for every
// one. Counter: us_per_frame.
#include "benchrenderservices.h"
#include "cl_dll/clienteffects/entities/c_funcsmokevolume.h"
#include "cl_dll/clienteffects/entities/smokevolumedraw.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/gammatables.h"
#include "qstdlib/random.h"
#include "support/nullmatrendercontext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Times one frame of the same smoke two ways and reports the mean for each. The engine side points
// the global services at bench objects, creates the volume, repeats RunVolumeFrame and then tears
// everything down in StopVolume. The plain side keeps its whole state in a PlainVolume: PlainSwaps
// pairs neighbouring cells and exchanges their particles, then RunPlainFrame turns, draws and
// partly sorts them. Both sides take their sizes and speeds from these constants and seed the
// generator with 5, so a value changed for one side only makes the two times incomparable.
constexpr int COUNT_X = 16;
constexpr int COUNT_Y = 16;
constexpr int COUNT_Z = 8;
constexpr int CELLS = COUNT_X * COUNT_Y * COUNT_Z;
constexpr float SPACING = 16.0f;
constexpr float HALF_SPACING = SPACING * 0.5f;
constexpr float DRAW_WIDTH = 24.0f;
constexpr float MOVEMENT_SPEED = 32.0f;
constexpr float ROTATION_SPEED = 20.0f;
// A fixed step, not the measured time, so the motion in a run does not depend on how fast the
// machine is.
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int BATCH_PARTICLES = 200;
constexpr float PI = 3.14159265f;
const Vector LOWEST_CORNER(-128.0f, -128.0f, 0.0f);


CSharedFrameState g_Globals;

// Takes the seconds summed by the caller's own clock, so checks made between frames stay out of
// the figure: 0.5 s over 1000 frames gives 500. The lower bound of 1 keeps a run that made no
// frame from dividing by zero.
void ReportFrames(benchmark::State &state, double flSeconds)
{
	state.counters["us_per_frame"] = flSeconds * 1e6 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// The volume as the network makes it: no trace service, so every cell is open
// and no wall fades it.
C_FuncSmokeVolume *StartVolume()
{
	g_pFrameState = &g_Globals;
	g_pSpatialPartition = &g_SpatialPartition;
	BuildGammaTables(2.2f, 2.2f, 0.0f, 2);
	RandomSeed(5);
	auto *pVolume = new C_FuncSmokeVolume;
	if (!pVolume->Init(1, 1))
		return nullptr;
	// 256 x 256 x 128 units, which at a spacing of 16 is 16 x 16 x 8 cells; the caller checks that
	// count.
	pVolume->CollisionProp()->SetCollisionBounds(
		LOWEST_CORNER, LOWEST_CORNER + Vector(COUNT_X * SPACING, COUNT_Y * SPACING, COUNT_Z * SPACING));
	pVolume->m_Color1 = Color(60, 60, 70, 255);
	pVolume->m_Color2 = Color(160, 160, 150, 255);
	pVolume->m_ParticleDrawWidth = DRAW_WIDTH;
	pVolume->m_ParticleSpacingDistance = SPACING;
	pVolume->m_DensityRampSpeed = 1.0f;
	pVolume->m_RotationSpeed = ROTATION_SPEED;
	pVolume->m_MovementSpeed = MOVEMENT_SPEED;
	pVolume->m_Density = 1.0f;
	pVolume->OnDataChanged(DATA_UPDATE_CREATED);
	return pVolume;
}

// Also called when StartVolume returned null. The two pointers are cleared last, so the services
// are still in place while the entities are released.
void StopVolume()
{
	ClientEntityList().Release();
	ClientLeafSystem().Reset();
	g_pSpatialPartition = nullptr;
	g_pFrameState = nullptr;
}

// One frame of the volume; kept out of line so that a profiler can count it by itself.
[[gnu::noinline]] void RunVolumeFrame(C_FuncSmokeVolume &volume)
{
	g_ParticleMgr.Update(FRAME_TIME);
	g_ParticleMgr.IncrementFrameCode();
	volume.GetBinding().DrawModel(1);
	g_ParticleMgr.SimulateUndrawnEffects();
}

void BM_SmokeVolumeFrame(benchmark::State &state)
{
	// Declared before the particle manager is started and so destroyed after Term, which runs on
	// every path once Init has succeeded.
	CBenchMaterialSystem materials;
	if (!g_ParticleMgr.Init(CELLS, &materials))
	{
		state.SkipWithError("the particle pool was not made");
		return;
	}
	C_FuncSmokeVolume *pVolume = StartVolume();
	// The null test must come first, as the other two read through the pointer. The pool holds
	// exactly CELLS particles, so a single cell left empty shows up in the count.
	if (!pVolume || pVolume->GetGrid().CellCount() != CELLS || pVolume->GetBinding().GetParticleCount() != CELLS)
	{
		state.SkipWithError("the volume did not fill every cell");
		StopVolume();
		g_ParticleMgr.Term();
		return;
	}
	CBenchMesh &mesh = materials.m_Context.m_Mesh;
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		// Cleared each frame, so the check below sees this frame's vertices and not a running
		// total.
		mesh.m_nDrawnVertices = 0;
		RunVolumeFrame(*pVolume);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		// Four vertices a quad: 2,048 * 4 = 8,192. The clock has already been read, so the check
		// costs the result nothing. The break still leads to the teardown after the loop.
		if (mesh.m_nDrawnVertices != CELLS * 4)
		{
			state.SkipWithError("the volume wrote another number of vertices");
			break;
		}
	}
	ReportFrames(state, flSeconds);
	StopVolume();
	g_ParticleMgr.Term();
}
BENCHMARK(BM_SmokeVolumeFrame)->Unit(benchmark::kMicrosecond);

// The plain loop's records: the cells own particles by index.
struct PlainParticle
{
	Vector m_vecPos;
	float m_flRotationFactor;
	float m_flRotation;
	float m_flAlpha;
	unsigned char m_ucColourMix;
	unsigned char m_LightColour[3];
};

struct PlainCell
{
	// Index into m_Particles. It starts equal to the cell's own index and changes hands when a
	// swap ends.
	int m_iParticle;
	// The other cell of a running swap, or -1 when idle. Partners always name each other and hold
	// the same swap time and duration.
	int m_iPartner;
	float m_flSwapTime;
	float m_flSwapDuration;
	float m_flFade;
	unsigned char m_LightColour[3];
};

struct PlainVolume
{
	std::vector<PlainCell> m_Cells;
	std::vector<PlainParticle> m_Particles;
	// The particles in drawing order.
	std::vector<int> m_Order;
};

// Undoes the numbering x + (y + z * 16) * 16 and returns the middle of the cell, an odd number of
// half spacings from the corner. Index 273 gives x, y, z = 1, 1, 1 and so the corner plus 3 * 8 =
// 24 on each axis: (-104, -104, 24).
Vector PlainCentre(int index)
{
	const int x = index % COUNT_X;
	const int y = index / COUNT_X % COUNT_Y;
	const int z = index / (COUNT_X * COUNT_Y);
	return LOWEST_CORNER + Vector(static_cast<float>(x * 2 + 1), static_cast<float>(y * 2 + 1),
								  static_cast<float>(z * 2 + 1)) *
							   HALF_SPACING;
}

PlainVolume StartPlainVolume()
{
	RandomSeed(5);
	PlainVolume volume;
	volume.m_Cells.resize(CELLS);
	volume.m_Particles.resize(CELLS);
	const unsigned char light = static_cast<unsigned char>(LinearToTexture(1.0f));
	for (int i = 0; i < CELLS; ++i)
	{
		PlainParticle &particle = volume.m_Particles[static_cast<size_t>(i)];
		particle.m_vecPos = PlainCentre(i);
		// The three draws for each particle are taken in this order; reordering them gives every
		// later particle other values from the same seed.
		particle.m_ucColourMix = static_cast<unsigned char>(Rand15() * 255 / RAND_15BIT_MAX);
		particle.m_flRotationFactor = Rand15Fraction() * 2.0f - 1.0f;
		particle.m_flRotation = RandomFloat(-ROTATION_SPEED, ROTATION_SPEED);
		particle.m_flAlpha = 1.0f;
		std::fill(std::begin(particle.m_LightColour), std::end(particle.m_LightColour), light);
		PlainCell &cell = volume.m_Cells[static_cast<size_t>(i)];
		cell = PlainCell{i, -1, 0.0f, 0.0f, 1.0f, {light, light, light}};
		volume.m_Order.push_back(i);
	}
	return volume;
}

// Finds an idle cell among the up to 26 around this one, or returns -1 if none is free. Each axis
// starts at a random offset and wraps round, so no direction is favoured by the loop order: rx = 2
// tries +1, -1, 0. The three draws are made even when the search then fails.
int PlainNeighbour(const PlainVolume &volume, int index)
{
	const int offsets[3] = {-1, 0, 1};
	const int x = index % COUNT_X;
	const int y = index / COUNT_X % COUNT_Y;
	const int z = index / (COUNT_X * COUNT_Y);
	const int rx = Rand15() % 3;
	const int ry = Rand15() % 3;
	const int rz = Rand15() % 3;
	for (int a = 0; a < 3; ++a)
		for (int b = 0; b < 3; ++b)
			for (int c = 0; c < 3; ++c)
			{
				const int nx = x + offsets[(a + rx) % 3];
				const int ny = y + offsets[(b + ry) % 3];
				const int nz = z + offsets[(c + rz) % 3];
				if ((nx == x && ny == y && nz == z) || nx < 0 || nx >= COUNT_X || ny < 0 || ny >= COUNT_Y || nz < 0 ||
					nz >= COUNT_Z)
					continue;
				const int other = nx + (ny + nz * COUNT_Y) * COUNT_X;
				if (volume.m_Cells[static_cast<size_t>(other)].m_iPartner == -1)
					return other;
			}
	return -1;
}

// Fade and light run from cell a to cell b as f goes from 0 to 1, and position from one centre to
// the other. With f in that range a mixed light stays between the two bytes, so the narrowing cast
// cannot wrap; it drops the fraction.
void PlainBlend(PlainParticle &particle, const PlainCell &a, const PlainCell &b, const Vector &from, const Vector &to,
				float f)
{
	particle.m_flAlpha = a.m_flFade + (b.m_flFade - a.m_flFade) * f;
	for (int i = 0; i < 3; ++i)
	{
		const int nStart = a.m_LightColour[i];
		const float flMixed = static_cast<float>(nStart) + static_cast<float>(b.m_LightColour[i] - nStart) * f;
		particle.m_LightColour[i] = static_cast<unsigned char>(static_cast<int>(flMixed));
	}
	particle.m_vecPos = from + (to - from) * f;
}

void PlainSwaps(PlainVolume &volume)
{
	// 16 / 32 = 0.5 s to cross one spacing, so swaps last between 0.25 and 0.5 s, about 15 to 30
	// frames.
	const float flSwapSeconds = SPACING / MOVEMENT_SPEED;
	for (int i = 0; i < CELLS; ++i)
	{
		PlainCell &cell = volume.m_Cells[static_cast<size_t>(i)];
		if (cell.m_iPartner == -1)
		{
			// An idle cell's particle takes the cell's own values, which also removes what the
			// last blend left in it.
			PlainParticle &particle = volume.m_Particles[static_cast<size_t>(cell.m_iParticle)];
			particle.m_flAlpha = cell.m_flFade;
			std::copy(std::begin(cell.m_LightColour), std::end(cell.m_LightColour), particle.m_LightColour);
			const int other = PlainNeighbour(volume, i);
			if (other < 0)
				continue;
			PlainCell &partner = volume.m_Cells[static_cast<size_t>(other)];
			cell.m_iPartner = other;
			partner.m_iPartner = i;
			cell.m_flSwapTime = partner.m_flSwapTime = 0.0f;
			cell.m_flSwapDuration = partner.m_flSwapDuration = RandomFloat(flSwapSeconds * 0.5f, flSwapSeconds);
			continue;
		}
		// The lower index of a pair advances the swap for both; without this the time would be
		// added twice a frame.
		if (i > cell.m_iPartner)
			continue;
		PlainCell &partner = volume.m_Cells[static_cast<size_t>(cell.m_iPartner)];
		partner.m_flSwapTime += FRAME_TIME;
		cell.m_flSwapTime = partner.m_flSwapTime;
		const Vector a = PlainCentre(i);
		const Vector b = PlainCentre(cell.m_iPartner);
		PlainParticle &mine = volume.m_Particles[static_cast<size_t>(cell.m_iParticle)];
		PlainParticle &theirs = volume.m_Particles[static_cast<size_t>(partner.m_iParticle)];
		if (cell.m_flSwapTime >= cell.m_flSwapDuration)
		{
			// The higher cell comes later in this same pass, finds itself idle and may pair again
			// at once.
			cell.m_iPartner = partner.m_iPartner = -1;
			mine.m_vecPos = b;
			theirs.m_vecPos = a;
			// The particles stay where they are in the array and only the indices change hands, so
			// m_Order remains valid.
			std::swap(cell.m_iParticle, partner.m_iParticle);
			continue;
		}
		// Eases from 1 to 0: a quarter of the way through, t is about 0.85 and the particle has
		// covered only 15% of the distance; halfway it is 0.5. The two particles use 1 - t and t,
		// so they cross in opposite directions along one line.
		const float t = (std::cos(cell.m_flSwapTime / cell.m_flSwapDuration * PI) + 1.0f) * 0.5f;
		PlainBlend(mine, cell, partner, a, b, 1.0f - t);
		PlainBlend(theirs, cell, partner, a, b, t);
	}
}

// One frame of the plain loop, out of line as the volume's is.
[[gnu::noinline]] void RunPlainFrame(PlainVolume &volume, CBenchRenderContext &context, ParticleMaterial &material)
{
	PlainSwaps(volume);
	// 20 degrees a second is a third of a degree a frame, converted to radians. The factor from -1
	// to 1 makes some particles turn backwards.
	const float flTurn = ROTATION_SPEED * FRAME_TIME * (PI / 180.0f);
	for (PlainParticle &particle : volume.m_Particles)
		particle.m_flRotation += particle.m_flRotationFactor * flTurn;
	// The two colours StartVolume sets, scaled to 0..1; the pairs must be kept equal.
	const Vector low(60.0f / 255.0f, 60.0f / 255.0f, 70.0f / 255.0f);
	const Vector high(160.0f / 255.0f, 160.0f / 255.0f, 150.0f / 255.0f);
	CParticleQuadWriter quads;
	ParticleDrawContext draw;
	draw.m_pQuads = &quads;
	draw.m_pSubTexture = &material;
	quads.Begin(&context.m_Mesh, 3200, 4800);
	int nBatch = 0;
	int nPreviousKey = 0;
	for (size_t i = 0; i < volume.m_Order.size(); ++i)
	{
		const PlainParticle &particle = volume.m_Particles[static_cast<size_t>(volume.m_Order[i])];
		const Vector colour =
			SmokeVolumeParticleColour(low, high, particle.m_ucColourMix, particle.m_LightColour, false);
		Vector position;
		TransformParticle(context.View(), particle.m_vecPos, position);
		RenderParticle_ColorSizeAngle(draw, position, colour, particle.m_flAlpha * SmokeVolumeNearFade(-position.z),
									  DRAW_WIDTH * 0.5f, particle.m_flRotation);
		const int nKey = static_cast<int>(position.z);
		// One bubble pass a frame, towards ascending view z. Keys -10, -30, -20 become -30, -20,
		// -10: after a swap the larger key sits at i, so nPreviousKey is kept. Both entries are
		// already drawn, so none is missed or repeated and the new order shows next frame.
		if (i > 0 && nKey < nPreviousKey)
			std::swap(volume.m_Order[i], volume.m_Order[i - 1]);
		else
			nPreviousKey = nKey;
		// 2,048 particles make ten full batches and a last one of 48, which the call after the
		// loop draws.
		if (++nBatch == BATCH_PARTICLES)
		{
			nBatch = 0;
			quads.EndAndDraw();
			quads.Begin(&context.m_Mesh, BATCH_PARTICLES * 4, BATCH_PARTICLES * 6);
		}
	}
	quads.EndAndDraw();
}

void BM_PlainSmokeLoopFrame(benchmark::State &state)
{
	CBenchRenderContext context;
	BuildGammaTables(2.2f, 2.2f, 0.0f, 2);
	PlainVolume volume = StartPlainVolume();
	ParticleMaterial material;
	CBenchMesh &mesh = context.m_Mesh;
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		mesh.m_nDrawnVertices = 0;
		RunPlainFrame(volume, context, material);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		// The same count the volume has to reach, so both times stand for equal output.
		if (mesh.m_nDrawnVertices != CELLS * 4)
		{
			state.SkipWithError("the plain loop wrote another number of vertices");
			break;
		}
	}
	ReportFrames(state, flSeconds);
}
BENCHMARK(BM_PlainSmokeLoopFrame)->Unit(benchmark::kMicrosecond);
} // namespace
