// The command context the sequence draw reads, set by the tests: whether a
// player's command runs and its random seed.
#pragma once

namespace fakeprediction
{
// Starts a command with the seed; the predicting player becomes non-null.
void BeginCommand(int nSeed);
// Ends it: no predicting player, seed -1.
void EndCommand();
} // namespace fakeprediction
