// The client leaf system over a level of 400 leaves (a 20 x 20 grid of 256-unit
// cells) holding 4,096 renderables, an eighth of them translucent, a tenth of
// them moved every frame: the frame's placement of the moved ones, then one
// view's render lists built from the leaves the view sees (front to back),
// the translucent entries of each leaf sorted back to front as they are
// added. Beside it a plain loop doing the same frame's moves, testing every
// renderable's box against the view and sorting the translucent ones; and a
// second plain loop asking every renderable what the leaf system asks of the
// visible ones (its blend, its box, the engine's cull, its level of detail).
// All refuse to run unless they list the same renderables. Counter:
// us_per_frame.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/leafsystem/renderlist.h"
#include "cl_dll/leafsystem/leafqueryengineclient.h"
#include "engine/level/leafgrid.h"
#include "support/stillrenderable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int RENDERABLES = 4096;
constexpr int MOVED_EVERY = 10;
constexpr int TRANSLUCENT_EVERY = 8;
constexpr float WORLD_SIZE = 20 * CLeafGrid::CELL_SIZE;
constexpr float HALF_BOX = 16.0f;
constexpr float MOVE_STEP = 8.0f;
// The view stands at the middle of the west wall looking east, 90 degrees wide.
const Vector VIEW_ORIGIN(0.0f, WORLD_SIZE / 2, 128.0f);

// True when the box lies wholly outside one of the view's two side planes.
bool IsOutsideView(const Vector &mins, const Vector &maxs)
{
	// The side planes run at 45 degrees, so a point is in view when its sideways offset is no more
	// than its distance along x. Each plane is tested with the box corner that lies furthest
	// inside it. With 256-unit cells the view stands at y 2560: a box with maxs.x 132 and mins.y
	// 2800 gives 132 - 240 = -108, so it is outside. Height is not tested.
	const float flAlongX = maxs.x - VIEW_ORIGIN.x;
	return flAlongX - (mins.y - VIEW_ORIGIN.y) < 0.0f || flAlongX + (maxs.y - VIEW_ORIGIN.y) < 0.0f;
}

// Measured from the view to the box's centre. The square orders boxes just as the distance would,
// without a square root.
float DistanceSquared(const Vector &mins, const Vector &maxs)
{
	const Vector centre = (mins + maxs) * 0.5f - VIEW_ORIGIN;
	return centre.x * centre.x + centre.y * centre.y + centre.z * centre.z;
}

class CGridLeaves final : public IQLevelLeafQuery
{
public:
	// The grid is one cell high, which makes 20 x 20 x 1 = 400 leaves.
	CGridLeaves() : m_Grid(Vector(0, 0, 0), Vector(WORLD_SIZE, WORLD_SIZE, CLeafGrid::CELL_SIZE)) {}
	const CLeafGrid &Grid() const { return m_Grid; }
	int LeafCount() override { return m_Grid.LeafCount(); }
	int LeafOfPoint(const Vector &point) override { return m_Grid.LeafOfPoint(point); }
	int ListLeavesInBox(const Vector &mins, const Vector &maxs, int *pLeaves, int nMax) override
	{
		return m_Grid.LeavesInBox(mins, maxs, pLeaves, nMax);
	}
	int ListLeavesInSphere(const Vector &centre, float flRadius, int *pLeaves, int nMax) override
	{
		return m_Grid.LeavesInSphere(centre, flRadius, pLeaves, nMax);
	}
	int ListLeavesAlongBox(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs, int *pLeaves,
						   int nMax) override
	{
		return m_Grid.LeavesAlongSweep(start, end, mins, maxs, pLeaves, nMax);
	}

private:
	CLeafGrid m_Grid;
};

// The engine culls boxes against the bench's view.
class CViewEngineClient final : public leafsystemtest::CLeafQueryEngineClient
{
public:
	using CLeafQueryEngineClient::CLeafQueryEngineClient;
	// The same test as the plain loop's, so that a difference between the lists cannot come from
	// the culling rule.
	bool CullBox(const Vector &mins, const Vector &maxs) override { return IsOutsideView(mins, maxs); }
};

