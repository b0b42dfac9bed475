// Self-registering game systems wait outside the game-system list until the
// list is initialised, as the server's start-up does; tests that run level
// hooks without starting the server initialise it once per program.
#pragma once

#include "game_shared/gamesystem.h"

namespace testsupport
{
inline void JoinSelfRegisteringGameSystems()
{
	static const bool s_bStarted = GameSystems_InitAll();
	static_cast<void>(s_bStarted);
}
} // namespace testsupport
