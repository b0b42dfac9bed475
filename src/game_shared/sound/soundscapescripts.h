// CSoundscapeScripts: the soundscape scripts as both libraries read them: the
// manifest "scripts/soundscapes_manifest.txt" lists the soundscape files, and
// every top-level block with a key in those files is one soundscape, numbered
// from 0 across the files in manifest order. The file trees stay loaded (the
// blocks point into them) until Clear or destruction.
#pragma once

#include <functional>
#include <vector>

class IBaseFileSystem;
class KeyValues;

class CSoundscapeScripts
{
public:
	static constexpr const char *MANIFEST_FILE = "scripts/soundscapes_manifest.txt";

	CSoundscapeScripts() = default;
	CSoundscapeScripts(const CSoundscapeScripts &) = delete;
	CSoundscapeScripts &operator=(const CSoundscapeScripts &) = delete;
	~CSoundscapeScripts();

	// Calls onFile with the path of every "file" entry of the manifest (path
	// id "GAME"), in order; other keys are warned about with the reporter's
	// name and skipped. False when the manifest cannot be read.
	static bool ReadManifestFile(IBaseFileSystem *pFileSystem, const char *pszReporter,
								 const std::function<void(const char *)> &onFile);
	// The same for a manifest text read from the path.
	static void ReadManifestText(const char *pszManifestPath, const char *pszText, const char *pszReporter,
								 const std::function<void(const char *)> &onFile);

	// Appends the soundscapes of the file (opened without a path id); a file
	// that cannot be read adds nothing. Returns the number of blocks added.
	int LoadScriptFile(IBaseFileSystem *pFileSystem, const char *pszFilePath);
	// Appends the soundscapes of a script text read from the path.
	int LoadScriptText(const char *pszFilePath, const char *pszText);

	int BlockCount() const { return static_cast<int>(m_Blocks.size()); }
	// The block of the index; null outside 0 .. count - 1.
	KeyValues *Block(int index) const;
	// The soundscape's name; null outside the range.
	const char *BlockName(int index) const;
	// The index of the name (letter case ignored), the block loaded last
	// winning; -1 when none has it.
	int FindBlock(const char *pszName) const;
	// Frees every tree, oldest first.
	void Clear();

private:
	int AddTree(KeyValues *pRoot);

	std::vector<KeyValues *> m_Trees;
	std::vector<KeyValues *> m_Blocks;
};
