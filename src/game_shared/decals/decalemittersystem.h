// CDecalEmitterSystem: the decals of "scripts/decals_subrect.txt", each a list
// of engine decal materials with weights, and the table that turns the generic
// impact decal into a game material's own. A self-registering game system: it
// reads the script at start-up, precaches the materials at every level start
// and forgets everything at shutdown. Both libraries hold one.
#pragma once

#include "game_shared/decals/idecalemittersystem.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/containers/symboltable.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <string>
#include <vector>

class IBaseFileSystem;
class KeyValues;

class CDecalEmitterSystem final : public CAutoGameSystem, public IDecalEmitterSystem
{
public:
	// The decal script every library reads.
	static constexpr const char *DECAL_SCRIPT = "scripts/decals_subrect.txt";

	CDecalEmitterSystem() = default;

	int GetDecalIndexForName(const char *pszDecalName) override;
	const char *TranslateDecalForGameMaterial(const char *pszDecalName, char chGameMaterial) override;

	// Reads the script; always succeeds, a missing script leaves no decals.
	bool Init() override;
	void Shutdown() override;
	// Precaches every entry's material with the engine and keeps its index.
	void LevelInitPreEntity() override;

	// Adds the decals and the translation table of a script read through the
	// file system; what it cannot read is reported and skipped.
	void LoadDecalsFromScript(IBaseFileSystem *pFileSystem, const char *pszFileName);

private:
	// One engine decal material of a decal, with its chance of being chosen.
	struct DecalEntry
	{
		CUtlSymbol m_Material;
		// The engine's index once precached, -1 before.
		int m_nIndex = -1;
		float m_flWeight = 1.0f;
	};
	// Orders names and texts alike, ignoring case.
	// Decal name to the indices of its entries in the entry list.
	using Dictionary = std::map<std::string, std::vector<int>, CaseInsensitiveLess>;

	void AddDecal(const char *pszFileName, KeyValues *pBlock);
	void ReadTranslations(KeyValues *pBlock);

	CSymbolTable m_Materials{0, 32, false};
	std::vector<DecalEntry> m_Entries;
	Dictionary m_Decals;
	// Game material code to its decal.
	std::map<std::string, Dictionary::const_iterator, CaseInsensitiveLess> m_Translations;
};

// The library's decal emitter system.
CDecalEmitterSystem &DecalSystem();
