// The beam manager's frame: 128 noisy beams of 40 segments each, every frame
// advanced by the manager (fresh fractal noise, bounds, life fraction), then
// each drawn through the dispatch: its strip built segment by segment facing
// the camera and written into a dynamic mesh. Beside it a plain loop over the
// same 128 beams making the same noise and writing the same camera-facing
// strips into the same mesh. Both refuse to run unless they write the same
// number of vertices. Counter: us_per_frame.
#include "benchmesh.h"
#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/view/beamnoise.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"
#include "support/fakeengineclient.h"
#include "support/nullmatrendercontext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int BEAMS = 128;
constexpr int SEGMENTS = 40;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float BEAM_WIDTH = 4.0f;
constexpr float BEAM_AMPLITUDE = 1.0f;

// The render context of the benchmark: the mesh above and the bound material.
class CBeamBenchContext final : public CNullMatRenderContext
{
public:
	void Bind(IQMaterial *pMaterial, void *) override { m_pBound = pMaterial; }
	IQMaterial *GetBoundMaterial() const override { return m_pBound; }
	IQMesh *GetDynamicMesh(bool, IQMaterial *pMaterial) override
	{
		if (pMaterial)
			m_pBound = pMaterial;
		return &m_Mesh;
	}
	int CreateOcclusionQuery() override { return 0; }

	CBenchMesh m_Mesh;

private:
	IQMaterial *m_pBound = nullptr;
};

// One sprite material for every name.
class CBeamBenchMaterials final : public IQMaterialSystem
{
public:
	IQMaterial *FindMaterial(const char *, const char *, bool) override { return &m_Sprite; }
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return &m_Context; }
	void *QueryInterface(const char *) override { return nullptr; }

	CBeamBenchContext m_Context;
	glowrendertest::CGlowMaterial m_Sprite{"sprites/laserbeam", "ClientEffect textures"};
};

// The client's services as the beams use them, for the life of a benchmark:
// the frame clock, the model table with its sprite, the materials, an engine
// client that sees every box, and a view at the origin looking along +x.
class CBeamBenchServices
{
public:
	CBeamBenchServices()
	{
		g_pFrameState = &m_Globals;
		g_pModelInfo = &m_ModelInfo;
		g_pMaterialSystem = &m_Materials;
		g_pEngineClient = &m_EngineClient;
		m_Globals.m_flCurTime = 1.0f;
		m_Globals.m_flFrameTime = FRAME_TIME;
		SetMainView(Vector(0, 0, 0), QAngle(0, 0, 0));
		SetCurrentView(Vector(0, 0, 0), QAngle(0, 0, 0), VIEW_ID_MAIN);
	}
	~CBeamBenchServices()
	{
		ReleaseSpriteModelData();
		g_pEngineClient = nullptr;
		g_pMaterialSystem = nullptr;
		g_pModelInfo = nullptr;
		g_pFrameState = nullptr;
	}
	CBeamBenchServices(const CBeamBenchServices &) = delete;
	CBeamBenchServices &operator=(const CBeamBenchServices &) = delete;

	CBenchMesh &Mesh() { return m_Materials.m_Context.m_Mesh; }
	void NextFrame() { m_Globals.m_flCurTime += FRAME_TIME; }

private:
	CSharedFrameState m_Globals;
	baseentitytest::CFakeModelInfo m_ModelInfo;
	CBeamBenchMaterials m_Materials;
	testsupport::CFakeEngineClient m_EngineClient;
};

// Beam i: upright, 300 units long, 300 units ahead, beside the others.
Vector BeamStart(int i)
{
	return Vector(300.0f, static_cast<float>(i) * 4.0f - 256.0f, -150.0f);
}
Vector BeamEnd(int i)
{
	return BeamStart(i) + Vector(0.0f, 0.0f, 300.0f);
}

void ReportFrames(benchmark::State &state, double flSeconds)
{
	state.counters["us_per_frame"] = flSeconds * 1e6 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// The manager's beams, never expiring, kept out of the leaf system.
std::vector<Beam_t *> CreateBeams()
{
	std::vector<Beam_t *> beams;
	for (int i = 0; i < BEAMS; ++i)
	{
		BeamRequest_t request;
		request.m_nType = BEAMKIND_POINTS;
		request.m_vecStart = BeamStart(i);
		request.m_vecEnd = BeamEnd(i);
		request.m_nModelIndex = baseentitytest::kSpriteModel;
		request.m_nHaloIndex = 0;
		request.m_flLife = 0.0f;
		request.m_flWidth = request.m_flEndWidth = BEAM_WIDTH;
		request.m_flAmplitude = BEAM_AMPLITUDE;
		request.m_flBrightness = 255.0f;
		request.m_flSpeed = 1.0f;
		request.m_flRed = 255.0f;
		request.m_flGreen = 128.0f;
		request.m_flBlue = 64.0f;
		request.m_bRenderable = false;
		request.m_nSegments = SEGMENTS;
		Beam_t *pBeam = ViewRenderBeams().CreatePointsBeam(request);
		if (!pBeam)
			return {};
		beams.push_back(pBeam);
	}
	return beams;
}

// One frame of the manager; kept out of line so that a profiler can count it by itself.
[[gnu::noinline]] void RunManagerFrame(const std::vector<Beam_t *> &beams)
{
	ViewRenderBeams().UpdateTransientBeams();
	for (Beam_t *pBeam : beams)
		ViewRenderBeams().DrawBeam(pBeam);
}

void BM_BeamManagerFrame(benchmark::State &state)
{
	CBeamBenchServices services;
	ViewRenderBeams().Init();
	const std::vector<Beam_t *> beams = CreateBeams();
	if (beams.size() != BEAMS)
	{
		state.SkipWithError("the manager made too few beams");
		ViewRenderBeams().Shutdown();
		return;
	}
	CBenchMesh &mesh = services.Mesh();
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		services.NextFrame();
		const auto start = std::chrono::steady_clock::now();
		mesh.m_nDrawnVertices = 0;
		RunManagerFrame(beams);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (mesh.m_nDrawnVertices != BEAMS * SEGMENTS * 2)
		{
			state.SkipWithError("the manager wrote another number of vertices");
			break;
		}
	}
	ReportFrames(state, flSeconds);
	ViewRenderBeams().ClearAll();
	ViewRenderBeams().Shutdown();
}
BENCHMARK(BM_BeamManagerFrame)->Unit(benchmark::kMicrosecond);

