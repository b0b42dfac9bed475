/*
 * Converts narrow text to wide text and measures wide text in a font, so a caller can feed the
 * result of the first into the second.
 */
#include "cl_dll/hud/panels/paneltext.h"

#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstring>
#include <vector>

std::wstring WidenPanelText(const char *pszText)
{
	if (!pszText || !pszText[0])
		return std::wstring();
	const size_t nLength = std::strlen(pszText);
	if (IQGuiLocalize *pLocalize = qgui::localize())
	{
		// A byte never makes more than one character.
		std::vector<wchar_t> converted(nLength + 1);
		// The buffer size goes in as bytes, not characters: a 5-byte text gives 6 elements, so 6 *
		// sizeof(wchar_t).
		const int nWritten = pLocalize->ConvertANSIToUnicode(pszText, converted.data(),
															 converted.size() * sizeof(wchar_t));
		return std::wstring(converted.data(), nWritten > 0 ? static_cast<size_t>(nWritten) : 0);
	}
	std::wstring text;
	text.reserve(nLength);
	// The inner cast keeps byte 233 as 233; a signed char would widen it as -23.
	for (size_t i = 0; i < nLength; ++i)
		text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(pszText[i])));
	return text;
}

int PanelTextWidth(HFont font, const std::wstring &text)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!font || !pSurface || text.empty())
		return 0;
	int nWide = 0;
	int nTall = 0;
	pSurface->GetTextSize(font, text.c_str(), nWide, nTall);
	return nWide;
}
