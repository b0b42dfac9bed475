// Whether the client is inside a level: set when the client interface starts a
// level (before its entities) and cleared when it shuts the level down. Code
// that must not talk to the server between levels asks it.
#pragma once

bool IsClientLevelInitialized();
void SetClientLevelInitialized(bool bInitialized);
