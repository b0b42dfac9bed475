/*
 * Reads one counter back from the server's statistics text and prints a timed run's totals and
 * averages. The -1 that ReadInputsFired returns on failure is printed as "unknown".
 */
#include "engine/host/runsummary.h"

#include "engine/host/gamefiles.h"
#include "ostrum0/dbg.h"

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
constexpr const char *STATS_FILE = "stats.txt";
constexpr const char *INPUTS_FIRED_STAT = "inputs_fired";

double MsPerTick(double flSeconds, int nTicks)
{
	// 0.5 seconds over 100 ticks give 5 ms; a run without ticks gives 0 instead of a division by
	// zero.
	return nTicks > 0 ? flSeconds * 1000.0 / nTicks : 0.0;
}
} // namespace

int ReadInputsFired(IQFileSystem *pFileSystem)
{
	std::string text, reason;
	if (!pFileSystem || !ReadGameFile(pFileSystem, STATS_FILE, text, reason))
		return -1;
	std::istringstream lines(text);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream words(line);
		std::string name, value;
		// Lines with another name or without a value are passed over; the first match decides,
		// even when its value is bad.
		if (!(words >> name >> value) || name != INPUTS_FIRED_STAT)
			continue;
		char *pszEnd = nullptr;
		const long count = strtol(value.c_str(), &pszEnd, 10);
		// "12x" stops at the x and gives -1.
		return *pszEnd == '\0' && count >= 0 && count <= INT_MAX ? static_cast<int>(count) : -1;
	}
	return -1;
}

void PrintRunSummary(const RunSummary &summary)
{
	std::string inputs = summary.m_nInputsFired >= 0 ? std::to_string(summary.m_nInputsFired) : "unknown";
	Msg("Run summary: %d entities, %s inputs fired, %d ticks, %.3f ms per tick (server %.3f ms)\n",
		summary.m_nEntities, inputs.c_str(), summary.m_nTicks,
		MsPerTick(summary.m_flTimedSeconds, summary.m_nTimedTicks),
		MsPerTick(summary.m_flFrameSeconds, summary.m_nTicks));
}