uint32_t PackedColour(float r, float g, float b)
{
	const auto byte = [](float c) { return static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
	return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// One plain beam: its noise table and where it lies.
struct PlainBeam_t
{
	Vector m_vecStart;
	Vector m_vecDelta;
	float m_flNoise[129];
};

Vector PlainNormal(const Vector &v)
{
	const float flLength = std::sqrt(v.LengthSqr());
	return flLength > 0.0f ? v * (1.0f / flLength) : Vector(0.0f, 0.0f, 0.0f);
}

// The two vertices of a strip point across its side.
CBenchMesh::Vertex_t *WritePlainEdge(CBenchMesh::Vertex_t *pVertex, const Vector &position,
										 const Vector &side, float v, uint32_t nColour)
{
	const Vector half = side * BEAM_WIDTH;
	for (int edge = 0; edge < 2; ++edge)
	{
		const Vector corner = edge == 0 ? position + half : position - half;
		pVertex->m_flPosition[0] = corner.x;
		pVertex->m_flPosition[1] = corner.y;
		pVertex->m_flPosition[2] = corner.z;
		pVertex->m_nColour = nColour;
		pVertex->m_flTexCoord[0] = static_cast<float>(edge);
		pVertex->m_flTexCoord[1] = v;
		++pVertex;
	}
	return pVertex;
}

// One frame of the plain loop, out of line as the manager's is: the same
// noise, the same points and the same sides (each the mean of the two spans
// beside its point, facing the eye) as the manager's strips.
[[gnu::noinline]] void RunPlainFrame(std::vector<PlainBeam_t> &beams, CBenchMesh &mesh)
{
	const Vector eye = CurrentViewOrigin();
	const uint32_t nColour = PackedColour(1.0f, 128.0f / 255.0f, 64.0f / 255.0f);
	constexpr float flDiv = 1.0f / static_cast<float>(SEGMENTS - 1);
	for (PlainBeam_t &beam : beams)
	{
		beam.m_flNoise[0] = beam.m_flNoise[128] = 0.0f;
		FractalNoise(beam.m_flNoise, 128, 1.0f);
		const float flLength = beam.m_vecDelta.Length();
		const float flScale = BEAM_AMPLITUDE * flLength * 0.01f;
		const Vector noiseSide = PlainNormal(CrossProduct(CurrentViewForward(), PlainNormal(beam.m_vecDelta)));
		const int nNoiseStep = static_cast<int>(127.0f * flDiv * 65536.0f);
		MeshLock_t lock;
		mesh.Lock(2 * SEGMENTS, 2 * SEGMENTS, lock);
		CBenchMesh::Vertex_t *pVertex = mesh.m_Vertices;
		Vector previous(0.0f, 0.0f, 0.0f);
		Vector previousSide(0.0f, 0.0f, 0.0f);
		for (int i = 0; i < SEGMENTS; ++i)
		{
			const float f = static_cast<float>(i) * flDiv;
			const Vector position =
				beam.m_vecStart + beam.m_vecDelta * f + noiseSide * (beam.m_flNoise[(i * nNoiseStep) >> 16] * flScale);
			if (i > 0)
			{
				const Vector side = PlainNormal(CrossProduct(previous - position, previous - eye));
				const Vector emitted = i > 1 ? PlainNormal((side + previousSide) * 0.5f) : side;
				pVertex = WritePlainEdge(pVertex, previous, emitted, (f - flDiv) * flLength * 0.01f, nColour);
				previousSide = side;
			}
			previous = position;
		}
		WritePlainEdge(pVertex, previous, previousSide, flLength * 0.01f, nColour);
		mesh.Unlock(2 * SEGMENTS, 2 * SEGMENTS);
		mesh.Draw();
	}
}

void BM_PlainBeamLoopFrame(benchmark::State &state)
{
	CBeamBenchServices services;
	std::vector<PlainBeam_t> beams(BEAMS);
	for (int i = 0; i < BEAMS; ++i)
	{
		beams[static_cast<size_t>(i)].m_vecStart = BeamStart(i);
		beams[static_cast<size_t>(i)].m_vecDelta = BeamEnd(i) - BeamStart(i);
	}
	CBenchMesh &mesh = services.Mesh();
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		services.NextFrame();
		const auto start = std::chrono::steady_clock::now();
		mesh.m_nDrawnVertices = 0;
		RunPlainFrame(beams, mesh);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (mesh.m_nDrawnVertices != BEAMS * SEGMENTS * 2)
		{
			state.SkipWithError("the plain loop wrote another number of vertices");
			break;
		}
	}
	ReportFrames(state, flSeconds);
}
BENCHMARK(BM_PlainBeamLoopFrame)->Unit(benchmark::kMicrosecond);
} // namespace
