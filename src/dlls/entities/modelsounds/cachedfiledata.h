// CUtlCachedFileData: a disk cache of one element per game file, kept in a
// repository file under "MOD" and validated per file by the file's time stamp
// (or size), and as a whole by the cache system's and the repository's versions
// and a checksum of what the elements depend on. A repository that fails any of
// them, or is corrupt, is discarded: deleted from disk and rebuilt as elements
// are asked for. The element type T provides
//	void Save(CCacheWriter &writer) const;
//	bool Restore(CCacheReader &reader);	// false for data it cannot take
//	void Rebuild(const char *pszFileName);
#pragma once

#include "dlls/entities/modelsounds/cachedfileformat.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a cached file's stored information is.
enum CachedFileCheck_t
{
	CACHED_FILE_CHECK_TIME = 0,
	CACHED_FILE_CHECK_SIZE = 1,
};

struct CachedFileConfig_t
{
	const char *m_pszRepositoryFileName;
	int32_t m_nVersion;
	// The checksum of what the elements depend on; null for 0.
	unsigned int (*m_pfnMetaChecksum)();
	CachedFileCheck_t m_FileCheck;
	// Trusts the stored file information without asking the file system.
	bool m_bNeverCheckDisk;
	// Keeps stale elements instead of rebuilding them.
	bool m_bReadOnly;
	// Writes the cached file names beside the repository (".manifest").
	bool m_bSaveManifest;
	// Builds a new element at its first Get even when its file's information
	// reads as the initial 0 (a missing file has time 0), so that it is looked at.
	bool m_bBuildNewElements = false;
};

// The path id the repository lives under and cached files' information comes from.
inline constexpr const char *CACHED_FILE_REPOSITORY_PATH = "MOD";
inline constexpr const char *CACHED_FILE_GAME_PATH = "GAME";
// The largest repository file read; the file system reads no larger files.
inline constexpr int64_t MAX_CACHED_FILE_REPOSITORY_BYTES = 64LL * 1024 * 1024;
// The index holds at most this many files (16-bit node indices).
inline constexpr int MAX_CACHED_FILES = 0xFFFE;
// The information of a file not yet checked this session.
inline constexpr int32_t CACHED_FILE_UNCHECKED = -2;
// The stored information of an element never built (with m_bBuildNewElements).
inline constexpr int32_t CACHED_FILE_NEVER_BUILT = INT32_MIN;

template <class T> class CUtlCachedFileData
{
public:
	explicit CUtlCachedFileData(const CachedFileConfig_t &config) : m_Config(config) {}
	CUtlCachedFileData(const CUtlCachedFileData &) = delete;
	CUtlCachedFileData &operator=(const CUtlCachedFileData &) = delete;

	// Loads the repository, or marks the cache dirty when it is missing or discarded.
	bool Init();
	// Saves a dirty cache (else writes a missing manifest) and forgets every element.
	void Shutdown();
	// Writes the repository (and the manifest); warns when the file cannot be written.
	void Save();
	// The element of a game file, rebuilt when the file changed since it was built;
	// null without a file system, for a name the file system refuses, or when the
	// index is full.
	T *Get(const char *pszFileName);
	// Whether the index holds the file (adds nothing to the index).
	bool HasEntry(const char *pszFileName) const;
	// Every file is checked against the disk again at its next Get.
	void InvalidateDiskInfo();

	bool IsInitialized() const { return m_bInitialized; }
	bool IsDirty() const { return m_bDirty; }
	int Count() const { return m_Index.Count(); }

private:
	struct Entry_t
	{
		int32_t m_nStoredInfo;
		int32_t m_nCheckedInfo;
		int m_nElement;
	};
	struct LoadedRecord_t
	{
		FileNameHandle_t m_hFile;
		int32_t m_nFileInfo;
		std::unique_ptr<T> m_pElement;
	};

	// False when the repository holds anything this cache cannot take.
	bool LoadRecords(const std::vector<CachedFileRecord_t> &records);
	// Deletes the repository from disk; its elements are rebuilt as they are asked for.
	void Discard();
	void DiscardCorrupt();
	int32_t CurrentFileInfo(const char *pszFileName) const;
	std::string ManifestName() const;
	void WriteManifest();
	void Clear();

	CachedFileConfig_t m_Config;
	int32_t m_nMetaChecksum = 0;
	bool m_bInitialized = false;
	bool m_bDirty = false;
	CUtlMap<FileNameHandle_t, Entry_t, unsigned short> m_Index;
	std::vector<std::unique_ptr<T>> m_Elements;
};