class CBenchRenderable final : public testsupport::CStillRenderable
{
public:
	CBenchRenderable(const Vector &centre, bool bTranslucent)
		: m_vecMins(centre - Vector(HALF_BOX, HALF_BOX, HALF_BOX)),
		  m_vecMaxs(centre + Vector(HALF_BOX, HALF_BOX, HALF_BOX)), m_bTranslucent(bTranslucent)
	{
	}
	void GetRenderBoundsWorldspace(Vector &mins, Vector &maxs) override
	{
		mins = m_vecMins;
		maxs = m_vecMaxs;
	}
	bool IsTransparent() override { return m_bTranslucent; }
	// Back and forth along x, a step each time.
	void Move()
	{
		// The direction flips on each call, so a box only alternates between its first place and
		// one 8 units east of it, however long the benchmark runs.
		const float flStep = m_bForward ? MOVE_STEP : -MOVE_STEP;
		m_bForward = !m_bForward;
		m_vecMins.x += flStep;
		m_vecMaxs.x += flStep;
	}

	Vector m_vecMins;
	Vector m_vecMaxs;
	bool m_bTranslucent;
	bool m_bForward = true;
};

class CLeafSystemScene
{
public:
	CLeafSystemScene()
	{
		// The global client is replaced before the leaf system is touched, so whatever is asked
		// through it from here on is answered by this scene's grid and view. Scenes share that
		// global and the one leaf system, so only one may be alive at a time.
		m_pSavedEngineClient = g_pEngineClient;
		g_pEngineClient = &m_Engine;
		ClientLeafSystem().Reset();
		ClientLeafSystem().LevelInitPreEntity();
		// The fixed seed gives every scene the same layout, so the three benchmarks work on the
		// same renderables.
		unsigned int nSeed = 12345;
		const auto next = [&nSeed](float flRange)
		{
			// Unsigned overflow wraps by definition. The low 8 bits are dropped below because they
			// repeat soonest in a generator of this kind.
			nSeed = nSeed * 1103515245u + 12345u;
			// Keeps a margin of 16 + 8 = 24 units at both ends. For a range of 256 the centre
			// falls from 24 up to just under 232, so the box ends below 248 and still fits after a
			// step of 8.
			return HALF_BOX + MOVE_STEP +
				   static_cast<float>((nSeed >> 8) % 65536) / 65536.0f * (flRange - 2 * (HALF_BOX + MOVE_STEP));
		};
		for (int i = 0; i < RENDERABLES; ++i)
		{
			const Vector centre(next(WORLD_SIZE), next(WORLD_SIZE), next(CLeafGrid::CELL_SIZE));
			// Each renderable is allocated on its own, so its address holds while the vector
			// grows; the leaf system is given that address.
			m_Renderables.push_back(std::make_unique<CBenchRenderable>(centre, i % TRANSLUCENT_EVERY == 0));
			CBenchRenderable &renderable = *m_Renderables.back();
			ClientLeafSystem().AddRenderable(&renderable, renderable.m_bTranslucent ? RENDER_GROUP_TRANSLUCENT_ENTITY
																					: RENDER_GROUP_OPAQUE_ENTITY);
		}
		// Places the new renderables before the first measured frame, which then has only the
		// moved ones to place.
		ClientLeafSystem().PreRender();
		FindVisibleLeaves();
	}
	~CLeafSystemScene()
	{
		// Runs before the members are destroyed, so the leaf system lets go of the renderables
		// while they and the scene's engine client still exist.
		ClientLeafSystem().Reset();
		g_pEngineClient = m_pSavedEngineClient;
	}

