/*
 * Prints words as bits and converts integer lists to text and back, using decimals separated by
 * blanks as the shared format.
 */
#include "ostrum1/network/bitbufdebug.h"

#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <cstring>

void PrintBitWords(const uint32_t *pWords, int nWords)
{
	for (int iWord = 0; iWord < nWords; ++iWord)
	{
		for (int iBit = 0; iBit < 32; ++iBit)
			Msg("%d", static_cast<int>((pWords[iWord] >> iBit) & 1u));
	}
	Msg("\n");
}

int WriteIntegerList(char *pszOut, int outSize, const int *pValues, int nValues)
{
	if (outSize <= 0)
		return 0;
	pszOut[0] = 0;
	int nLength = 0;
	for (int i = 0; i < nValues; ++i)
	{
		char item[16];
		Q_snprintf(item, sizeof(item), "%d ", pValues[i]);
		// Offset and remaining size move together, so once the text is cut nothing more is added.
		Q_strncat(pszOut + nLength, item, outSize - nLength);
		nLength += static_cast<int>(strlen(pszOut + nLength));
	}
	Q_strncat(pszOut + nLength, "\n", outSize - nLength);
	return nLength + static_cast<int>(strlen(pszOut + nLength));
}

int ReadIntegerList(const char *pszText, int *pValues, int maxValues)
{
	int nRead = 0;
	while (nRead < maxValues)
	{
		char *pEnd;
		long value = strtol(pszText, &pEnd, 10);
		// strtol leaves pEnd at the start when no number follows, so the final line feed or an
		// empty string ends the loop.
		if (pEnd == pszText)
			break;
		pValues[nRead++] = static_cast<int>(value);
		pszText = pEnd;
	}
	return nRead;
}
