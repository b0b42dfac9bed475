// CSoundscapeSystem: the server's soundscapes. It reads the soundscape scripts
// (the manifest "scripts/soundscapes_manifest.txt" and the files it lists) only
// for their block names, numbering the blocks as the client numbers them, keeps
// the live soundscape entities and lets two of them in turn choose the
// soundscape of the players they reach each frame.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/sound/soundscapescripts.h"
#include "game_shared/stringpool/stringindexregistry.h"

#include <vector>

class CEnvSoundscape;

class CSoundscapeSystem : public CAutoGameSystem
{
public:
	static constexpr const char *MANIFEST_FILE = CSoundscapeScripts::MANIFEST_FILE;
	// Soundscape entities that run their selection in one frame.
	static constexpr int ENTITIES_PER_FRAME = 2;

	CSoundscapeSystem();
	~CSoundscapeSystem() override;

	bool Init() override;
	void Shutdown() override;
	void FrameUpdatePostEntityThink() override;
	// Registers every soundscape block of the file; an unreadable file is skipped.
	virtual void RegisterScriptFile(const char *pszFilePath);

	// Registers the files a manifest text lists, as Init does with the manifest file.
	void LoadManifestText(const char *pszManifestPath, const char *pszText);
	// Registers the soundscape blocks of a script text read from the path.
	void RegisterScriptText(const char *pszFilePath, const char *pszText);

	// The index of the soundscape name, -1 when none.
	int LookupSoundscape(const char *pszName);
	bool IndexInRange(int index) const { return index >= 0 && index < m_nScriptCount; }
	int ScriptCount() const { return m_nScriptCount; }
	void RegisterEntity(CEnvSoundscape *pSoundscape);
	void UnregisterEntity(CEnvSoundscape *pSoundscape);
	const std::vector<CEnvSoundscape *> &Entities() const { return m_Entities; }
	void PrintSoundscapes() const;
	// "soundscape_flush": the names loaded anew, the live entities kept and
	// their blocks looked up again.
	void Flush();

private:
	void RegisterScriptBlocks(const char *pszFilePath, const CSoundscapeScripts &scripts);

	CStringIndexRegistry m_ScriptNames;
	int m_nScriptCount = 0;
	// The entry of the name registered last (none when it was not added).
	unsigned short m_nLastScriptEntry = CStringIndexRegistry::INVALID_ENTRY;
	std::vector<CEnvSoundscape *> m_Entities;
	int m_iNextEntity = -1;
};

CSoundscapeSystem &SoundscapeSystem();
