// Random numbers the server and the client's prediction draw alike: the stream
// is reseeded from the player command's seed and the caller's own values.
#pragma once

// Reseeds the platform's random stream with the CRC-32 of the shared random
// seed of the player command being run (CBaseEntity::GetSharedRandomSeed),
// seed2, the name and seed1, then draws an integer in min..max.
int UTIL_SharedRandomInt(const char *pszName, int seed1, int minValue, int maxValue, int seed2);
