/*
 * Keeps statistics in one global doubly linked list and writes those belonging to a given file
 * object when asked. Constructing an entry links it at the tail and destroying it unlinks it, so
 * the list follows the entries' lifetimes. Write hooks sit in a second list and run once the file
 * is closed.
 */
#include "dlls/entities/frame/textstatsfile.h"

#include "qstdlib/strtools.h"

#include <cstdio>

namespace
{
constexpr const char *STATS_PATH_ID = "LOGDIR";
constexpr const char *DEFAULT_STATS_FILE = "stats.txt";

// Every statistic, in registration order.
struct statlist_t
{
	CTextStatEntry *m_pFirst = nullptr;
	CTextStatEntry *m_pLast = nullptr;
};

// A function-local static, so entries built during static initialisation in any file find the list
// ready.
statlist_t &Statistics()
{
	static statlist_t s_List;
	return s_List;
}

CTextStatWriteHook *&WriteHooks()
{
	static CTextStatWriteHook *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

void CTextStatsFile::SetDefaultFilename(const char *pszName)
{
	// Null is stored as an empty name.
	Q_strncpy(m_szDefaultName, pszName ? pszName : "", sizeof(m_szDefaultName));
}

bool CTextStatsFile::WriteFile(IQFileSystem *pFileSystem, const char *pszName)
{
	if (!pFileSystem)
		return false;
	FileHandle_t file = pFileSystem->Open(pszName ? pszName : m_szDefaultName, "wt", STATS_PATH_ID);
	if (!file)
		return false;
	for (CTextStatEntry *pEntry = Statistics().m_pFirst; pEntry; pEntry = pEntry->m_pNext)
	{
		// The list holds the entries of all file objects, so those of others are passed over.
		if (pEntry->m_pFile == this)
			pEntry->m_pfnPrint(pFileSystem, file, pEntry->m_pUserData);
	}
	pFileSystem->Close(file);
	// Runs newest hook first, since hooks are linked at the head. A failed open returns earlier
	// and runs none.
	for (CTextStatWriteHook *pHook = WriteHooks(); pHook; pHook = pHook->m_pNext)
		pHook->m_pfnHook();
	return true;
}

CTextStatEntry::CTextStatEntry(CTextStatsFile *pFile, PrintFunc_t pfnPrint, void *pUserData)
	: m_pFile(pFile), m_pfnPrint(pfnPrint), m_pUserData(pUserData), m_pPrev(Statistics().m_pLast), m_pNext(nullptr)
{
	if (m_pPrev)
		m_pPrev->m_pNext = this;
	else
		Statistics().m_pFirst = this;
	Statistics().m_pLast = this;
}

// Where there is no neighbour on one side, the list's own first or last pointer is mended instead.
CTextStatEntry::~CTextStatEntry()
{
	(m_pPrev ? m_pPrev->m_pNext : Statistics().m_pFirst) = m_pNext;
	(m_pNext ? m_pNext->m_pPrev : Statistics().m_pLast) = m_pPrev;
}

CTextStatCounter::CTextStatCounter(CTextStatsFile *pFile, const char *pszName)
	: m_pszName(pszName), m_Entry(pFile, Print, this)
{
}

void CTextStatCounter::Print(IQFileSystem *pFileSystem, FileHandle_t file, void *pUserData)
{
	auto *pCounter = static_cast<CTextStatCounter *>(pUserData);
	char line[512];
	int length = snprintf(line, sizeof(line), "%s %d\n", pCounter->m_pszName, pCounter->m_nValue);
	// snprintf returns the length the full line would have had, so it is cut to what the buffer
	// holds: a line of 600 characters is written as 511, without its newline.
	if (length > static_cast<int>(sizeof(line)) - 1)
		length = static_cast<int>(sizeof(line)) - 1;
	pFileSystem->Write(line, length, file);
}

CTextStatWriteHook::CTextStatWriteHook(void (*pfnHook)()) : m_pfnHook(pfnHook), m_pNext(WriteHooks())
{
	WriteHooks() = this;
}

CTextStatsFile &ServerTextStats()
{
	static CTextStatsFile s_File;
	return s_File;
}

// A default name set earlier is kept; the built-in one fills in only when the name is empty.
void ServerTextStats_LibraryShutdown(IQFileSystem *pFileSystem)
{
	if (!*ServerTextStats().GetDefaultFilename())
		ServerTextStats().SetDefaultFilename(DEFAULT_STATS_FILE);
	ServerTextStats().WriteFile(pFileSystem);
}