template <class T> bool CUtlCachedFileData<T>::Init()
{
	if (m_bInitialized)
		return true;
	m_bInitialized = true;
	if (!m_Config.m_pszRepositoryFileName || !*m_Config.m_pszRepositoryFileName)
		Error("CUtlCachedFileData:  Can't Init, no repository file specified.");
	m_nMetaChecksum = m_Config.m_pfnMetaChecksum ? static_cast<int32_t>(m_Config.m_pfnMetaChecksum()) : 0;

	const char *pszName = m_Config.m_pszRepositoryFileName;
	FileHandle_t file =
		g_pFileSystem ? g_pFileSystem->Open(pszName, "rb", CACHED_FILE_REPOSITORY_PATH) : FILESYSTEM_INVALID_HANDLE;
	if (!file)
	{
		m_bDirty = true;
		return true;
	}
	const int64_t size = g_pFileSystem->Size(file);
	std::vector<uint8_t> bytes;
	bool bComplete = size >= 0 && size <= MAX_CACHED_FILE_REPOSITORY_BYTES;
	if (bComplete)
	{
		bytes.resize(static_cast<size_t>(size));
		bComplete = g_pFileSystem->Read(bytes.data(), static_cast<int>(size), file) == static_cast<int>(size);
	}
	g_pFileSystem->Close(file);

	std::vector<CachedFileRecord_t> records;
	const CachedFileStatus status = bComplete ? ParseCachedFile(bytes, m_Config.m_nVersion, m_nMetaChecksum, records)
											  : CachedFileStatus::Corrupt;
	switch (status)
	{
	case CachedFileStatus::Loaded:
		if (!LoadRecords(records))
			DiscardCorrupt();
		break;
	case CachedFileStatus::SystemVersionChanged:
		DevMsg("Discarding repository '%s' due to cache system version change\n", pszName);
		Discard();
		break;
	case CachedFileStatus::VersionChanged:
		Msg("Discarding repository '%s' due to version change\n", pszName);
		Discard();
		break;
	case CachedFileStatus::MetaChecksumChanged:
		Msg("Discarding repository '%s' due to meta checksum change\n", pszName);
		Discard();
		break;
	case CachedFileStatus::Corrupt:
		DiscardCorrupt();
		break;
	}
	return true;
}

template <class T> bool CUtlCachedFileData<T>::LoadRecords(const std::vector<CachedFileRecord_t> &records)
{
	if (records.size() > static_cast<size_t>(MAX_CACHED_FILES))
		return false;
	std::vector<LoadedRecord_t> loaded;
	loaded.reserve(records.size());
	for (const CachedFileRecord_t &record : records)
	{
		const std::string fileName(record.m_FileName);
		FileNameHandle_t hFile = g_pFileSystem->FindOrAddFileName(fileName.c_str());
		auto pElement = std::make_unique<T>();
		CCacheReader reader(record.m_ElementData);
		if (!hFile || !pElement->Restore(reader))
			return false;
		loaded.push_back(LoadedRecord_t{hFile, record.m_nFileInfo, std::move(pElement)});
	}
	for (LoadedRecord_t &record : loaded)
	{
		const unsigned short existing = m_Index.Find(record.m_hFile);
		if (m_Index.IsValidIndex(existing))
		{
			// A name listed twice keeps its last record.
			Entry_t &entry = m_Index[existing];
			entry.m_nStoredInfo = record.m_nFileInfo;
			m_Elements[static_cast<size_t>(entry.m_nElement)] = std::move(record.m_pElement);
			continue;
		}
		const int element = static_cast<int>(m_Elements.size());
		m_Elements.push_back(std::move(record.m_pElement));
		m_Index.Insert(record.m_hFile, Entry_t{record.m_nFileInfo, CACHED_FILE_UNCHECKED, element});
	}
	return true;
}

template <class T> void CUtlCachedFileData<T>::DiscardCorrupt()
{
	Warning("Discarding repository '%s': it is cut short or not a cache of this kind\n",
			m_Config.m_pszRepositoryFileName);
	Discard();
}

template <class T> void CUtlCachedFileData<T>::Discard()
{
	Clear();
	g_pFileSystem->RemoveFile(m_Config.m_pszRepositoryFileName, CACHED_FILE_REPOSITORY_PATH);
	m_bDirty = true;
}

template <class T> void CUtlCachedFileData<T>::Shutdown()
{
	if (!m_bInitialized)
		return;
	m_bInitialized = false;
	if (m_bDirty)
		Save();
	else if (m_Config.m_bSaveManifest && g_pFileSystem &&
			 !g_pFileSystem->FileExists(ManifestName().c_str(), CACHED_FILE_REPOSITORY_PATH))
		WriteManifest();
	Clear();
}

template <class T> void CUtlCachedFileData<T>::Clear()
{
	m_Index.RemoveAll();
	m_Elements.clear();
}

