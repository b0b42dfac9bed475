// "think_limit": a think running longer than this many milliseconds is
// reported; 0 turns the timing off. A level activated outside developer mode
// turns it off, so a player's game never reads the clock around its thinks.
#pragma once

// Sets "think_limit" to 0 when the developer level is 0, as a level's activation does.
void ApplyActivationThinkLimit(int developer);
