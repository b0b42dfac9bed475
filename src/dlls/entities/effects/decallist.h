// The decals the level knows, by name: the engine's index of a precached decal.
#pragma once

// -1 for an empty name or a decal the engine has not precached.
int DecalIndexForName(const char *pszName);
