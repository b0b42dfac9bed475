// The scene cache repository "scene.cache": per scene file its length and the
// speech sounds it plays, so that precaching and response timing need not read
// the file. Entries are rebuilt when their file's time changes; the whole
// repository is discarded when the sound scripts change. The server's start-up
// opens it, its shutdown closes it (writing it when it changed).
#pragma once

#include "dlls/entities/modelsounds/cachedfiledata.h"
#include "ostrum1/containers/utlvector.h"

class CCacheReader;
class CCacheWriter;

// What a repository element does with its bytes and its file.
class IBaseCacheInfo
{
public:
	virtual void WriteTo(CCacheWriter &writer) const = 0;
	// False for data that is not one complete element.
	virtual bool ReadFrom(CCacheReader &reader) = 0;
	virtual void RebuildFromFile(const char *pszFileName) = 0;

protected:
	~IBaseCacheInfo() = default;
};

// One scene file's entry: its length in seconds and the sound-script entries of
// its captioned speech.
class CSceneCache final : public IBaseCacheInfo
{
public:
	// The duration, the 16-bit count, then each sound's name.
	void WriteTo(CCacheWriter &writer) const override;
	// Names the sound scripts do not know are dropped.
	bool ReadFrom(CCacheReader &reader) override;
	// Reads the scene: its stop time and the sound of each captioned master line.
	void RebuildFromFile(const char *pszFileName) override;

	float Duration() const { return m_flDuration; }
	const CUtlVector<int> &Sounds() const { return m_Sounds; }

	// The operations under the names the repository template calls.
	void Save(CCacheWriter &writer) const { WriteTo(writer); }
	bool Restore(CCacheReader &reader) { return ReadFrom(reader); }
	void Rebuild(const char *pszFileName) { RebuildFromFile(pszFileName); }

private:
	float m_flDuration = 0.0f;
	CUtlVector<int> m_Sounds;
};

inline constexpr const char *SCENE_CACHE_FILE = "scene.cache";
inline constexpr int32_t SCENE_CACHE_VERSION = 3;

class CSceneRepository
{
public:
	CSceneRepository();

	bool OpenRepository() { return m_Data.Init(); }
	// Writes the repository when it changed, then forgets every entry.
	void CloseRepository() { m_Data.Shutdown(); }
	void ReopenRepository();
	// The file's entry, added when new and rebuilt when its file changed; null
	// for a name the file system refuses.
	CSceneCache *GetEntryData(const char *pszFileName) { return m_Data.Get(pszFileName); }
	bool HasEntry(const char *pszFileName) const { return m_Data.HasEntry(pszFileName); }
	void InvalidateDiskInfo() { m_Data.InvalidateDiskInfo(); }

	bool IsOpen() const { return m_Data.IsInitialized(); }
	bool IsDirty() const { return m_Data.IsDirty(); }
	int EntryCount() const { return m_Data.Count(); }

private:
	CUtlCachedFileData<CSceneCache> m_Data;
};

CSceneRepository &SceneRepository();

// Writes the repository when it changed and loads it again: the sound scripts'
// reload calls it, since the repository depends on them.
void ReloadSceneCache();
// Precaches the speech sounds of a scene file (warning "Late precache" outside
// the precache phase for a file the repository does not know).
void PrecacheSceneFile(const char *pszFileName);
// The scene's length in seconds; 0 for a missing file.
float GetSceneDuration(const char *pszFileName);
