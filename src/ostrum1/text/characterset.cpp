/*
 * Rebuilds a byte-indexed membership table from text, clearing old marks first; unsigned bytes
 * keep indices within 0-255.
 */
#include "ostrum1/text/characterset.h"

#include <cstring>

void BuildCharacterSet(characterset_t *pSet, const char *pszSetText)
{
	if (!pSet || !pszSetText)
		return;
	memset(pSet->set, 0, sizeof(pSet->set));
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(pszSetText); *p; ++p)
		pSet->set[*p] = 1;
}
