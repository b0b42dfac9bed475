/*
 * Fills a localised format with a player's name and, when given, a second text, writing a fixed
 * message if the format cannot be found.
 */
#include "cl_dll/viewport/spectator/spectatorplayertext.h"

#include "interfaces/iqguilocalize.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cwchar>

void SpectatorPlayerText(const char *pszName, const wchar_t *pwszSecond, wchar_t *pwszOut, std::size_t nOutBytes)
{
	if (!pwszOut || nOutBytes < sizeof(wchar_t))
		return;
	const std::size_t nOutChars = nOutBytes / sizeof(wchar_t);
	IQGuiLocalize *pLocalize = qgui::localize();
	const wchar_t *pwszFormat = nullptr;
	if (pLocalize)
		pwszFormat = pLocalize->Find(pwszSecond ? "#Spec_PlayerItem_Team" : "#Spec_PlayerItem");
	if (!pwszFormat)
	{
		// wcsncpy leaves a cut text unterminated, so the last element is set by hand. The size
		// check above guarantees at least one element.
		std::wcsncpy(pwszOut, L"Unable to find #Spec_PlayerItem*", nOutChars - 1);
		pwszOut[nOutChars - 1] = L'\0';
		return;
	}
	wchar_t wszName[SPEC_PLAYER_TEXT_CHARS];
	pLocalize->ConvertANSIToUnicode(pszName ? pszName : "", wszName, sizeof(wszName));
	if (pwszSecond)
		pLocalize->ConstructString(pwszOut, nOutBytes, pwszFormat, 2, wszName, pwszSecond);
	else
		pLocalize->ConstructString(pwszOut, nOutBytes, pwszFormat, 1, wszName);
}
