// The text statistics file: named statistics written as text lines into one
// file of the "LOGDIR" path when the library shuts down. Statistics register
// themselves with the file object they belong to; write hooks run after every
// write.
#pragma once

#include "interfaces/iqfilesystem.h"

class CTextStatsFile
{
public:
	// Cut to 260 characters.
	void SetDefaultFilename(const char *pszName);
	const char *GetDefaultFilename() const { return m_szDefaultName; }
	// Writes every statistic of this file, in registration order, into the named
	// file (the default name for null); false when the file cannot be opened.
	bool WriteFile(IQFileSystem *pFileSystem, const char *pszName = nullptr);

private:
	static constexpr int MAX_NAME_LENGTH = 260;
	char m_szDefaultName[MAX_NAME_LENGTH + 1] = {};
};

// A registered statistic: its print callback, user data and file, linked into
// the one global list of all statistics for as long as it lives.
class CTextStatEntry
{
public:
	using PrintFunc_t = void (*)(IQFileSystem *pFileSystem, FileHandle_t file, void *pUserData);

	CTextStatEntry(CTextStatsFile *pFile, PrintFunc_t pfnPrint, void *pUserData);
	~CTextStatEntry();
	CTextStatEntry(const CTextStatEntry &) = delete;
	CTextStatEntry &operator=(const CTextStatEntry &) = delete;

private:
	friend class CTextStatsFile;

	CTextStatsFile *m_pFile;
	PrintFunc_t m_pfnPrint;
	void *m_pUserData;
	CTextStatEntry *m_pPrev;
	CTextStatEntry *m_pNext;
};

// A named integer, printed as "%s %d\n".
class CTextStatCounter
{
public:
	CTextStatCounter(CTextStatsFile *pFile, const char *pszName);
	void Add(int amount) { m_nValue += amount; }
	int Value() const { return m_nValue; }

private:
	static void Print(IQFileSystem *pFileSystem, FileHandle_t file, void *pUserData);

	const char *m_pszName;
	int m_nValue = 0;
	CTextStatEntry m_Entry;
};

// A function run after every statistics file write, linked for the program's life.
class CTextStatWriteHook
{
public:
	explicit CTextStatWriteHook(void (*pfnHook)());
	CTextStatWriteHook(const CTextStatWriteHook &) = delete;
	CTextStatWriteHook &operator=(const CTextStatWriteHook &) = delete;

	void (*m_pfnHook)();
	CTextStatWriteHook *m_pNext;
};

// The server's statistics file, written as "stats.txt" at library shutdown.
CTextStatsFile &ServerTextStats();
void ServerTextStats_LibraryShutdown(IQFileSystem *pFileSystem);
