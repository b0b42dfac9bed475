// The random draw of sequence choices. While a player's command runs, each
// draw is seeded from the command's random seed and a key text both libraries
// share, so the client predicting the command picks what the server picks.
#pragma once

// The key text of the seeded draw; the same in both libraries.
constexpr const char *SEQUENCE_DRAW_KEY = "Vantira sequence choice";

// An integer in 0 .. nTotal - 1 seeded from the command seed.
int SequenceDrawForCommandSeed(int nCommandSeed, int nTotal);
// An integer in 0 .. nTotal - 1: seeded while a command runs, else a plain draw.
int SequenceDraw(int nTotal);
