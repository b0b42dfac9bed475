/*
 * Loads a whole file into a new buffer that the caller must release with UTIL_FreeFile; on failure
 * it returns null, closing the file if it was opened.
 */
#include "dlls/entities/util/files.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

unsigned char *UTIL_LoadFileForMe(const char *pszPath, int *pLength)
{
	// Cleared first so that each failure below leaves a length of 0.
	if (pLength)
		*pLength = 0;
	if (!g_pFileSystem || !pszPath)
		return nullptr;
	FileHandle_t file = g_pFileSystem->Open(pszPath, "rb", nullptr);
	if (file == FILESYSTEM_INVALID_HANDLE)
		return nullptr;
	int64_t size = g_pFileSystem->Size(file);
	// INT_MAX itself is refused because the buffer takes one byte more, which would overflow an
	// int.
	if (size < 0 || size >= INT_MAX)
	{
		Warning("UTIL_LoadFileForMe:  %s is too large to load\n", pszPath);
		g_pFileSystem->Close(file);
		return nullptr;
	}
	int length = static_cast<int>(size);
	unsigned char *pBuffer = new (std::nothrow) unsigned char[length + 1];
	if (!pBuffer)
	{
		Warning("UTIL_LoadFileForMe:  Couldn't allocate buffer of size %i for file %s\n", length + 1, pszPath);
		g_pFileSystem->Close(file);
		return nullptr;
	}
	int read = g_pFileSystem->Read(pBuffer, length, file);
	g_pFileSystem->Close(file);
	if (read != length)
	{
		Warning("UTIL_LoadFileForMe:  read %i of the %i bytes of %s\n", read, length, pszPath);
		delete[] pBuffer;
		return nullptr;
	}
	// The extra zero lets text be read as a string and is not counted: a 5-byte file gives a
	// 6-byte buffer and a length of 5.
	pBuffer[length] = 0;
	if (pLength)
		*pLength = length;
	return pBuffer;
}

void UTIL_FreeFile(unsigned char *pBuffer)
{
	delete[] pBuffer;
}
