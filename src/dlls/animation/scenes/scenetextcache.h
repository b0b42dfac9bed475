// The scene-file text cache: the texts of recently used scene files (".qcd"),
// kept in memory within a 2 MiB budget, least recently used evicted first, and
// handed out as copies for the scene reader.
#pragma once

#include "game_shared/gamesystem.h"
#include "ostrum1/containers/symboltable.h"
#include "ostrum1/resource/resourcemanager.h"

#include <map>

struct scenedataparams_t
{
	const char *m_pszFileName;
};

// The bytes of one scene file followed by a 0 byte; size 0 and no bytes for a
// file that could not be read.
struct SceneData_t
{
	int m_nFileSize = 0;
	char *m_pFileData = nullptr;

	static SceneData_t *CreateResource(const scenedataparams_t &params);
	static unsigned int EstimatedSize(const scenedataparams_t &params);
	void DestroyResource();
	unsigned int Size() const { return static_cast<unsigned int>(m_nFileSize); }
	SceneData_t *GetData() { return this; }
};

// Reads a scene file from every search path. A file that cannot be opened, or
// that is too large to hold, gives a record of size 0 (the second with a warning).
SceneData_t *LoadSceneRecord(const char *pszFileName);

inline constexpr unsigned int SCENE_TEXT_CACHE_BYTES = 2 * 1024 * 1024;
// The room made for a file before it is read.
inline constexpr unsigned int SCENE_TEXT_ESTIMATED_BYTES = 5008;

class CInstancedSceneResourceManager : public CAutoGameSystem
{
public:
	CInstancedSceneResourceManager();

	void Shutdown() override;
	void LevelInitPostEntity() override;

	// Reads the file into the cache when absent, else marks it most recently used.
	void TouchSceneData(const char *pszFileName);
	// A new copy of the file's text with a 0 byte appended (the caller frees it
	// with delete[]); false, with none, for a missing or empty file.
	bool GetSceneData(const char *pszFileName, char *&pszText);
	// Every unlocked text is dropped; the files are read again when next used.
	void Flush();

	int FileCount() const { return static_cast<int>(m_Handles.size()); }
	const CResourceLRUBase &Texts() const { return m_Texts; }

private:
	using Texts_t = CResourceManager<SceneData_t, scenedataparams_t>;

	// The symbol of the file's normalised name; invalid when the table is full.
	CUtlSymbol FileSymbol(const char *pszFileName);
	ResourceHandle_t Load(const char *pszFileName, CUtlSymbol symbol);

	CSymbolTable m_FileNames;
	std::map<UtlSymId_t, ResourceHandle_t> m_Handles;
	Texts_t m_Texts;
};

CInstancedSceneResourceManager &SceneTextCache();

void TouchSceneData(const char *pszFileName);
bool GetSceneData(const char *pszFileName, char *&pszText);
