/*
 * Keeps one replaceable lookup function and passes names on to it; a later call replaces the
 * earlier function.
 */
#include "dlls/animation/flex/sentencelookup.h"

namespace
{
SentenceLookupFn g_pfnSentenceLookup = nullptr;
} // namespace

void SetSentenceLookup(SentenceLookupFn pfnLookup)
{
	g_pfnSentenceLookup = pfnLookup;
}

int LookupSentenceIndex(const char *pszName)
{
	if (!g_pfnSentenceLookup || !pszName)
		return -1;
	return g_pfnSentenceLookup(pszName);
}
