#include "cl_dll/view/perfvisualbenchmark.h"

CPerfVisualBenchmark &PerfVisualBenchmark()
{
	static CPerfVisualBenchmark s_Benchmark;
	return s_Benchmark;
}
