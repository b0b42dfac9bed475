/*
 * Adds up single character widths through one template shared by both overloads, so no kerning
 * between neighbours is counted.
 */
#include "cl_dll/clientframework/util/stringwidth.h"

#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <type_traits>

namespace
{
template <typename Char> int SumOfCharacterWidths(HFont font, const Char *pszText)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface || !pszText)
		return 0;
	int width = 0;
	// Going through the unsigned type keeps high characters positive: a signed char of -23 is
	// asked for as 233.
	for (const Char *pszChar = pszText; *pszChar; ++pszChar)
		width += pSurface->GetCharacterWidth(font, static_cast<int>(static_cast<std::make_unsigned_t<Char>>(*pszChar)));
	return width;
}
} // namespace

int UTIL_ComputeStringWidth(HFont font, const char *pszText)
{
	return SumOfCharacterWidths(font, pszText);
}

int UTIL_ComputeStringWidth(HFont font, const wchar_t *pszText)
{
	return SumOfCharacterWidths(font, pszText);
}
