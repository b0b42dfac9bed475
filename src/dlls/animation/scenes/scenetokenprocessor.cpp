/*
 * Steps through a scene text with the engine's token reader, keeping the current position and the
 * last token between calls, so SetBuffer has to come before the first read.
 */
#include "dlls/animation/scenes/scenetokenprocessor.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/text/texttokenreader.h"

#include <cstdarg>
#include <cstdio>

bool CSceneTokenProcessor::NextToken(bool)
{
	// Emptied first, so that without an engine server Token() gives an empty string.
	m_szToken[0] = 0;
	m_pszPosition = g_pEngineServer ? g_pEngineServer->ReadToken(m_pszPosition, m_szToken, TOKEN_BYTES) : nullptr;
	return true;
}

bool CSceneTokenProcessor::HasTokenOnLine()
{
	return TextHasTokenOnLine(m_pszPosition);
}

void CSceneTokenProcessor::ReportError(const char *pszFormat, ...)
{
	char szText[2048];
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	Warning("%s", szText);
}

CSceneTokenProcessor &GetSceneTokenProcessor()
{
	static CSceneTokenProcessor s_Processor;
	return s_Processor;
}
