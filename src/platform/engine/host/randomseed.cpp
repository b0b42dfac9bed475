#include "engine/host/randomseed.h"

#include "engine/services/enginerandom.h"
#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"
#include "qstdlib/random.h"

#include <cctype>
#include <ctime>
#include <limits>

namespace
{
constexpr const char *SEED_OPTION = "-seed";

// The platform stream's seed is the run's seed mixed by an odd constant, so
// that the two streams do not draw the same numbers in step.
constexpr uint32_t PLATFORM_STREAM_MIX = 0x9E3779B9u;

// Decimal digits only, at most the unsigned 32-bit range.
bool ParseSeed(const char *pszValue, uint32_t &seed)
{
	if (!pszValue || !*pszValue)
		return false;
	uint64_t value = 0;
	for (const char *p = pszValue; *p; ++p)
	{
		if (!isdigit(static_cast<unsigned char>(*p)))
			return false;
		value = value * 10 + static_cast<uint64_t>(*p - '0');
		if (value > std::numeric_limits<uint32_t>::max())
			return false;
	}
	seed = static_cast<uint32_t>(value);
	return true;
}

uint32_t ClockSeed()
{
	return static_cast<uint32_t>(time(nullptr));
}
} // namespace

uint32_t RunSeedOfCommandLine()
{
	if (!CommandLine()->FindParm(SEED_OPTION))
		return ClockSeed();
	const char *pszValue = CommandLine()->ParmValue(SEED_OPTION, static_cast<const char *>(nullptr));
	uint32_t seed = 0;
	if (ParseSeed(pszValue, seed))
		return seed;
	const uint32_t clock = ClockSeed();
	Warning("vantira: -seed needs a whole number from 0 to %u, not \"%s\"; using the clock's seed %u\n",
			std::numeric_limits<uint32_t>::max(), pszValue ? pszValue : "", clock);
	return clock;
}

void SeedRandomStreams(uint32_t seed)
{
	// Both streams take an int: the seed's bits, as they are.
	EngineRandom().SetSeed(static_cast<int>(seed));
	g_UniformRandomStream.SetSeed(static_cast<int>(seed ^ PLATFORM_STREAM_MIX));
}
