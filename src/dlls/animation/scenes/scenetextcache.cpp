/*
 * Keeps the texts of scene files in a memory-limited cache and hands out copies of them. A file
 * name is normalised and turned into a symbol, m_Handles maps the symbol to a resource handle, and
 * m_Texts holds the record behind that handle. An evicted text leaves its handle in the map, so a
 * request has to lock the record and load it again when the lock gives null.
 */
#include "dlls/animation/scenes/scenetextcache.h"

#include "dlls/entities/util/asciicase.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <cstring>
#include <new>

namespace
{
constexpr size_t SCENE_CACHE_NAME_BYTES = 256;

// The name as the cache keys it: '/' as '\', ASCII letters lower-cased, cut to 255 characters.
void NormaliseSceneFileName(const char *pszFileName, char (&szOut)[SCENE_CACHE_NAME_BYTES])
{
	size_t i = 0;
	// "Scenes/A.qcd" becomes "scenes\a.qcd", so both spellings share one entry. The bound leaves
	// the last of the 256 bytes for the 0; a null name becomes an empty one.
	for (; pszFileName && pszFileName[i] && i + 1 < sizeof(szOut); ++i)
		szOut[i] = pszFileName[i] == '/' ? '\\' : static_cast<char>(AsciiToLower(pszFileName[i]));
	szOut[i] = 0;
}

// A new copy of the record's text with its 0 byte; null for an empty record.
char *CopySceneText(const SceneData_t &record)
{
	if (record.m_nFileSize == 0)
		return nullptr;
	char *pszText = new char[static_cast<size_t>(record.m_nFileSize) + 1];
	memcpy(pszText, record.m_pFileData, static_cast<size_t>(record.m_nFileSize));
	pszText[record.m_nFileSize] = 0;
	return pszText;
}

CInstancedSceneResourceManager g_SceneTextCache;
} // namespace

SceneData_t *LoadSceneRecord(const char *pszFileName)
{
	auto *pRecord = new SceneData_t;
	FileHandle_t file = g_pFileSystem ? g_pFileSystem->Open(pszFileName, "rb") : FILESYSTEM_INVALID_HANDLE;
	if (!file)
		return pRecord;
	const int64_t size = g_pFileSystem->Size(file);
	if (size > 0)
	{
		// Read takes its size as an int and the record stores one, so a size of INT_MAX or more is
		// refused without trying. The extra byte is for the closing 0.
		char *pBytes = size < INT_MAX ? new (std::nothrow) char[static_cast<size_t>(size) + 1] : nullptr;
		if (pBytes)
		{
			const int nRead = g_pFileSystem->Read(pBytes, static_cast<int>(size), file);
			// A short read keeps just the bytes that arrived, and a failed one gives size 0 with
			// the buffer still owned by the record.
			pRecord->m_nFileSize = nRead > 0 ? nRead : 0;
			pBytes[pRecord->m_nFileSize] = 0;
			pRecord->m_pFileData = pBytes;
		}
		else
		{
			Warning("Unable to allocate %lld bytes for SceneData_t for '%s'\n", static_cast<long long>(size) + 1,
					pszFileName);
		}
	}
	g_pFileSystem->Close(file);
	return pRecord;
}

SceneData_t *SceneData_t::CreateResource(const scenedataparams_t &params)
{
	// A file that cannot be opened still yields a record, so its name gets a handle like any
	// other.
	return LoadSceneRecord(params.m_pszFileName);
}

unsigned int SceneData_t::EstimatedSize(const scenedataparams_t &)
{
	return SCENE_TEXT_ESTIMATED_BYTES;
}

void SceneData_t::DestroyResource()
{
	delete[] m_pFileData;
	delete this;
}

CInstancedSceneResourceManager::CInstancedSceneResourceManager()
	: m_FileNames(0, 0, true), m_Texts(SCENE_TEXT_CACHE_BYTES)
{
}

