// A rope of 512 nodes stepped by the rope simulation (CRopePhysics<512> with a
// gravity delegate that also pins the first node), beside a plain loop of the
// same spring steps over an array of the same nodes: the same clock, the same
// integration, the same three spring passes and the same smoothing. The
// fixture runs both ways for a while from the same start and refuses to
// measure unless they end with the same node positions. Counter: us_per_frame
// (one 0.02-second frame, one step) for each.
#include "game_shared/ropes/ropephysics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int ROPE_NODES = 512;
constexpr float ROPE_FRAME_TIME = 0.02f;
constexpr float ROPE_SPRING_DISTANCE = 1.0f;
constexpr float ROPE_GRAVITY = -800.0f;
constexpr int ROPE_CHECK_FRAMES = 200;

Vector RopeStartPosition(int i)
{
	return Vector(static_cast<float>(i), 0.0f, 0.0f);
}

// Gravity on every node; the first node held where it started.
class CRopeBenchDelegate final : public CSimplePhysics::IHelper
{
public:
	void ComputeNodeAcceleration(SimplePhysicsNode *, int, Vector *pAcceleration) override
	{
		pAcceleration->Init(0.0f, 0.0f, ROPE_GRAVITY);
	}
	void ApplyNodeConstraints(SimplePhysicsNode *pNodes, int) override
	{
		pNodes[0].m_vecPosition = RopeStartPosition(0);
	}
};

// The rope through the simulation classes.
class CSimulatedRope
{
public:
	CSimulatedRope()
	{
		for (int i = 0; i < ROPE_NODES; ++i)
			m_Rope.GetNode(i) = {RopeStartPosition(i), RopeStartPosition(i), RopeStartPosition(i)};
		m_Rope.SetupSimulation(ROPE_SPRING_DISTANCE, &m_Delegate);
	}
	void Frame() { m_Rope.Simulate(ROPE_FRAME_TIME); }
	const Vector &Position(int i) { return m_Rope.GetNode(i).m_vecPosition; }

private:
	CRopeBenchDelegate m_Delegate;
	CRopePhysics<ROPE_NODES> m_Rope;
};

// The same steps written out over a plain array.
class CPlainRope
{
public:
	CPlainRope() : m_Nodes(ROPE_NODES)
	{
		for (int i = 0; i < ROPE_NODES; ++i)
			m_Nodes[i] = {RopeStartPosition(i), RopeStartPosition(i), RopeStartPosition(i)};
	}

	void Frame()
	{
		constexpr float step = CBaseRopePhysics::TIME_STEP;
		constexpr float halfStepSquared = step * step * 0.5f;
		const Vector gravity(0.0f, 0.0f, ROPE_GRAVITY);
		m_flTime += ROPE_FRAME_TIME;
		const int lastStep = static_cast<int>(std::ceil(m_flTime / step));
		for (; m_nStep < lastStep; ++m_nStep)
		{
			for (SimplePhysicsNode &node : m_Nodes)
			{
				const Vector previous = node.m_vecPosition;
				node.m_vecPosition += (node.m_vecPosition - node.m_vecPrevPosition) * CBaseRopePhysics::DAMPING +
									  gravity * halfStepSquared;
				node.m_vecPrevPosition = previous;
			}
			for (int pass = 0; pass < CBaseRopePhysics::CONSTRAINT_PASSES; ++pass)
			{
				for (int i = 0; i + 1 < ROPE_NODES; ++i)
					PullIn(m_Nodes[i].m_vecPosition, m_Nodes[i + 1].m_vecPosition);
				m_Nodes[0].m_vecPosition = RopeStartPosition(0);
			}
		}
		const float fraction = (m_flTime - (lastStep * step - step)) / step;
		for (SimplePhysicsNode &node : m_Nodes)
			node.m_vecSmoothPosition = node.m_vecPrevPosition + (node.m_vecPosition - node.m_vecPrevPosition) * fraction;
	}
	const Vector &Position(int i) const { return m_Nodes[i].m_vecPosition; }

private:
	static void PullIn(Vector &a, Vector &b)
	{
		const Vector delta = b - a;
		const float distSqr = delta.LengthSqr();
		if (distSqr <= ROPE_SPRING_DISTANCE * ROPE_SPRING_DISTANCE)
			return;
		const Vector move = delta * (0.5f * (1.0f - ROPE_SPRING_DISTANCE / std::sqrt(distSqr)));
		a += move;
		b -= move;
	}

	std::vector<SimplePhysicsNode> m_Nodes;
	float m_flTime = 0.0f;
	int m_nStep = 0;
};

class CRopeBenchFixture
{
public:
	CRopeBenchFixture()
	{
		CSimulatedRope simulated;
		CPlainRope plain;
		for (int frame = 0; frame < ROPE_CHECK_FRAMES; ++frame)
		{
			simulated.Frame();
			plain.Frame();
		}
		for (int i = 0; i < ROPE_NODES && m_Problem.empty(); ++i)
		{
			if (simulated.Position(i).DistTo(plain.Position(i)) > 1e-3f)
				m_Problem = "the two ways part at node " + std::to_string(i);
		}
	}
	bool Ready() const { return m_Problem.empty(); }
	const char *Problem() const { return m_Problem.c_str(); }

private:
	std::string m_Problem;
};

const CRopeBenchFixture &RopeBenchFixture()
{
	static const CRopeBenchFixture s_Fixture;
	return s_Fixture;
}

template <class Rope> void RunRopeFrames(benchmark::State &state)
{
	if (!RopeBenchFixture().Ready())
	{
		state.SkipWithError(RopeBenchFixture().Problem());
		return;
	}
	auto *pRope = new Rope;
	for (auto _ : state)
	{
		pRope->Frame();
		benchmark::ClobberMemory();
	}
	delete pRope;
	state.counters["us_per_frame"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RopePhysicsSteps(benchmark::State &state)
{
	RunRopeFrames<CSimulatedRope>(state);
}
BENCHMARK(BM_RopePhysicsSteps)->Unit(benchmark::kMicrosecond);

void BM_PlainSpringSteps(benchmark::State &state)
{
	RunRopeFrames<CPlainRope>(state);
}
BENCHMARK(BM_PlainSpringSteps)->Unit(benchmark::kMicrosecond);
} // namespace
