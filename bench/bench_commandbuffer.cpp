// A console script of 400,000 commands ("echo N", by lines and by ';') taken
// apart by the command buffer, beside a reference that splits the same text with
// a plain std::string_view loop, handing out each command as a view of the text.
// Items per second are commands per second; the buffer should stay within a
// small factor of the reference at any script size.
#include "engine/console/commandbuffer.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>

namespace
{
constexpr int COMMANDS = 400000;

const std::string &Script()
{
	static const std::string s_Script = [] {
		std::string text;
		for (int i = 0; i < COMMANDS; ++i)
			text += "echo " + std::to_string(i) + (i % 2 ? ";" : "\n");
		return text;
	}();
	return s_Script;
}

int RunBuffer(const std::string &script)
{
	CCommandBuffer buffer;
	buffer.AddText(script);
	std::string command;
	int count = 0;
	while (buffer.DequeueCommand(command))
	{
		benchmark::DoNotOptimize(command.data());
		++count;
	}
	return count;
}

int RunReference(const std::string &text)
{
	std::string_view script = text;
	int count = 0;
	while (!script.empty())
	{
		const size_t end = script.find_first_of("\n;");
		const std::string_view command = script.substr(0, end);
		benchmark::DoNotOptimize(command.data());
		benchmark::DoNotOptimize(command.size());
		++count;
		script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
	}
	return count;
}

template <int (*Run)(const std::string &)> void RunScript(benchmark::State &state)
{
	if (Run(Script()) != COMMANDS)
	{
		state.SkipWithError("the script does not give the expected number of commands");
		return;
	}
	for (auto _ : state)
		benchmark::DoNotOptimize(Run(Script()));
	state.SetItemsProcessed(state.iterations() * COMMANDS);
}

void BM_CommandBufferScript(benchmark::State &state)
{
	RunScript<RunBuffer>(state);
}

void BM_ReferenceStringViewSplit(benchmark::State &state)
{
	RunScript<RunReference>(state);
}
} // namespace

BENCHMARK(BM_CommandBufferScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceStringViewSplit)->Unit(benchmark::kMillisecond);