	// The plain loops read the boxes directly and pass false. The leaf system is then not told of
	// the moves, so a scene that has run plain frames must not go back to leaf system frames.
	void MoveTenth(bool bTellLeafSystem)
	{
		++m_nFrame;
		CClientLeafSystem &leafSystem = ClientLeafSystem();
		// The starting index shifts with the frame: frame 1 moves 1, 11, 21 and so on, frame 10
		// moves 0, 10, 20. Each renderable thus moves once in ten frames, and a frame moves 409 or
		// 410 of them.
		for (int i = m_nFrame % MOVED_EVERY; i < RENDERABLES; i += MOVED_EVERY)
		{
			m_Renderables[i]->Move();
			if (bTellLeafSystem)
				leafSystem.RenderableChanged(m_Renderables[i]->RenderHandle());
		}
	}
	void LeafSystemFrame()
	{
		MoveTenth(true);
		// Has to follow the moves and precede the list building, or the lists would be built from
		// last frame's places.
		ClientLeafSystem().PreRender();
		m_List->Clear();
		ClientLeafSystem().ComputeTranslucentRenderLeaf(static_cast<int>(m_VisibleLeaves.size()),
														m_VisibleLeaves.data(), m_nFrame);
		RenderListSetup_t setup;
		// The setup carries the same frame number that was just given to
		// ComputeTranslucentRenderLeaf, and the index passed for each leaf below is its position
		// in that same array.
		setup.m_pRenderList = m_List.get();
		setup.m_nRenderFrameNumber = m_nFrame;
		RenderListEntry_t *pTranslucent = m_List->m_Groups[RENDER_GROUP_TRANSLUCENT_ENTITY];
		for (size_t i = 0; i < m_VisibleLeaves.size(); ++i)
		{
			// Remembers where this leaf's translucent entries begin. If the count goes from 5 to
			// 8, only entries 5 to 7 are sorted and those of earlier leaves stay put.
			const int nFirst = m_List->m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY];
			ClientLeafSystem().BuildRenderablesList(m_VisibleLeaves[i], static_cast<int>(i), setup);
			std::sort(pTranslucent + nFirst, pTranslucent + m_List->m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY],
					  [](const RenderListEntry_t &a, const RenderListEntry_t &b)
					  { return Distance(*a.m_pRenderable) > Distance(*b.m_pRenderable); });
		}
	}
	void PlainFrame()
	{
		MoveTenth(false);
		CollectPlain();
	}
	void PlainRenderableFrame()
	{
		MoveTenth(false);
		CollectThroughRenderables();
	}
	// Whether the leaf system's lists and both plain loops' hold the same
	// renderables.
	bool ListsAgree()
	{
		// Advances the scene by one frame. The two collections below move nothing, so all three
		// lists describe the same positions.
		LeafSystemFrame();
		// A multiset ignores order but keeps duplicates, so a renderable listed twice through two
		// leaves would show as a difference.
		std::multiset<IClientRenderable *> listed;
		for (int nGroup : {RENDER_GROUP_OPAQUE_ENTITY, RENDER_GROUP_TRANSLUCENT_ENTITY})
		{
			for (int i = 0; i < m_List->m_nGroupCounts[nGroup]; ++i)
				listed.insert(m_List->m_Groups[nGroup][i].m_pRenderable);
		}
		CollectPlain();
		// Without translucent renderables in view the sorting would go unmeasured, so an empty
		// list counts as a failure.
		const bool bPlainAgrees = !m_PlainTranslucent.empty() && PlainCollected() == listed;
		CollectThroughRenderables();
		return bPlainAgrees && PlainCollected() == listed;
	}

