// Calls per second of the math library's hot routines: normalisation, angle
// conversions, 3x4 concatenation, ray-box and oriented-box tests.
#include "ostrum1/mathlib/mathlib.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
// Times single calls into the math library against one shared table of pseudo-random inputs. Each
// benchmark hands a lambda to RunOverInputs, which starts the library, fetches the table and calls
// the lambda once per iteration with a growing index that the lambda wraps into the table. Results
// go through DoNotOptimize so that the compiler cannot drop the work being timed.
constexpr size_t INPUT_COUNT = 1024;

// Inputs drawn once, the same for every run.
struct BenchInputs
{
	std::vector<Vector> m_Vectors;
	std::vector<QAngle> m_Angles;
	std::vector<Matrix3x4> m_Matrices;

	BenchInputs()
	{
		// The fixed seed repeats the same draws from run to run, so timings of one build compare
		// like with like.
		std::mt19937 random(7);
		std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), angle(-180.0f, 180.0f);
		for (size_t i = 0; i < INPUT_COUNT; ++i)
		{
		m_Vectors.emplace_back(coordinate(random), coordinate(random), coordinate(random));
		// The first angle is halved to stay within -90 to 90, while the other two span -180 to
		// 180: a draw of 120 is stored as 60.
		m_Angles.emplace_back(angle(random) * 0.5f, angle(random), angle(random));
		Matrix3x4 m;
		// Built from the two entries just appended, so matrix i has angles i as its rotation and
		// vector i as its origin. The oriented-box benchmarks depend on this pairing.
		AnglesOriginToMatrix3x4(m_Angles.back(), m_Vectors.back(), m);
		m_Matrices.push_back(m);
		}
	}
};

const BenchInputs &Inputs()
{
	// Built on the first call and then shared by later benchmarks. The constructor itself calls
	// the math library, so StartMath has to run before the first call.
	static const BenchInputs s_Inputs;
	return s_Inputs;
}

// Starts the math library as the server does (the processor's own forms), or
// with every extension refused (the portable forms).
void StartMath(bool bExtensions)
{
	MathLibInit(2.2f, 2.2f, 0.0f, 2, bExtensions, bExtensions, bExtensions, bExtensions);
}

