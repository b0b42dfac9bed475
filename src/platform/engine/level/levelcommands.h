// The host's console commands about levels.
#pragma once

class CEngineHost;

// Registers "map_check" with the host's console.
void RegisterLevelCommands(CEngineHost &host);
