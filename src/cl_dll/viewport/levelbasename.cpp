/*
 * Takes the text after a path's last slash and drops its extension; the engine's level name is
 * treated as one such path.
 */
#include "cl_dll/viewport/levelbasename.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"
#include "qstdlib/strtools.h"

void FileBaseName(const char *pszPath, char *pszOut, int nOutSize)
{
	if (!pszOut || nOutSize <= 0)
		return;
	pszOut[0] = '\0';
	if (!pszPath)
		return;
	const char *pszStart = pszPath;
	// Both kinds of slash count: for "maps\test/b.bsp" pszStart ends at "b.bsp".
	for (const char *pch = pszPath; *pch; ++pch)
	{
		if (*pch == '/' || *pch == '\\')
			pszStart = pch + 1;
	}
	Q_StripExtension(pszStart, pszOut, nOutSize);
}

void LevelBaseName(char *pszOut, int nOutSize)
{
	FileBaseName(g_pEngineClient ? g_pEngineClient->GetLevelName() : nullptr, pszOut, nOutSize);
}
