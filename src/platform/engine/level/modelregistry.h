// CModelRegistry: the engine's model table for one level. Index 0 holds no model,
// index 1 is the world, the brush entities' models "*1", "*2", ... follow, and
// every other model gets the next index when it is first precached.
#pragma once

#include "engine/level/level.h"
#include "engine/level/model.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class IQFileSystem;

class CModelRegistry
{
public:
	CModelRegistry();

	// Empties the table and enters the level's world and brush models (none for null).
	// Studio model descriptions are read through the file system (null: none).
	void Reset(const CLevel *pLevel, IQFileSystem *pFileSystem);

	// The index of the model, entering it first when it is new: a studio model's
	// bounds come from its description file (a missing or malformed one is reported
	// and gives empty bounds). Names of brush models that the level lacks, and
	// empty names, give -1.
	int Precache(const char *pszName);
	// The index of a model already in the table, or -1.
	int FindIndex(const char *pszName) const;
	// The model at an index, or null.
	const model_t *Get(int index) const;

private:
	int Add(model_t model);
	void ReadStudioBounds(model_t &model) const;

	std::vector<std::unique_ptr<model_t>> m_Models;
	std::unordered_map<std::string, int> m_IndexByName;
	IQFileSystem *m_pFileSystem = nullptr;
};