// Starts the math library, then runs body(inputs, i) once per iteration, i
// counting from 0; items are iterations.
template <typename Body> void RunOverInputs(benchmark::State &state, bool bExtensions, const Body &body)
{
	StartMath(bExtensions);
	// Fetched ahead of the loop, which keeps the cost of building the table out of the timing.
	const BenchInputs &inputs = Inputs();
	size_t i = 0;
	for (auto _ : state)
		body(inputs, i++);
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_VectorNormalize(benchmark::State &state)
{
	RunOverInputs(state, state.range(0) != 0, [](const BenchInputs &inputs, size_t i) {
		// Works on a copy because the routine normalises in place and the table must keep its
		// original lengths for later passes.
		Vector v = inputs.m_Vectors[i % INPUT_COUNT];
		benchmark::DoNotOptimize(VectorNormalize(v));
		benchmark::DoNotOptimize(v);
	});
}
// Registers two runs: 0 refuses the extensions and 1 allows them.
BENCHMARK(BM_VectorNormalize)->Arg(0)->Arg(1)->ArgName("extensions");

void BM_VectorNormalizeQuick(benchmark::State &state)
{
	RunOverInputs(state, state.range(0) != 0, [](const BenchInputs &inputs, size_t i) {
		Vector v = inputs.m_Vectors[i % INPUT_COUNT];
		VectorNormalizeQuick(v);
		benchmark::DoNotOptimize(v);
	});
}
BENCHMARK(BM_VectorNormalizeQuick)->Arg(0)->Arg(1)->ArgName("extensions");

void BM_AnglesToForward(benchmark::State &state)
{
	RunOverInputs(state, true, [](const BenchInputs &inputs, size_t i) {
		Vector forward;
		AnglesToForward(inputs.m_Angles[i % INPUT_COUNT], forward);
		benchmark::DoNotOptimize(forward);
	});
}
BENCHMARK(BM_AnglesToForward);

void BM_AnglesToVectors(benchmark::State &state)
{
	RunOverInputs(state, true, [](const BenchInputs &inputs, size_t i) {
		Vector forward, right, up;
		AnglesToVectors(inputs.m_Angles[i % INPUT_COUNT], &forward, &right, &up);
		benchmark::DoNotOptimize(forward);
		benchmark::DoNotOptimize(right);
		benchmark::DoNotOptimize(up);
	});
}
BENCHMARK(BM_AnglesToVectors);

void BM_VectorToAngles(benchmark::State &state)
{
	RunOverInputs(state, true, [](const BenchInputs &inputs, size_t i) {
		QAngle angles;
		VectorToAngles(inputs.m_Vectors[i % INPUT_COUNT], angles);
		benchmark::DoNotOptimize(angles);
	});
}
BENCHMARK(BM_VectorToAngles);

void BM_AnglesToMatrix3x4(benchmark::State &state)
{
	RunOverInputs(state, true, [](const BenchInputs &inputs, size_t i) {
		Matrix3x4 m;
		AnglesToMatrix3x4(inputs.m_Angles[i % INPUT_COUNT], m);
		benchmark::DoNotOptimize(m);
	});
}
BENCHMARK(BM_AnglesToMatrix3x4);

void BM_ConcatMatrices3x4(benchmark::State &state)
{
	RunOverInputs(state, true, [](const BenchInputs &inputs, size_t i) {
		Matrix3x4 out;
		// Neighbours are paired, and the modulo wraps the last one: index 1023 is combined with
		// matrix 0.
		ConcatMatrices3x4(inputs.m_Matrices[i % INPUT_COUNT], inputs.m_Matrices[(i + 1) % INPUT_COUNT], out);
		benchmark::DoNotOptimize(out);
	});
}
BENCHMARK(BM_ConcatMatrices3x4);

void BM_IsBoxIntersectingRay(benchmark::State &state)
{
	// The box fills a fifth of the inputs' range on each axis, 0.008 of the volume, so only about
	// 8 of the 1024 starts are expected inside it.
	const Vector mins(-10, -10, -10), maxs(10, 10, 10);
	RunOverInputs(state, true, [&](const BenchInputs &inputs, size_t i) {
		const Vector &start = inputs.m_Vectors[i % INPUT_COUNT];
		// The ray ends at the next input point: from x = 30 to x = -20 the delta is -50.
		const Vector delta = inputs.m_Vectors[(i + 1) % INPUT_COUNT] - start;
		benchmark::DoNotOptimize(IsBoxIntersectingRay(mins, maxs, start, delta, 0.0f));
	});
}
BENCHMARK(BM_IsBoxIntersectingRay);

void BM_IntersectRayWithBox(benchmark::State &state)
{
	const Vector mins(-10, -10, -10), maxs(10, 10, 10);
	RunOverInputs(state, true, [&](const BenchInputs &inputs, size_t i) {
		const Vector &start = inputs.m_Vectors[i % INPUT_COUNT];
		const Vector delta = inputs.m_Vectors[(i + 1) % INPUT_COUNT] - start;
		traceresult_t trace;
		benchmark::DoNotOptimize(IntersectRayWithBox(start, delta, mins, maxs, 0.0f, trace));
		benchmark::DoNotOptimize(trace);
	});
}
BENCHMARK(BM_IntersectRayWithBox);

void BM_IntersectRayWithOBB(benchmark::State &state)
{
	const Vector mins(-10, -5, -20), maxs(10, 5, 20);
	RunOverInputs(state, true, [&](const BenchInputs &inputs, size_t i) {
		const Vector &start = inputs.m_Vectors[i % INPUT_COUNT];
		const Vector delta = inputs.m_Vectors[(i + 1) % INPUT_COUNT] - start;
		traceresult_t trace;
		// The box takes matrix i + 2 because matrices i and i + 1 have their origins at the ray's
		// own start and end, which would put an end of every ray inside the box.
		benchmark::DoNotOptimize(
			IntersectRayWithOBB(start, delta, inputs.m_Matrices[(i + 2) % INPUT_COUNT], mins, maxs, 0.0f, trace));
		benchmark::DoNotOptimize(trace);
	});
}
BENCHMARK(BM_IntersectRayWithOBB);

void BM_IntersectSweptBoxWithOBB(benchmark::State &state)
{
	const Vector mins(-10, -5, -20), maxs(10, 5, 20), hullMins(-16, -16, 0), hullMaxs(16, 16, 72);
	RunOverInputs(state, true, [&](const BenchInputs &inputs, size_t i) {
		raydesc_t ray;
		// Init is given both end points, where the plain ray tests pass a start and a delta.
		ray.Init(inputs.m_Vectors[i % INPUT_COUNT], inputs.m_Vectors[(i + 1) % INPUT_COUNT], hullMins, hullMaxs);
		traceresult_t trace;
		benchmark::DoNotOptimize(
			IntersectRayDescWithOBB(ray, inputs.m_Matrices[(i + 2) % INPUT_COUNT], mins, maxs, 0.0f, trace));
		benchmark::DoNotOptimize(trace);
	});
}
BENCHMARK(BM_IntersectSweptBoxWithOBB);

void BM_IsOBBIntersectingOBB(benchmark::State &state)
{
	const Vector mins(-10, -5, -20), maxs(10, 5, 20);
	RunOverInputs(state, true, [&](const BenchInputs &inputs, size_t i) {
		const size_t a = i % INPUT_COUNT, b = (i + 1) % INPUT_COUNT;
		// Scaling by 0.3 brings the origins from within 50 of zero to within 15 on each axis. Two
		// boxes are then at most 30 apart per axis, close enough for their 20-unit half-heights to
		// overlap often.
		benchmark::DoNotOptimize(IsOBBIntersectingOBB(inputs.m_Vectors[a] * 0.3f, inputs.m_Angles[a], mins, maxs,
													  inputs.m_Vectors[b] * 0.3f, inputs.m_Angles[b], mins, maxs, 0.0f));
	});
}
BENCHMARK(BM_IsOBBIntersectingOBB);
} // namespace
