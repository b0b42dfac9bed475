// Calls per second of the math library's hot routines: normalisation, angle
// conversions, 3x4 concatenation, ray-box and oriented-box tests.
#include "ostrum1/mathlib/mathlib.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
constexpr size_t INPUT_COUNT = 1024;

// Inputs drawn once, the same for every run.
struct BenchInputs
{
	std::vector<Vector> m_Vectors;
	std::vector<QAngle> m_Angles;
	std::vector<Matrix3x4> m_Matrices;

	BenchInputs()
	{
		std::mt19937 random(7);
		std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), angle(-180.0f, 180.0f);
		for (size_t i = 0; i < INPUT_COUNT; ++i)
		{
			m_Vectors.emplace_back(coordinate(random), coordinate(random), coordinate(random));
			m_Angles.emplace_back(angle(random) * 0.5f, angle(random), angle(random));
			Matrix3x4 m;
			AnglesOriginToMatrix3x4(m_Angles.back(), m_Vectors.back(), m);
			m_Matrices.push_back(m);
		}
	}
};

const BenchInputs &Inputs()
{
	static const BenchInputs s_Inputs;
	return s_Inputs;
}

// Starts the math library as the server does (the processor's own forms), or
// with every extension refused (the portable forms).
void StartMath(bool bExtensions)
{
	MathLibInit(2.2f, 2.2f, 0.0f, 2, bExtensions, bExtensions, bExtensions, bExtensions);
}

