// CPerfVisualBenchmark: the visual performance benchmark, a game system that
// measures frame rates when started. Nothing starts it yet; this first form is
// the game system only.
#pragma once

#include "game_shared/gamesystem.h"

class CPerfVisualBenchmark final : public CBaseGameSystem
{
};

CPerfVisualBenchmark &PerfVisualBenchmark();
