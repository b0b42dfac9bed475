// The host's console commands about levels.
#pragma once

#include "ostrum1/interface/interface.h"

class IEntityClassCatalog;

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
	// The server library's entity classes; null while it is not loaded.
	std::function<const IEntityClassCatalog *()> m_ClassCatalog;
};

// Registers "map" (makes maps/NAME.map of the game directory the running level;
// a level that cannot be loaded leaves the running one; the faults the level
// check finds in its meaning are printed and the level runs), "map_check"
// (loads a level only to print it and check its meaning against the server
// library's classes), "model_check" (loads a studio model only to print it),
// "physics_check" (steps a level's physics alone and prints the result) and
// "class_reference" (prints the entity class reference) with the console.
void RegisterLevelCommands(CHostConsole &console, LevelCommandHooks hooks);
