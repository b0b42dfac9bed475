// The soundscape scripts shared by the server's and the client's soundscape
// systems, so that an index names the same block on both sides.
#include "game_shared/sound/soundscapescripts.h"

#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

namespace
{
// Walks only the manifest's direct children, in file order, so the order of the onFile calls
// follows the order of the entries.
void SoundscapeManifestEntries(const char *pszManifestPath, KeyValues *pManifest, const char *pszReporter,
							   const std::function<void(const char *)> &onFile)
{
	for (KeyValues *pKey = pManifest->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		if (Q_stricmp(pKey->GetName(), "file") == 0)
			onFile(pKey->GetString());
		else
			Warning("%s::Init:  Manifest '%s' with bogus file type '%s', expecting 'file'\n", pszReporter,
					pszManifestPath, pKey->GetName());
	}
}
} // namespace

CSoundscapeScripts::~CSoundscapeScripts()
{
	Clear();
}

bool CSoundscapeScripts::ReadManifestFile(IBaseFileSystem *pFileSystem, const char *pszReporter,
										  const std::function<void(const char *)> &onFile)
{
	KeyValues *pManifest = new KeyValues(MANIFEST_FILE);
	const bool bLoaded = pFileSystem && pManifest->LoadFromFile(pFileSystem, MANIFEST_FILE, "GAME");
	if (bLoaded)
		SoundscapeManifestEntries(MANIFEST_FILE, pManifest, pszReporter, onFile);
	// The tree goes only after the callbacks have run, because the path handed to onFile comes
	// from it; a callback that needs the path later must copy it.
	pManifest->Destroy();
	return bLoaded;
}

void CSoundscapeScripts::ReadManifestText(const char *pszManifestPath, const char *pszText, const char *pszReporter,
										  const std::function<void(const char *)> &onFile)
{
	KeyValues *pManifest = new KeyValues(pszManifestPath);
	// The load result is not checked: null text is parsed as empty, and whatever keys the tree
	// then holds are walked.
	pManifest->LoadFromBuffer(pszManifestPath, pszText ? pszText : "");
	SoundscapeManifestEntries(pszManifestPath, pManifest, pszReporter, onFile);
	pManifest->Destroy();
}

int CSoundscapeScripts::LoadScriptFile(IBaseFileSystem *pFileSystem, const char *pszFilePath)
{
	if (!pFileSystem || !pszFilePath)
		return 0;
	KeyValues *pRoot = new KeyValues(pszFilePath);
	if (!pRoot->LoadFromFile(pFileSystem, pszFilePath))
	{
		// A root that failed to load never reaches AddTree, which is what hands a tree to m_Trees,
		// so it has to be freed here.
		pRoot->Destroy();
		return 0;
	}
	return AddTree(pRoot);
}

int CSoundscapeScripts::LoadScriptText(const char *pszFilePath, const char *pszText)
{
	KeyValues *pRoot = new KeyValues(pszFilePath);
	pRoot->LoadFromBuffer(pszFilePath, pszText ? pszText : "");
	return AddTree(pRoot);
}

int CSoundscapeScripts::AddTree(KeyValues *pRoot)
{
	const int nBefore = BlockCount();
	// The root is the file's first block; the others are its peers.
	for (KeyValues *pBlock = pRoot; pBlock; pBlock = pBlock->GetNextKey())
	{
		// A top-level block without a sub key takes no index. With 4 blocks loaded and a file of
		// three whose second is empty, the first and third become 4 and 5 and the call returns 2.
		if (pBlock->GetFirstSubKey())
			m_Blocks.push_back(pBlock);
	}
	// The root is kept even when it added no block itself, since its peers are reached through it
	// and Clear frees by root.
	m_Trees.push_back(pRoot);
	return BlockCount() - nBefore;
}

KeyValues *CSoundscapeScripts::Block(int index) const
{
	return index >= 0 && index < BlockCount() ? m_Blocks[static_cast<size_t>(index)] : nullptr;
}

const char *CSoundscapeScripts::BlockName(int index) const
{
	const KeyValues *pBlock = Block(index);
	return pBlock ? pBlock->GetName() : nullptr;
}

int CSoundscapeScripts::FindBlock(const char *pszName) const
{
	if (!pszName)
		return -1;
	// Searching from the end lets a later file override an earlier one: a name at 2 and 5 gives 5,
	// while block 2 can still be reached by index.
	for (int index = BlockCount() - 1; index >= 0; --index)
	{
		if (Q_stricmp(m_Blocks[static_cast<size_t>(index)]->GetName(), pszName) == 0)
			return index;
	}
	return -1;
}

void CSoundscapeScripts::Clear()
{
	// The blocks point into the trees, so they are dropped first. Pointers obtained from Block or
	// BlockName end here too, and the next load numbers from 0 again.
	m_Blocks.clear();
	for (KeyValues *pTree : m_Trees)
		pTree->Destroy();
	m_Trees.clear();
}
