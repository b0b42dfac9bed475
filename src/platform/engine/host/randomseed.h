// The seed of a run. Every random stream of the engine starts from one number:
// the engine's stream "QEngineRandom001", which the game libraries draw from
// (and attach their Gaussian streams to), and the platform library's
// process-wide stream behind RandomFloat, RandomInt and RandomSeed. "-seed N"
// gives the number (0 to 4294967295); without it the clock gives one. The
// host prints it ("Random seed: N"), so that "-seed N" repeats any run.
// The snapshot channel's loss draws keep their own seed, "-netseed".
#pragma once

#include <cstdint>

// The seed of the command line's -seed; the clock's, after one line, for a
// value that is not a whole number from 0 to 4294967295 (or is missing), and
// without the option.
uint32_t RunSeedOfCommandLine();

// Seeds every stream from the seed. Called before the game libraries load, so
// that what they draw while they load follows it too.
void SeedRandomStreams(uint32_t seed);