template <class T> void CUtlCachedFileData<T>::Save()
{
	if (!g_pFileSystem)
		return;
	const char *pszName = m_Config.m_pszRepositoryFileName;
	const std::string name = pszName;
	const size_t slash = name.find_last_of('/');
	if (slash != std::string::npos)
		g_pFileSystem->CreateDirHierarchy(name.substr(0, slash).c_str(), CACHED_FILE_REPOSITORY_PATH);
	if (g_pFileSystem->FileExists(pszName, CACHED_FILE_REPOSITORY_PATH))
		g_pFileSystem->SetFileWritable(pszName, true, CACHED_FILE_REPOSITORY_PATH);
	FileHandle_t file = g_pFileSystem->Open(pszName, "wb", CACHED_FILE_REPOSITORY_PATH);
	if (!file)
	{
		Warning("Unable to persist cache '%s', check file permissions\n", pszName);
		return;
	}
	m_bDirty = false;
	CCacheWriter writer;
	WriteCachedFileHeader(writer, m_Config.m_nVersion, m_nMetaChecksum);
	int count = 0;
	char fileName[1024];
	for (unsigned short i = m_Index.FirstInorder(); m_Index.IsValidIndex(i); i = m_Index.NextInorder(i))
	{
		if (!g_pFileSystem->String(m_Index.Key(i), fileName, sizeof(fileName)))
			continue;
		CCacheWriter element;
		m_Elements[static_cast<size_t>(m_Index[i].m_nElement)]->Save(element);
		WriteCachedFileRecord(writer, fileName, m_Index[i].m_nStoredInfo, element.Bytes());
		++count;
	}
	WriteCachedFileCount(writer, count);
	g_pFileSystem->Write(writer.Bytes().data(), static_cast<int>(writer.Size()), file);
	g_pFileSystem->Close(file);
	if (m_Config.m_bSaveManifest)
		WriteManifest();
}

template <class T> std::string CUtlCachedFileData<T>::ManifestName() const
{
	std::string name = m_Config.m_pszRepositoryFileName;
	const size_t slash = name.find_last_of('/');
	const size_t dot = name.find_last_of('.');
	if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
		name.resize(dot);
	return name + ".manifest";
}

template <class T> void CUtlCachedFileData<T>::WriteManifest()
{
	const std::string manifest = ManifestName();
	FileHandle_t file = g_pFileSystem->Open(manifest.c_str(), "wb", CACHED_FILE_REPOSITORY_PATH);
	if (!file)
	{
		Warning("Unable to persist cache manifest '%s', check file permissions\n", manifest.c_str());
		return;
	}
	std::string text;
	char fileName[1024];
	for (unsigned short i = m_Index.FirstInorder(); m_Index.IsValidIndex(i); i = m_Index.NextInorder(i))
	{
		if (g_pFileSystem->String(m_Index.Key(i), fileName, sizeof(fileName)))
			text += std::string("\"") + fileName + "\"\r\n";
	}
	g_pFileSystem->Write(text.data(), static_cast<int>(text.size()), file);
	g_pFileSystem->Close(file);
}

template <class T> int32_t CUtlCachedFileData<T>::CurrentFileInfo(const char *pszFileName) const
{
	if (m_Config.m_FileCheck == CACHED_FILE_CHECK_SIZE)
		return static_cast<int32_t>(g_pFileSystem->Size(pszFileName, CACHED_FILE_GAME_PATH));
	return static_cast<int32_t>(g_pFileSystem->GetFileTime(pszFileName, CACHED_FILE_GAME_PATH));
}

template <class T> T *CUtlCachedFileData<T>::Get(const char *pszFileName)
{
	FileNameHandle_t hFile = g_pFileSystem && pszFileName ? g_pFileSystem->FindOrAddFileName(pszFileName) : nullptr;
	if (!hFile)
		return nullptr;
	unsigned short index = m_Index.Find(hFile);
	if (!m_Index.IsValidIndex(index))
	{
		if (m_Index.Count() >= MAX_CACHED_FILES)
			return nullptr;
		const int element = static_cast<int>(m_Elements.size());
		m_Elements.push_back(std::make_unique<T>());
		const int32_t stored = m_Config.m_bBuildNewElements ? CACHED_FILE_NEVER_BUILT : 0;
		index = m_Index.Insert(hFile, Entry_t{stored, CACHED_FILE_UNCHECKED, element});
	}
	Entry_t &entry = m_Index[index];
	T *pElement = m_Elements[static_cast<size_t>(entry.m_nElement)].get();
	if (entry.m_nCheckedInfo == CACHED_FILE_UNCHECKED)
		entry.m_nCheckedInfo = m_Config.m_bNeverCheckDisk ? entry.m_nStoredInfo : CurrentFileInfo(pszFileName);
	if (entry.m_nCheckedInfo != entry.m_nStoredInfo)
	{
		if (!m_Config.m_bReadOnly)
		{
			m_bDirty = true;
			pElement->Rebuild(pszFileName);
		}
		entry.m_nStoredInfo = entry.m_nCheckedInfo;
	}
	return pElement;
}

template <class T> bool CUtlCachedFileData<T>::HasEntry(const char *pszFileName) const
{
	FileNameHandle_t hFile = g_pFileSystem && pszFileName ? g_pFileSystem->FindOrAddFileName(pszFileName) : nullptr;
	return hFile && m_Index.IsValidIndex(m_Index.Find(hFile));
}

template <class T> void CUtlCachedFileData<T>::InvalidateDiskInfo()
{
	for (unsigned short i = m_Index.FirstInorder(); m_Index.IsValidIndex(i); i = m_Index.NextInorder(i))
		m_Index[i].m_nCheckedInfo = CACHED_FILE_UNCHECKED;
}
