/*
 * Answers process-level questions on Linux: elapsed time from a steady clock, debugger presence
 * and the executable's directory, the last two read through /proc/self.
 */
#include "ostrum0/platform.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

Clock::time_point StartTime()
{
	// Set on the first call, so times count from the first time query, not from process start.
	static const Clock::time_point s_Start = Clock::now();
	return s_Start;
}
} // namespace

double Plat_FloatTime()
{
	return std::chrono::duration<double>(Clock::now() - StartTime()).count();
}

uint32_t Plat_MSTime()
{
	return static_cast<uint32_t>(Plat_FloatTime() * 1000.0);
}

bool Plat_IsDebuggerPresent()
{
	FILE *status = fopen("/proc/self/status", "r");
	if (!status)
		return false;
	char line[256];
	bool traced = false;
	while (fgets(line, sizeof(line), status))
	{
		if (strncmp(line, "TracerPid:", 10) == 0)
		{
			// TracerPid holds the tracing process's id, 0 when there is none.
			traced = strtol(line + 10, nullptr, 10) != 0;
			break;
		}
	}
	fclose(status);
	return traced;
}

std::string Plat_GetExecutableDir()
{
	char path[PATH_MAX];
	// readlink adds no terminator, hence the byte held back.
	ssize_t len = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (len <= 0)
		return ".";
	path[len] = '\0';
	std::string full(path);
	size_t slash = full.rfind('/');
	return slash == std::string::npos ? "." : full.substr(0, slash);
}
