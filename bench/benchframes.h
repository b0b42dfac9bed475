// Runs a benchmark fixture's frames and counts the time of one: what the
// client benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

namespace benchframes
{
// One frame an iteration on a fixture of the benchmark's own (a class with
// Ready and Problem); refuses to run when the fixture did not start.
// us_per_frame is the time of one frame.
template <class Fixture, class Frame> void RunFrames(benchmark::State &state, Fixture &fixture, Frame frame)
{
	if (!fixture.Ready())
	{
		state.SkipWithError(fixture.Problem());
		return;
	}
	for (auto _ : state)
	{
		frame(fixture);
		benchmark::ClobberMemory();
	}
	state.counters["us_per_frame"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace benchframes
