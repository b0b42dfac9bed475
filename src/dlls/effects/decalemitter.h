// CDecalEmitterSystem: the decals the game knows by name, each with the engine's
// decal index. Until the decal list file is read, decals are added by name.
#pragma once

#include <string>
#include <unordered_map>

class CDecalEmitterSystem
{
public:
	// Precaches the decal with the engine and keeps its index under the name.
	void AddDecal(const char *pszName);
	// The engine decal index of the name; -1 for an empty or unknown name.
	int PickDecalIndex(const char *pszName) const;
	void Clear() { m_Decals.clear(); }

private:
	std::unordered_map<std::string, int> m_Decals;
};

CDecalEmitterSystem *DecalSystem();
