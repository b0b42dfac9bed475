#include "cl_dll/hud/hudtextmessage.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/enginetextmessage.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguilocalize.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <climits>
#include <cstring>

constinit CHudTextMessage g_HudTextMessage;

namespace hudtextlocalise
{
// What LocaliseTextBuffered gave last.
char s_szLocalisedResult[CHudTextMessage::TEXT_BUFFER_SIZE];

const EngineTextMessage_t *FindTextMessage(const char *pszName)
{
	return g_pEngineClient ? g_pEngineClient->TextMessageGet(pszName) : nullptr;
}

// Letters and the six characters between "Z" and "a"; a digit, a blank or
// anything else ends a name.
bool IsTextMessageNameChar(char ch)
{
	return ch >= 'A' && ch <= 'z';
}
} // namespace hudtextlocalise

char *CHudTextMessage::LocaliseText(const char *pszMsg, char *pszBuffer, int nBufferSize)
{
	if (!pszBuffer || nBufferSize <= 0)
		return pszBuffer;
	IQGuiLocalize *pLocalize = qgui::localize();
	char *pszOut = pszBuffer;
	// Characters that still fit before the terminator.
	int nRoom = nBufferSize - 1;
	const char *pszIn = pszMsg ? pszMsg : "";
	while (*pszIn && nRoom > 0)
	{
		if (*pszIn != '#')
		{
			*pszOut++ = *pszIn++;
			--nRoom;
			continue;
		}
		// A name longer than the name buffer is read to its size; the rest of
		// the run then follows as plain text.
		char szName[TEXT_BUFFER_SIZE];
		int nName = 0;
		const char *pszAfterName = pszIn + 1;
		while (nName < TEXT_BUFFER_SIZE - 1 && hudtextlocalise::IsTextMessageNameChar(*pszAfterName))
			szName[nName++] = *pszAfterName++;
		szName[nName] = '\0';
		const EngineTextMessage_t *pRecord = hudtextlocalise::FindTextMessage(szName);
		if (!pRecord || !pRecord->m_pszMessage)
		{
			// Not a reference: the "#" is text, and so is the name after it.
			*pszOut++ = *pszIn++;
			--nRoom;
			continue;
		}
		const char *pszText = pRecord->m_pszMessage;
		const wchar_t *pwszLocalised = pszText[0] == '#' && pLocalize ? pLocalize->Find(pszText) : nullptr;
		if (pwszLocalised)
		{
			pLocalize->ConvertUnicodeToANSI(pwszLocalised, pszOut, static_cast<std::size_t>(nRoom) + 1);
			pszOut[nRoom] = '\0';
		}
		else
		{
			const std::size_t nCopied = std::min(std::strlen(pszText), static_cast<std::size_t>(nRoom));
			std::memcpy(pszOut, pszText, nCopied);
			pszOut[nCopied] = '\0';
		}
		const int nWritten = static_cast<int>(std::strlen(pszOut));
		pszOut += nWritten;
		nRoom -= nWritten;
		pszIn = pszAfterName;
	}
	*pszOut = '\0';
	return pszBuffer;
}

char *CHudTextMessage::LocaliseTextBuffered(const char *pszMsg)
{
	return LocaliseText(pszMsg, hudtextlocalise::s_szLocalisedResult, sizeof(hudtextlocalise::s_szLocalisedResult));
}

const char *CHudTextMessage::LookupString(const char *pszMsg, int *pMsgDest)
{
	if (!pszMsg)
		return "";
	if (pszMsg[0] != '#')
		return pszMsg;
	const EngineTextMessage_t *pRecord = hudtextlocalise::FindTextMessage(pszMsg + 1);
	if (!pRecord || !pRecord->m_pszMessage)
		return pszMsg;
	// The least int has no negation: an effect of INT_MIN names INT_MAX, on purpose.
	if (pMsgDest && pRecord->m_nEffect < 0)
		*pMsgDest = pRecord->m_nEffect == INT_MIN ? INT_MAX : -pRecord->m_nEffect;
	return pRecord->m_pszMessage;
}
