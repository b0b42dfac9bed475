#include "cl_dll/viewport/levelbasename.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>
#include <cstring>

void FileBaseName(const char *pszPath, char *pszOut, int nOutSize)
{
	if (!pszOut || nOutSize <= 0)
		return;
	pszOut[0] = '\0';
	if (!pszPath)
		return;
	const char *pszStart = pszPath;
	for (const char *pch = pszPath; *pch; ++pch)
	{
		if (*pch == '/' || *pch == '\\')
			pszStart = pch + 1;
	}
	const char *pszDot = std::strrchr(pszStart, '.');
	const std::size_t nLength = pszDot ? static_cast<std::size_t>(pszDot - pszStart) : std::strlen(pszStart);
	const std::size_t nCopied = std::min(nLength, static_cast<std::size_t>(nOutSize - 1));
	std::memcpy(pszOut, pszStart, nCopied);
	pszOut[nCopied] = '\0';
}

void LevelBaseName(char *pszOut, int nOutSize)
{
	FileBaseName(g_pEngineClient ? g_pEngineClient->GetLevelName() : nullptr, pszOut, nOutSize);
}
