// The host's console commands about levels.
#pragma once

#include "ostrum1/interface/interface.h"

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
	// The physics module's factory for physics_check; null while it is not loaded.
	std::function<InterfaceFactory()> m_PhysicsFactory;
};

// Registers "map" (makes maps/NAME.map of the game directory the running level;
// a level that cannot be loaded leaves the running one), "map_check" (loads a
// level only to print it), "model_check" (loads a studio model only to print
// it) and "physics_check" (steps a level's physics alone and prints the
// result) with the console.
void RegisterLevelCommands(CHostConsole &console, LevelCommandHooks hooks);
