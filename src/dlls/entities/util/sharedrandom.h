// Random numbers the server and the client's prediction draw alike: the stream
// is reseeded from the player command's seed and the caller's own values.
#pragma once

// The shared random seed of the player command being run; 0 outside a command.
extern int g_nCommandRandomSeed;

// Reseeds the platform's random stream with the CRC-32 of the command's seed,
// seed2, the name and seed1, then draws an integer in min..max.
int UTIL_SharedRandomInt(const char *pszName, int seed1, int minValue, int maxValue, int seed2);
