// Rain at its heaviest: one rain volume with r_RainRadius 1500 at density
// 0.01 (22,500 drops a second over the square round the player), 100 frames
// of 1/60 s from an empty volume, each frame simulated (emission with its
// sky traces, the fall, death in the floor) and its streaks batched into view-
// space quads for a view at the player's eye. Beside it a plain loop over the
// same drops (the same random draws, traces, steps and quads) writing the
// same vertices straight into the same mesh. Both refuse to run unless they
// write the same number of vertices. Counter: us_per_frame.
#include "benchrenderservices.h"
#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clienteffects/fx/segmentquad.h"
#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewstate.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/contents.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vectormath.h"
#include "qstdlib/random.h"
#include "support/convarnamed.h"
#include "support/fakeengineclient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int RAIN_FRAMES = 100;
constexpr float RAIN_FRAME_TIME = 1.0f / 60.0f;
constexpr unsigned int RAIN_SEED = 7;
constexpr int RAIN_PLAYER_INDEX = 1;
constexpr int RAIN_VOLUME_INDEX = 50;
// The volume holds the whole square; drops start 512 units over the player.
const Vector RAIN_VOLUME_MINS(-2000.0f, -2000.0f, 0.0f);
const Vector RAIN_VOLUME_MAXS(2000.0f, 2000.0f, 600.0f);
const Vector RAIN_EYE(0.0f, 0.0f, 64.0f);

// Open sky over a floor whose top is z = 0: nothing is hit going up.
class CRainWorldTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &point) override { return point.z < 0.0f ? CONTENTS_SOLID : 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		if (ray.m_vecDelta.z < 0.0f && start.z >= 0.0f && start.z + ray.m_vecDelta.z < 0.0f)
			pTrace->m_flFraction = start.z / -ray.m_vecDelta.z;
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }
};

// The bench render context with the rain material for every name.
class CRainMaterials final : public IQMaterialSystem
{
public:
	IQMaterial *FindMaterial(const char *, const char *, bool) override { return &m_Rain; }
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return &m_Context; }
	void *QueryInterface(const char *) override { return nullptr; }

	CBenchRenderContext m_Context;
	glowrendertest::CGlowMaterial m_Rain{"particle/rain", "ClientEffect textures"};
};

// What the rain reaches while a benchmark runs: the frame clock, the model
// table, the host's spatial partition, an engine client with its screen and
// local player, the world, the materials and the view at the player's eye.
class CRainServices
{
public:
	CRainServices()
	{
		m_Globals.m_flCurTime = 15.0f;
		m_Globals.m_flFrameTime = RAIN_FRAME_TIME;
		g_pFrameState = &m_Globals;
		g_pModelInfo = &m_Models;
		g_pSpatialPartition = &m_Partition;
		m_Engine.m_nLocalPlayer = RAIN_PLAYER_INDEX;
		g_pEngineClient = &m_Engine;
		g_pEngineTrace = &m_World;
		g_pMaterialSystem = &m_Materials;
		C_BaseEntity::SetAbsQueriesValid(true);
		UpdateScreenSize();
		auto *pPlayer = new C_BasePlayer;
		pPlayer->Init(RAIN_PLAYER_INDEX, 1);
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		pPlayer->SetLocalOrigin(Vector(0.0f, 0.0f, 0.0f));
		SetCurrentView(RAIN_EYE, QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);
	}
	~CRainServices()
	{
		ClientEntityList().Release();
		ClientLeafSystem().Reset();
		g_pMaterialSystem = nullptr;
		g_pEngineTrace = nullptr;
		g_pEngineClient = nullptr;
		g_pSpatialPartition = nullptr;
		g_pModelInfo = nullptr;
		g_pFrameState = nullptr;
	}
	CRainServices(const CRainServices &) = delete;
	CRainServices &operator=(const CRainServices &) = delete;

	CBenchMesh &Mesh() { return m_Materials.m_Context.m_Mesh; }
	// The clock and the random stream as each run of 100 frames starts.
	void Restart()
	{
		m_Globals.m_flCurTime = 15.0f;
		RandomSeed(RAIN_SEED);
	}
	void NextFrame() { m_Globals.m_flCurTime += RAIN_FRAME_TIME; }
	float Now() const { return m_Globals.m_flCurTime; }

private:
	CSharedFrameState m_Globals;
	baseentitytest::CFakeModelInfo m_Models;
	CSpatialPartition m_Partition;
	testsupport::CFakeEngineClient m_Engine;
	CRainWorldTrace m_World;
	CRainMaterials m_Materials;
	CScopedConVar m_Radius{"r_RainRadius", "1500"};
	CScopedConVar m_Density{"r_raindensity", "0.01"};
	CScopedConVar m_Splashes{"r_RainSplashPercentage", "0"};
};

void ReportFrames(benchmark::State &state, double flSeconds)
{
	state.counters["us_per_frame"] = flSeconds * 1e6 / static_cast<double>(std::max<int64_t>(state.iterations(), 1)) /
									 RAIN_FRAMES;
}

