/*
 * Bounded copying and case-blind comparison of C strings.
 */
#include "dlls/animation/choreography/events/choreotext.h"

#include <cstring>
#include <strings.h>

void ChoreoCopyText(char *pszDest, size_t size, const char *pszSource)
{
	if (!pszDest || size == 0)
		return;
	const char *pszText = pszSource ? pszSource : "";
	// Reads at most size - 1 bytes of the source, which leaves room for the terminator.
	const size_t length = strnlen(pszText, size - 1);
	memcpy(pszDest, pszText, length);
	pszDest[length] = 0;
}

bool ChoreoNamesEqual(const char *pszA, const char *pszB)
{
	return strcasecmp(pszA ? pszA : "", pszB ? pszB : "") == 0;
}
