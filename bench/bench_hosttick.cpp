// The host's whole tick (the server's frame, the snapshots and the client's
// frame, as the host runs them) on the stress levels of 100, 500 and 2,000
// entities that scripts/make-stress-levels writes: a tenth of them moving, the
// same levels with the movers taken out, and named points passing an input
// round every tick. Each iteration runs the host on the level for a timed run
// and takes the figures of its run summary: the time column and tick_ms are
// the whole tick, server_ms the server's part of it. A run counts only when the host ended
// well and printed no warning (the host prints warnings, and only those, to
// its error output: a model the table refused, say, would leave the figures
// those of another level), the level's entities were there and, on the input
// levels, the inputs went round every tick. The host runs on a copy of the
// source tree's game directory of the program's own: the game writes the
// inputs it fired to the directory's stats.txt at the end of a run, and other
// hosts run on the source tree's directory at the same time.
#include "benchscratchgame.h"
#include "ostrum0/platform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int TICKS = 300;
constexpr int SIZES[] = {100, 500, 2000};
// Named points per entity on the input levels, as the script makes them.
constexpr double INPUTS_PER_ENTITY = 0.07;

struct RunFigures
{
	int m_nEntities = -1;
	int m_nInputs = -1;
	int m_nTicks = -1;
	double m_flMsPerTick = -1.0;
	double m_flServerMsPerTick = -1.0;
};

// The program's own copy of the game directory, made once.
const std::string &GameDir()
{
	static const CScratchGameDir s_GameDir{"bench_hosttick_game"};
	return s_GameDir.Path();
}

// The entities the level file holds; 0 when it cannot be read.
int LevelEntities(const std::string &level)
{
	std::ifstream file(GameDir() + "/maps/" + level + ".map");
	std::string line;
	int count = 0;
	while (std::getline(file, line))
		count += line.rfind("\"classname\"", 0) == 0;
	return count;
}

// A file of its own for the host's error output, removed with the object.
class CWarningFile
{
public:
	CWarningFile()
	{
		char path[] = "/tmp/bench_hosttick_XXXXXX";
		const int fd = mkstemp(path);
		if (fd < 0)
			return;
		close(fd);
		m_Path = path;
	}
	~CWarningFile()
	{
		if (!m_Path.empty())
			std::remove(m_Path.c_str());
	}
	CWarningFile(const CWarningFile &) = delete;
	CWarningFile &operator=(const CWarningFile &) = delete;

	const std::string &Path() const { return m_Path; }
	std::string Text() const
	{
		std::ifstream file(m_Path);
		std::ostringstream text;
		text << file.rdbuf();
		return text.str();
	}

private:
	std::string m_Path;
};

// Runs the host on the level; false, with the reason, when it did not end well,
// printed a warning or printed no summary.
bool RunHost(const std::string &level, RunFigures &figures, std::string &reason)
{
	const CWarningFile warnings;
	if (warnings.Path().empty())
	{
		reason = "no file for the host's warnings could be made";
		return false;
	}
	std::string command = "'";
	command.append(Plat_GetExecutableDir()).append("/vantira' -game '").append(GameDir()).append("' +map ");
	command.append(level).append(" -ticks ").append(std::to_string(TICKS));
	command.append(" 2>'").append(warnings.Path()).append("'");
	FILE *pPipe = popen(command.c_str(), "r");
	if (!pPipe)
	{
		reason = "the host could not be started";
		return false;
	}
	std::ostringstream output;
	char buffer[4096];
	size_t read;
	while ((read = fread(buffer, 1, sizeof(buffer), pPipe)) > 0)
		output.write(buffer, static_cast<std::streamsize>(read));
	const int status = pclose(pPipe);
	const std::string text = output.str();
	const std::string warningText = warnings.Text();
	if (!warningText.empty())
	{
		reason = "the host printed warnings on " + level + ":\n" + warningText.substr(0, 2000);
		return false;
	}
	const size_t start = text.find("Run summary: ");
	const bool bSummary =
		start != std::string::npos &&
		sscanf(text.c_str() + start,
			   "Run summary: %d entities, %d inputs fired, %d ticks, %lf ms per tick (server %lf ms)",
			   &figures.m_nEntities, &figures.m_nInputs, &figures.m_nTicks, &figures.m_flMsPerTick,
			   &figures.m_flServerMsPerTick) == 5;
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !bSummary)
	{
		reason = "the host did not run " + level + " to its summary:\n" + text.substr(0, 2000);
		return false;
	}
	return true;
}

// What the level's run must show: nine in ten of its entities or more in use
// at the end and, with inputs, nine in ten of the inputs a tick the ring passes.
bool CheckFigures(const RunFigures &figures, int levelEntities, int inputsPerTick, std::string &reason)
{
	if (figures.m_nEntities * 10 < levelEntities * 9)
	{
		reason = std::to_string(figures.m_nEntities) + " entities in use, the level has " +
				 std::to_string(levelEntities);
		return false;
	}
	if (static_cast<long>(figures.m_nInputs) * 10 < static_cast<long>(inputsPerTick) * TICKS * 9)
	{
		reason = std::to_string(figures.m_nInputs) + " inputs fired in " + std::to_string(TICKS) + " ticks, not " +
				 std::to_string(inputsPerTick) + " a tick";
		return false;
	}
	return true;
}

void RunLevel(benchmark::State &state, const std::string &level, int inputsPerTick)
{
	if (GameDir().empty())
	{
		state.SkipWithError("no copy of the game directory could be made");
		return;
	}
	const int levelEntities = LevelEntities(level);
	if (levelEntities == 0)
	{
		state.SkipWithError(("game/maps/" + level + ".map is missing: run scripts/make-stress-levels").c_str());
		return;
	}
	RunFigures figures;
	double flTickMs = 0.0;
	double flServerMs = 0.0;
	for (auto _ : state)
	{
		std::string reason;
		if (!RunHost(level, figures, reason) || !CheckFigures(figures, levelEntities, inputsPerTick, reason))
		{
			state.SkipWithError(reason.c_str());
			return;
		}
		state.SetIterationTime(figures.m_flMsPerTick * 1e-3);
		flTickMs += figures.m_flMsPerTick;
		flServerMs += figures.m_flServerMsPerTick;
	}
	const double iterations = static_cast<double>(state.iterations());
	state.counters["tick_ms"] = flTickMs / iterations;
	state.counters["server_ms"] = flServerMs / iterations;
	state.counters["entities"] = figures.m_nEntities;
	state.counters["inputs_per_tick"] = static_cast<double>(figures.m_nInputs) / figures.m_nTicks;
}

// One benchmark per level: the moving, still and input levels of each size.
bool RegisterLevels()
{
	for (int size : SIZES)
	{
		const std::string sizeText = std::to_string(size);
		const int inputs = static_cast<int>(size * INPUTS_PER_ENTITY + 0.5);
		const struct
		{
			std::string m_Level;
			int m_nInputsPerTick;
		} levels[] = {{"stress_" + sizeText, 0}, {"stress_still_" + sizeText, 0}, {"stress_inputs_" + sizeText, inputs}};
		for (const auto &level : levels)
		{
			benchmark::RegisterBenchmark(("BM_HostTick/" + level.m_Level).c_str(),
										 [level](benchmark::State &state) {
											 RunLevel(state, level.m_Level, level.m_nInputsPerTick);
										 })
				->UseManualTime()
				->Iterations(3)
				->Unit(benchmark::kMillisecond);
		}
	}
	return true;
}
[[maybe_unused]] const bool s_bLevelsRegistered = RegisterLevels();
} // namespace
