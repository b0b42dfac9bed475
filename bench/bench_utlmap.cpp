// CUtlMap insertion and lookup beside std::map, with the same random keys.
#include "ostrum1/containers/utlmap.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

namespace
{
std::vector<int> RandomKeys(int count)
{
	// The fixed seed gives equal counts equal keys, so both containers see the same keys in the
	// same order.
	std::mt19937 random(42);
	std::vector<int> keys(static_cast<size_t>(count));
	// The generator's unsigned 32-bit values become int, so about half of the keys are negative.
	for (int &key : keys)
		key = static_cast<int>(random());
	return keys;
}

void BM_UtlMapInsert(benchmark::State &state)
{
	std::vector<int> keys = RandomKeys(static_cast<int>(state.range(0)));
	for (auto _ : state)
	{
		// Built inside the timed loop: each iteration starts empty, and its time includes the
		// map's growth and destruction.
		CUtlMap<int, int> map;
		for (int key : keys)
			map.Insert(key, key);
		benchmark::DoNotOptimize(map.Count());
	}
	// An item is one key, so Arg(1000) counts 1,000 items per iteration.
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UtlMapInsert)->Arg(1000)->Arg(100000);

void BM_StdMapInsert(benchmark::State &state)
{
	std::vector<int> keys = RandomKeys(static_cast<int>(state.range(0)));
	for (auto _ : state)
	{
		std::map<int, int> map;
		for (int key : keys)
			map.emplace(key, key);
		benchmark::DoNotOptimize(map.size());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdMapInsert)->Arg(1000)->Arg(100000);

void BM_UtlMapFind(benchmark::State &state)
{
	std::vector<int> keys = RandomKeys(static_cast<int>(state.range(0)));
	CUtlMap<int, int> map;
	for (int key : keys)
		map.Insert(key, key);
	for (auto _ : state)
	{
		// 100,000 keys of magnitude up to 2^31 can sum to about 2.1e14, which would overflow an
		// int.
		long long sum = 0;
		for (int key : keys)
			sum += map[map.Find(key)];
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UtlMapFind)->Arg(1000)->Arg(100000);

void BM_StdMapFind(benchmark::State &state)
{
	std::vector<int> keys = RandomKeys(static_cast<int>(state.range(0)));
	std::map<int, int> map;
	for (int key : keys)
		map.emplace(key, key);
	for (auto _ : state)
	{
		long long sum = 0;
		// Dereferenced without an end() check, which holds only because every key looked up was
		// inserted before the loop.
		for (int key : keys)
			sum += map.find(key)->second;
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdMapFind)->Arg(1000)->Arg(100000);
} // namespace
