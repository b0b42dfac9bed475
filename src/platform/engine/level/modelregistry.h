// CModelRegistry: the engine's model table for one level. Index 0 holds no model,
// index 1 is the world (held free while no level runs), the brush entities'
// models "*1", "*2", ... follow, then the models of the level's static props,
// and every other model gets the next index when it is first precached, up to
// the largest index the network carries.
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
	// Model indices travel in 11 signed bits: 1023 is the largest.
	static constexpr int MAX_MODELS = 1024;

	CModelRegistry();

	// The file system studio model descriptions are read through; without one
	// they keep empty bounds.
	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }
	// Empties the table and enters the level's world, brush and static-prop models
	// (none for null).
	void Reset(const CLevel *pLevel);

	// The index of the model, entering it first when it is new: names ending in
	// ".qmt" are sprites, others studio models, whose bounds and attachments
	// come from their description file (a missing or malformed one is reported
	// and gives empty bounds and no attachments). Names of brush models that the
	// level lacks, empty names, and new names once the table is full give -1.
	int Precache(const char *pszName);
	// The index of a model already in the table, or -1.
	int FindIndex(const char *pszName) const;
	// The model at an index, or null.
	const modeldata_t *Get(int index) const
	{
		return index > 0 && index < static_cast<int>(m_Models.size()) ? m_Models[index].get() : nullptr;
	}

private:
	// False, with a warning naming the model, once every index is taken.
	bool HasRoomFor(const std::string &name) const;
	int Add(modeldata_t model);
	// The models the studio model at the index includes, entered right after
	// it, so the table's order follows the order of precaching alone and not
	// the moment something first reads the included sequences.
	void PrecacheIncludes(int index);
	void ReadStudioDescription(modeldata_t &model) const;

	std::vector<std::unique_ptr<modeldata_t>> m_Models;
	std::unordered_map<std::string, int> m_IndexByName;
	IQFileSystem *m_pFileSystem = nullptr;
};
