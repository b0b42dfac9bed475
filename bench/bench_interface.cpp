// Cost of an interface lookup through a registry the size of the server's.
#include "ostrum1/interface/interface.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{
int g_Object;

void *CreateObject()
{
	return &g_Object;
}

void BM_CreateInterfaceLookup(benchmark::State &state)
{
	// Static because the benchmark library may call this function several times while settling on
	// an iteration count; the names are registered only once.
	static std::vector<std::string> s_Names;
	static std::vector<InterfaceRegistration *> s_Registrations;
	if (s_Names.empty())
	{
		// Room for all 64 up front, and registration waits until the list is complete, so the name
		// pointers handed over stay valid.
		s_Names.reserve(64);
		for (int i = 0; i < 64; ++i)
			s_Names.push_back("BenchInterface" + std::to_string(100 + i));
		for (const std::string &name : s_Names)
			s_Registrations.push_back(new InterfaceRegistration(CreateObject, name.c_str()));
	}
	const char *pszOldest = s_Names.front().c_str();
	for (auto _ : state)
	{
		int code;
		benchmark::DoNotOptimize(CreateInterface(pszOldest, &code));
	}
}
BENCHMARK(BM_CreateInterfaceLookup);
} // namespace
