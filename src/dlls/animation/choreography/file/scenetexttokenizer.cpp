/*
 * Feeds the scene file reader from a text in memory; the line-crossing flag is ignored and success
 * is reported even at the end, which shows as an empty token.
 */
#include "dlls/animation/choreography/file/scenetexttokenizer.h"

#include <cstdarg>
#include <cstdio>

CSceneTextTokenizer::CSceneTextTokenizer(const char *pszText) : m_Reader(pszText)
{
}

bool CSceneTextTokenizer::NextToken(bool)
{
	m_Reader.Next();
	return true;
}

void CSceneTextTokenizer::ReportError(const char *pszFormat, ...)
{
	char szText[2048];
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	Warning("%s", szText);
}
