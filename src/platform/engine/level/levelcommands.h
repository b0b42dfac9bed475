// The host's console commands about levels.
#pragma once

#include <functional>
#include <string>

class CHostConsole;

// What the host does around the level commands; any hook may be empty.
struct LevelCommandHooks
{
	// map_check found a broken level, or model_check a broken model.
	std::function<void()> m_OnBrokenCheck;
	// map loaded a new level and is about to replace the running one.
	std::function<void()> m_OnLevelEnding;
	// map made the level of that name the running one.
	std::function<void(const std::string &)> m_OnLevelRunning;
};

// Registers "map" (makes maps/NAME.map of the game directory the running level;
// a level that cannot be loaded leaves the running one), "map_check" (loads a
// level only to print it) and "model_check" (loads a studio model only to print
// it) with the console.
void RegisterLevelCommands(CHostConsole &console, LevelCommandHooks hooks);