CInstancedSceneResourceManager &SceneTextCache()
{
	return g_SceneTextCache;
}

void CInstancedSceneResourceManager::Shutdown()
{
	// Handles are destroyed before the map is cleared, as the map is where they are kept. The name
	// symbols stay valid, and a later request loads its file afresh.
	for (const auto &[symbol, handle] : m_Handles)
		m_Texts.DestroyResource(handle);
	m_Handles.clear();
}

void CInstancedSceneResourceManager::LevelInitPostEntity()
{
	const unsigned int used = m_Texts.MemoryUsed();
	// The file count is the size of the handle map, which includes names whose text has been
	// evicted.
	DevMsg("CInstancedSceneResourceManager:  %i .qcds total %s, %.2f %% of capacity\n", FileCount(),
		   Q_pretifymem(static_cast<float>(used), 2), 100.0f * static_cast<float>(used) / m_Texts.MemoryLimit());
}

CUtlSymbol CInstancedSceneResourceManager::FileSymbol(const char *pszFileName)
{
	char szName[SCENE_CACHE_NAME_BYTES];
	NormaliseSceneFileName(pszFileName, szName);
	return m_FileNames.AddString(szName);
}

ResourceHandle_t CInstancedSceneResourceManager::Load(const char *pszFileName, CUtlSymbol symbol)
{
	const ResourceHandle_t handle = m_Texts.CreateResource(scenedataparams_t{pszFileName});
	// This also replaces the stale handle of an evicted text.
	m_Handles[symbol] = handle;
	// Room was made for the estimate only: older texts go until the real size
	// fits too. The new text stays, even when it alone is over the budget.
	m_Texts.LockResource(handle);
	// A text of 105,008 bytes that was given room for 5,008 can put the cache up to 100,000 bytes
	// over its budget until this call.
	m_Texts.MakeRoom(0);
	m_Texts.UnlockResource(handle);
	return handle;
}

void CInstancedSceneResourceManager::TouchSceneData(const char *pszFileName)
{
	const CUtlSymbol symbol = FileSymbol(pszFileName);
	if (!symbol.IsValid())
		return;
	auto it = m_Handles.find(symbol);
	if (it == m_Handles.end())
		Load(pszFileName, symbol);
	else
		m_Texts.MarkRecent(it->second);
}

bool CInstancedSceneResourceManager::GetSceneData(const char *pszFileName, char *&pszText)
{
	pszText = nullptr;
	const CUtlSymbol symbol = FileSymbol(pszFileName);
	if (!symbol.IsValid())
	{
		// A full name table: the file is read without being kept.
		SceneData_t *pRecord = LoadSceneRecord(pszFileName);
		pszText = CopySceneText(*pRecord);
		pRecord->DestroyResource();
		return pszText != nullptr;
	}
	TouchSceneData(pszFileName);
	auto it = m_Handles.find(symbol);
	if (it == m_Handles.end())
		return false;
	ResourceHandle_t handle = it->second;
	// A null record means that the handle outlived its text, so the file is loaded again under a
	// new handle.
	SceneData_t *pRecord = m_Texts.LockResource(handle);
	if (!pRecord)
	{
		handle = Load(pszFileName, symbol);
		pRecord = m_Texts.LockResource(handle);
		if (!pRecord)
			return false;
	}
	// The copy is made while the record is locked, since its bytes belong to the cache and may be
	// evicted after the unlock.
	pszText = CopySceneText(*pRecord);
	m_Texts.UnlockResource(handle);
	return pszText != nullptr;
}

void CInstancedSceneResourceManager::Flush()
{
	// The handles stay in m_Handles; GetSceneData finds their records gone and reloads them.
	m_Texts.EvictAllUnlocked();
}

void TouchSceneData(const char *pszFileName)
{
	g_SceneTextCache.TouchSceneData(pszFileName);
}

bool GetSceneData(const char *pszFileName, char *&pszText)
{
	return g_SceneTextCache.GetSceneData(pszFileName, pszText);
}
