#include "cl_dll/clientframework/util/stringwidth.h"

#include <type_traits>

namespace
{
template <typename Char> int SumOfCharacterWidths(qgui::HFont font, const Char *pszText)
{
	qgui::ISurface *pSurface = qgui::surface();
	if (!pSurface || !pszText)
		return 0;
	int width = 0;
	for (const Char *pszChar = pszText; *pszChar; ++pszChar)
		width += pSurface->GetCharacterWidth(font, static_cast<int>(static_cast<std::make_unsigned_t<Char>>(*pszChar)));
	return width;
}
} // namespace

int UTIL_ComputeStringWidth(qgui::HFont font, const char *pszText)
{
	return SumOfCharacterWidths(font, pszText);
}

int UTIL_ComputeStringWidth(qgui::HFont font, const wchar_t *pszText)
{
	return SumOfCharacterWidths(font, pszText);
}