// 100 frames of a fresh volume; the vertices drawn. Out of line so that a
// profiler can count it by itself.
[[gnu::noinline]] long RunVolumeFrames(CRainServices &services)
{
	services.Restart();
	CBenchMesh &mesh = services.Mesh();
	mesh.m_nDrawnVertices = 0;
	auto *pVolume = new CClient_Precipitation;
	pVolume->Init(RAIN_VOLUME_INDEX, 1);
	pVolume->CollisionProp()->SetCollisionBounds(RAIN_VOLUME_MINS, RAIN_VOLUME_MAXS);
	for (int i = 0; i < RAIN_FRAMES; ++i)
	{
		services.NextFrame();
		pVolume->StepParticles(RAIN_FRAME_TIME);
		CClient_Precipitation::DrawAll();
	}
	pVolume->Release();
	return mesh.m_nDrawnVertices;
}

// One plain drop.
struct PlainDrop_t
{
	Vector m_vecPos;
	Vector m_vecVelocity;
	float m_flSpawnTime;
	float m_flMass;
};

// The plain loop's fixed view of things: where drops start and how they look.
struct PlainRain_t
{
	Vector m_vecCorner;
	float m_flWidth = 0.0f;
	float m_flDepth = 0.0f;
	float m_flFromZ = 0.0f;
	float m_flLifetime = 0.0f;
	float m_flHalfScreenWidth = 1.0f;
};

PlainRain_t MakePlainRain()
{
	// Still air: the square is centred on the player and lies inside the volume.
	PlainRain_t rain;
	const float flRadius = 1500.0f;
	rain.m_vecCorner = Vector(-flRadius * 0.5f, -flRadius * 0.5f, 512.0f);
	rain.m_flWidth = flRadius;
	rain.m_flDepth = flRadius;
	rain.m_flFromZ = C_BasePlayer::GetLocalPlayer()->WorldSpaceCenter().z;
	rain.m_flLifetime = (RAIN_VOLUME_MAXS.z - RAIN_VOLUME_MINS.z) / 425.0f;
	rain.m_flHalfScreenWidth = static_cast<float>(ScreenWidth()) * 0.5f;
	return rain;
}

void PlainEmit(const PlainRain_t &rain, float flNow, double &flRemainder, std::vector<PlainDrop_t> &drops)
{
	// The shared wind's draws, though the air is still.
	RandomFloat(-10.0f, 10.0f);
	RandomFloat(-0.2f, 0.2f);
	const float flDensity = 0.01f;
	const float flTime = RAIN_FRAME_TIME;
	const double count = static_cast<double>(flDensity) * rain.m_flWidth * rain.m_flDepth * flTime + flRemainder;
	const int n = static_cast<int>(std::trunc(count));
	flRemainder = static_cast<float>(count - std::trunc(count));
	for (int i = 0; i < n; ++i)
	{
		const Vector point(rain.m_vecCorner.x + RandomFloat(0.0f, 1.0f) * rain.m_flWidth,
						   rain.m_vecCorner.y + RandomFloat(0.0f, 1.0f) * rain.m_flDepth, rain.m_vecCorner.z);
		raydesc_t ray;
		ray.Init(Vector(point.x, point.y, rain.m_flFromZ), point);
		traceresult_t trace;
		g_pEngineTrace->TraceRay(ray, 0x400B, nullptr, &trace);
		PlainDrop_t drop;
		drop.m_vecPos = trace.m_flFraction >= 1.0f ? point : trace.m_vecEndPos;
		drop.m_flSpawnTime = flNow;
		drop.m_vecVelocity = Vector(0.0f, 0.0f, -600.0f);
		drop.m_vecVelocity.x += RandomFloat(-130.0f, 130.0f);
		drop.m_vecVelocity.y += RandomFloat(-130.0f, 130.0f);
		drop.m_flMass = RandomFloat(0.5f, 1.5f);
		drops.push_back(drop);
	}
}

float PlainTowardsStill(float flValue, float flStep)
{
	return flValue > 0.0f ? std::max(flValue - flStep, 0.0f) : std::min(flValue + flStep, 0.0f);
}

void PlainStep(const PlainRain_t &rain, float flNow, std::vector<PlainDrop_t> &drops)
{
	size_t nKept = 0;
	for (PlainDrop_t &drop : drops)
	{
		if (rain.m_flLifetime - (flNow - drop.m_flSpawnTime) < 0.0f)
			continue;
		drop.m_vecPos += drop.m_vecVelocity * RAIN_FRAME_TIME;
		const float flStep = 5.0f / drop.m_flMass;
		drop.m_vecVelocity.x = PlainTowardsStill(drop.m_vecVelocity.x, flStep);
		drop.m_vecVelocity.y = PlainTowardsStill(drop.m_vecVelocity.y, flStep);
		if (g_pEngineTrace->GetPointContents(drop.m_vecPos) & CONTENTS_SOLID)
		{
			// The splash chance's draw.
			RandomInt(0, 100);
			continue;
		}
		drops[nKept++] = drop;
	}
	drops.resize(nKept);
}

