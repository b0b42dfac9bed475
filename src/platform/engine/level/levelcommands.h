// The host's console commands about levels.
#pragma once

#include <functional>
#include <string>

class CHostConsole;

// Registers "map" (makes maps/NAME.map of the host level's game directory the
// running level) and "map_check" (loads a level only to print it; a broken one
// calls onBrokenCheck) with the console.
void RegisterLevelCommands(CHostConsole &console, std::function<void()> onBrokenCheck);