private:
	void CollectPlain()
	{
		// Clearing keeps the vectors' capacity, so later frames seldom need to allocate.
		m_PlainOpaque.clear();
		m_PlainTranslucent.clear();
		for (const std::unique_ptr<CBenchRenderable> &pRenderable : m_Renderables)
		{
			if (IsOutsideView(pRenderable->m_vecMins, pRenderable->m_vecMaxs))
				continue;
			(pRenderable->m_bTranslucent ? m_PlainTranslucent : m_PlainOpaque).push_back(pRenderable.get());
		}
		std::sort(m_PlainTranslucent.begin(), m_PlainTranslucent.end(),
				  [](IClientRenderable *a, IClientRenderable *b) { return Distance(*a) > Distance(*b); });
	}
	std::multiset<IClientRenderable *> PlainCollected() const
	{
		std::multiset<IClientRenderable *> collected(m_PlainOpaque.begin(), m_PlainOpaque.end());
		collected.insert(m_PlainTranslucent.begin(), m_PlainTranslucent.end());
		return collected;
	}
	void CollectThroughRenderables()
	{
		m_PlainOpaque.clear();
		m_PlainTranslucent.clear();
		for (const std::unique_ptr<CBenchRenderable> &pRenderable : m_Renderables)
		{
			// Goes through the base interface, so that this loop asks its questions by the same
			// virtual methods a caller without the concrete type would use.
			IClientRenderable &renderable = *pRenderable;
			// The blend is computed first and then read; a renderable with a blend of 0 is dropped
			// before its box is fetched.
			renderable.ComputeFxBlend();
			if (renderable.GetFxBlend() == 0)
				continue;
			Vector mins, maxs;
			renderable.GetRenderBoundsWorldspace(mins, maxs);
			// The cull comes first, so the level of detail is asked only of boxes in view.
			if (g_pEngineClient->CullBox(mins, maxs) || !renderable.LODTest())
				continue;
			(renderable.IsTransparent() ? m_PlainTranslucent : m_PlainOpaque).push_back(&renderable);
		}
		std::sort(m_PlainTranslucent.begin(), m_PlainTranslucent.end(),
				  [](IClientRenderable *a, IClientRenderable *b) { return Distance(*a) > Distance(*b); });
	}
	static float Distance(IClientRenderable &renderable)
	{
		// The cast holds because the scene creates every renderable it lists as a
		// CBenchRenderable.
		const CBenchRenderable &box = static_cast<CBenchRenderable &>(renderable);
		return DistanceSquared(box.m_vecMins, box.m_vecMaxs);
	}
	void FindVisibleLeaves()
	{
		for (int nLeaf = 0; nLeaf < m_Leaves.Grid().LeafCount(); ++nLeaf)
		{
			Vector mins, maxs;
			m_Leaves.Grid().LeafBounds(nLeaf, mins, maxs);
			// A leaf partly in view is kept, so renderables in it may still lie outside the view
			// and need their own cull. The 400 leaf numbers fit an unsigned short.
			if (!IsOutsideView(mins, maxs))
				m_VisibleLeaves.push_back(static_cast<unsigned short>(nLeaf));
		}
		// Nearest leaf first. The view never moves, so the constructor does this once and no frame
		// pays for it.
		std::sort(m_VisibleLeaves.begin(), m_VisibleLeaves.end(),
				  [this](unsigned short a, unsigned short b) { return LeafDistance(a) < LeafDistance(b); });
	}
	float LeafDistance(int nLeaf) const
	{
		Vector mins, maxs;
		m_Leaves.Grid().LeafBounds(nLeaf, mins, maxs);
		return DistanceSquared(mins, maxs);
	}

	CGridLeaves m_Leaves;
	// Built from m_Leaves, which must therefore stay declared above it: members are constructed in
	// order of declaration and destroyed in reverse.
	CViewEngineClient m_Engine{m_Leaves};
	IQEngineClient *m_pSavedEngineClient = nullptr;
	std::vector<std::unique_ptr<CBenchRenderable>> m_Renderables;
	std::vector<unsigned short> m_VisibleLeaves;
	std::unique_ptr<CRenderList> m_List = std::make_unique<CRenderList>();
	std::vector<IClientRenderable *> m_PlainOpaque;
	std::vector<IClientRenderable *> m_PlainTranslucent;
	// Raised before use, so the first frame is number 1.
	int m_nFrame = 0;
};

void SetFrameCounter(benchmark::State &state)
{
	// The rate divides by the elapsed seconds and the inversion turns that into microseconds per
	// round: 1000 rounds in 0.5 s give 0.001 / 0.5 = 0.002, inverted 500.
	state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
														benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LeafSystemFrame(benchmark::State &state)
{
	CLeafSystemScene scene;
	// The scene is built and checked outside the timed loop. The check also runs each kind of
	// collection once, so the vectors have grown before timing starts.
	if (!scene.ListsAgree())
	{
		state.SkipWithError("the leaf system's render lists and the plain loop's differ");
		return;
	}
	for (auto _ : state)
	{
		scene.LeafSystemFrame();
		benchmark::ClobberMemory();
	}
	SetFrameCounter(state);
}
BENCHMARK(BM_LeafSystemFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainFrustumLoop(benchmark::State &state)
{
	CLeafSystemScene scene;
	if (!scene.ListsAgree())
	{
		state.SkipWithError("the leaf system's render lists and the plain loop's differ");
		return;
	}
	for (auto _ : state)
	{
		// The moves are part of the timed frame here too, so the difference from the leaf system's
		// frame lies in telling it of them and in how the lists are made.
		scene.PlainFrame();
		benchmark::ClobberMemory();
	}
	SetFrameCounter(state);
}
BENCHMARK(BM_PlainFrustumLoop)->Unit(benchmark::kMicrosecond);

void BM_PlainRenderableLoop(benchmark::State &state)
{
	CLeafSystemScene scene;
	if (!scene.ListsAgree())
	{
		state.SkipWithError("the leaf system's render lists and the plain loop's differ");
		return;
	}
	for (auto _ : state)
	{
		scene.PlainRenderableFrame();
		// Makes the compiler treat the lists in memory as read, so that writing them is not
		// optimized away.
		benchmark::ClobberMemory();
	}
	SetFrameCounter(state);
}
BENCHMARK(BM_PlainRenderableLoop)->Unit(benchmark::kMicrosecond);
} // namespace
