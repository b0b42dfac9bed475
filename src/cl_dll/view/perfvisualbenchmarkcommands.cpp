// The visual benchmark's console commands: a run started from the first
// feature (a run under way starts over), and a run ended at once with the
// results so far (features not measured show 0 fps).
#include "cl_dll/view/perfvisualbenchmark.h"

#include "ostrum1/convar/convar.h"

namespace
{
void PerfVisualBenchmarkStartCommand()
{
	PerfVisualBenchmark().Start();
}

void PerfVisualBenchmarkAbortCommand()
{
	PerfVisualBenchmark().Stop();
}
} // namespace

ConCommand perfvisualbenchmark("perfvisualbenchmark", PerfVisualBenchmarkStartCommand);
ConCommand perfvisualbenchmark_abort("perfvisualbenchmark_abort", PerfVisualBenchmarkAbortCommand);
