// The most players a game holds: the server offers it as its limit and the
// wire sizes player indices by it.
#pragma once

inline constexpr int MAX_PLAYERS = 32;