Vector PlainViewPosition(const Matrix4x4 &m, const Vector &p)
{
	return Vector(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
				  m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
				  m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

Vector PlainViewDirection(const Matrix4x4 &m, const Vector &d)
{
	return Vector(m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
				  m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z);
}

CBenchMesh::Vertex_t *WritePlainCorner(CBenchMesh::Vertex_t *pVertex, const Vector &corner, uint32_t nColour, float u)
{
	pVertex->m_flPosition[0] = corner.x;
	pVertex->m_flPosition[1] = corner.y;
	pVertex->m_flPosition[2] = corner.z;
	pVertex->m_nColour = nColour;
	pVertex->m_flTexCoord[0] = u;
	pVertex->m_flTexCoord[1] = 1.0f;
	return pVertex + 1;
}

void PlainDraw(const PlainRain_t &rain, float flNow, const std::vector<PlainDrop_t> &drops, CBenchMesh &mesh)
{
	const Matrix4x4 &worldToView = CurrentWorldToViewMatrix();
	constexpr int nRoomQuads = CBenchMesh::ROOM / 4;
	MeshLock_t lock;
	int nInLock = 0;
	mesh.Lock(CBenchMesh::ROOM, CBenchMesh::ROOM / 4 * 6, lock);
	CBenchMesh::Vertex_t *pVertex = mesh.m_Vertices;
	for (const PlainDrop_t &drop : drops)
	{
		const float flLength = std::min(rain.m_flLifetime - (flNow - drop.m_flSpawnTime), 0.1f);
		const Vector position = PlainViewPosition(worldToView, drop.m_vecPos);
		if (!(position.z <= -1.0f))
			continue;
		const Vector delta = PlainViewDirection(worldToView, drop.m_vecVelocity) * flLength;
		float flWidth = 0.5f;
		float flAlpha = 0.4f;
		const float flPixels = -(rain.m_flHalfScreenWidth / position.z) * flWidth;
		if (flPixels < 1.0f)
		{
			flWidth = -position.z / rain.m_flHalfScreenWidth;
			flAlpha *= flPixels;
		}
		Vector corners[4];
		if (!ComputeSegmentQuad(position, delta, flWidth, corners))
			continue;
		if (nInLock == nRoomQuads)
		{
			mesh.Unlock(nInLock * 4, nInLock * 6);
			mesh.Draw();
			mesh.Lock(CBenchMesh::ROOM, CBenchMesh::ROOM / 4 * 6, lock);
			pVertex = mesh.m_Vertices;
			nInLock = 0;
		}
		const uint32_t nColour = CMeshBuilder::PackColor(1.0f, 1.0f, 1.0f, std::pow(flAlpha, 0.8f));
		pVertex = WritePlainCorner(pVertex, corners[0], nColour, 0.0f);
		pVertex = WritePlainCorner(pVertex, corners[1], nColour, 1.0f);
		pVertex = WritePlainCorner(pVertex, corners[3], nColour, 1.0f);
		pVertex = WritePlainCorner(pVertex, corners[2], nColour, 0.0f);
		++nInLock;
	}
	mesh.Unlock(nInLock * 4, nInLock * 6);
	if (nInLock > 0)
		mesh.Draw();
}

// The same 100 frames as a plain loop; the vertices drawn.
[[gnu::noinline]] long RunPlainFrames(CRainServices &services)
{
	services.Restart();
	CBenchMesh &mesh = services.Mesh();
	mesh.m_nDrawnVertices = 0;
	const PlainRain_t rain = MakePlainRain();
	std::vector<PlainDrop_t> drops;
	double flRemainder = 0.0;
	for (int i = 0; i < RAIN_FRAMES; ++i)
	{
		services.NextFrame();
		PlainEmit(rain, services.Now(), flRemainder, drops);
		PlainStep(rain, services.Now(), drops);
		PlainDraw(rain, services.Now(), drops, mesh);
	}
	return mesh.m_nDrawnVertices;
}

// Runs the frames under the timer; refuses when they drew other than the other
// loop does.
template <long (*RunFrames)(CRainServices &), long (*RunOther)(CRainServices &)>
void RunRainBenchmark(benchmark::State &state)
{
	CRainServices services;
	const long nExpected = RunOther(services);
	if (nExpected <= 0)
	{
		state.SkipWithError("no streak was drawn");
		return;
	}
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		const long nVertices = RunFrames(services);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (nVertices != nExpected)
		{
			state.SkipWithError("the two loops drew other numbers of vertices");
			break;
		}
	}
	ReportFrames(state, flSeconds);
}

void BM_PrecipitationFrames(benchmark::State &state)
{
	RunRainBenchmark<RunVolumeFrames, RunPlainFrames>(state);
}
BENCHMARK(BM_PrecipitationFrames)->Unit(benchmark::kMillisecond);

void BM_PlainRainLoopFrames(benchmark::State &state)
{
	RunRainBenchmark<RunPlainFrames, RunVolumeFrames>(state);
}
BENCHMARK(BM_PlainRainLoopFrames)->Unit(benchmark::kMillisecond);
} // namespace