void Finish(benchmark::State &state)
{
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_VectorNormalize(benchmark::State &state)
{
	StartMath(state.range(0) != 0);
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
	{
		Vector v = inputs.m_Vectors[i++ % INPUT_COUNT];
		benchmark::DoNotOptimize(VectorNormalize(v));
		benchmark::DoNotOptimize(v);
	}
	Finish(state);
}
BENCHMARK(BM_VectorNormalize)->Arg(0)->Arg(1)->ArgName("extensions");

void BM_VectorNormalizeQuick(benchmark::State &state)
{
	StartMath(state.range(0) != 0);
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
	{
		Vector v = inputs.m_Vectors[i++ % INPUT_COUNT];
		VectorNormalizeQuick(v);
		benchmark::DoNotOptimize(v);
	}
	Finish(state);
}
BENCHMARK(BM_VectorNormalizeQuick)->Arg(0)->Arg(1)->ArgName("extensions");

void BM_AnglesToForward(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
	{
		Vector forward;
		AnglesToForward(inputs.m_Angles[i++ % INPUT_COUNT], forward);
		benchmark::DoNotOptimize(forward);
	}
	Finish(state);
}
BENCHMARK(BM_AnglesToForward);

void BM_AnglesToVectors(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
	{
		Vector forward, right, up;
		AnglesToVectors(inputs.m_Angles[i++ % INPUT_COUNT], &forward, &right, &up);
		benchmark::DoNotOptimize(forward);
		benchmark::DoNotOptimize(right);
		benchmark::DoNotOptimize(up);
	}
	Finish(state);
}
BENCHMARK(BM_AnglesToVectors);

void BM_VectorToAngles(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
	{
		QAngle angles;
		VectorToAngles(inputs.m_Vectors[i++ % INPUT_COUNT], angles);
		benchmark::DoNotOptimize(angles);
	}
	Finish(state);
}
BENCHMARK(BM_VectorToAngles);

void BM_AnglesToMatrix3x4(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
	{
		Matrix3x4 m;
		AnglesToMatrix3x4(inputs.m_Angles[i++ % INPUT_COUNT], m);
		benchmark::DoNotOptimize(m);
	}
	Finish(state);
}
BENCHMARK(BM_AnglesToMatrix3x4);

void BM_ConcatMatrices3x4(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
	{
		Matrix3x4 out;
		ConcatMatrices3x4(inputs.m_Matrices[i % INPUT_COUNT], inputs.m_Matrices[(i + 1) % INPUT_COUNT], out);
		++i;
		benchmark::DoNotOptimize(out);
	}
	Finish(state);
}
BENCHMARK(BM_ConcatMatrices3x4);

void BM_IsBoxIntersectingRay(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	const Vector mins(-10, -10, -10), maxs(10, 10, 10);
	size_t i = 0;
	for (auto _ : state)
	{
		const Vector &start = inputs.m_Vectors[i % INPUT_COUNT];
		const Vector delta = inputs.m_Vectors[(i + 1) % INPUT_COUNT] - start;
		++i;
		benchmark::DoNotOptimize(IsBoxIntersectingRay(mins, maxs, start, delta, 0.0f));
	}
	Finish(state);
}
BENCHMARK(BM_IsBoxIntersectingRay);

void BM_IntersectRayWithBox(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	const Vector mins(-10, -10, -10), maxs(10, 10, 10);
	size_t i = 0;
	for (auto _ : state)
	{
		const Vector &start = inputs.m_Vectors[i % INPUT_COUNT];
		const Vector delta = inputs.m_Vectors[(i + 1) % INPUT_COUNT] - start;
		++i;
		traceresult_t trace;
		benchmark::DoNotOptimize(IntersectRayWithBox(start, delta, mins, maxs, 0.0f, trace));
		benchmark::DoNotOptimize(trace);
	}
	Finish(state);
}
BENCHMARK(BM_IntersectRayWithBox);

void BM_IntersectRayWithOBB(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	const Vector mins(-10, -5, -20), maxs(10, 5, 20);
	size_t i = 0;
	for (auto _ : state)
	{
		const Vector &start = inputs.m_Vectors[i % INPUT_COUNT];
		const Vector delta = inputs.m_Vectors[(i + 1) % INPUT_COUNT] - start;
		traceresult_t trace;
		benchmark::DoNotOptimize(
			IntersectRayWithOBB(start, delta, inputs.m_Matrices[(i + 2) % INPUT_COUNT], mins, maxs, 0.0f, trace));
		++i;
		benchmark::DoNotOptimize(trace);
	}
	Finish(state);
}
BENCHMARK(BM_IntersectRayWithOBB);

void BM_IntersectSweptBoxWithOBB(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	const Vector mins(-10, -5, -20), maxs(10, 5, 20), hullMins(-16, -16, 0), hullMaxs(16, 16, 72);
	size_t i = 0;
	for (auto _ : state)
	{
		raydesc_t ray;
		ray.Init(inputs.m_Vectors[i % INPUT_COUNT], inputs.m_Vectors[(i + 1) % INPUT_COUNT], hullMins, hullMaxs);
		traceresult_t trace;
		benchmark::DoNotOptimize(
			IntersectRayDescWithOBB(ray, inputs.m_Matrices[(i + 2) % INPUT_COUNT], mins, maxs, 0.0f, trace));
		++i;
		benchmark::DoNotOptimize(trace);
	}
	Finish(state);
}
BENCHMARK(BM_IntersectSweptBoxWithOBB);

void BM_IsOBBIntersectingOBB(benchmark::State &state)
{
	StartMath(true);
	const BenchInputs &inputs = Inputs();
	const Vector mins(-10, -5, -20), maxs(10, 5, 20);
	size_t i = 0;
	for (auto _ : state)
	{
		const size_t a = i % INPUT_COUNT, b = (i + 1) % INPUT_COUNT;
		++i;
		benchmark::DoNotOptimize(IsOBBIntersectingOBB(inputs.m_Vectors[a] * 0.3f, inputs.m_Angles[a], mins, maxs,
													  inputs.m_Vectors[b] * 0.3f, inputs.m_Angles[b], mins, maxs, 0.0f));
	}
	Finish(state);
}
BENCHMARK(BM_IsOBBIntersectingOBB);
} // namespace
