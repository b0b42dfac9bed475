// CPropData: the game system that reads "scripts/propdata.txt" at every level
// start (base sections by name, and the "BreakableModels" chunk sets) and
// applies prop-data sections to breakable entities.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/physics/propdata/breakablewithpropdata.h"
#include "game_shared/sharedclassnames.h"

#include <string>
#include <vector>

class KeyValues;

// How deep a chain of base sections may run.
constexpr int PROPDATA_MAX_BASE_DEPTH = 16;

class CPropData final : public CAutoGameSystem
{
public:
	~CPropData() override;

	void LevelInitPreEntity() override;
	void Shutdown() override;

	// Reads the data file again, chunk sets first emptied; without the file
	// every base lookup yields PROPDATA_NONE.
	void LoadPropDataFile();
	bool IsLoaded() const { return m_bLoaded; }

	// The section's keys over the entity's current values. The source is the
	// first of the sibling blocks the interaction blocks are looked for in.
	int ApplyPropSection(CBaseEntity *pEntity, KeyValues *pSection, KeyValues *pBlockSource);
	// The named top-level section of the data file (and its own bases).
	int ApplyBaseSection(CBaseEntity *pEntity, const char *pszName);

	// A model of the first chunk set whose name begins with the prefix, chosen
	// at random among its first maxIndex + 1 (all with -1); null without one.
	const char *PickBreakableChunkModel(const char *pszPrefix, int maxIndex);

private:
	struct ChunkSet_t
	{
		std::string m_Name;
		std::vector<std::string> m_Models;
	};

	void ReadChunkSets(KeyValues *pBreakableModels);
	KeyValues *FindSection(const char *pszName) const;
	// False (with a warning) when the base meets a section already being
	// applied or runs too deep.
	bool CanEnterBase(CBaseEntity *pEntity, const char *pszName) const;

	KeyValues *m_pFile = nullptr;
	bool m_bLoaded = false;
	std::vector<ChunkSet_t> m_ChunkSets;
	// The sections being applied, outermost first.
	std::vector<std::string> m_BaseChain;
};

CPropData &PropData();

// Applies the "prop_data" block of the entity's model (its key-value text);
// PROPDATA_NONE without one.
int ParseModelPropData(CBaseEntity *pEntity);
