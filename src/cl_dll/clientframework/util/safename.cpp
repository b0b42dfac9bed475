/*
 * Copies the name in one pass and terminates the output wherever it stops.
 */
#include "cl_dll/clientframework/util/safename.h"

void UTIL_MakeSafeName(const char *pszIn, char *pszOut, int outSize)
{
	if (!pszIn || !pszOut || outSize <= 0)
		return;
	int written = 0;
	const int room = outSize - 1;
	for (int i = 0; pszIn[i] && written < room; ++i)
	{
		const char ch = pszIn[i];
		if (ch == '&')
		{
			// With outSize 4 the room is 3, so "ab&" comes out as "ab".
			if (written + 2 > room)
				break;
			pszOut[written++] = '&';
			pszOut[written++] = '&';
		}
		else if (ch == '%' || (ch == '#' && i == 0))
			pszOut[written++] = '*';
		else
			pszOut[written++] = ch;
	}
	pszOut[written] = '\0';
}
