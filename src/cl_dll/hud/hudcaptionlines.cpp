// "cc_showlines": prints the lines the close captions are laid out in, for a
// developer checking how a caption wraps. Each line of each laid-out item is
// printed with its runs joined, in UTF-8: "cc_showlines: item I line L: TEXT".
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudmanager.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <string>

namespace hudcaptionlines
{
// Appends one character in UTF-8; what is no character becomes U+FFFD.
void AppendCaptionUtf8(std::string &out, wchar_t ch)
{
	auto code = static_cast<unsigned long>(ch);
	if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
		code = 0xFFFD;
	if (code < 0x80)
		out += static_cast<char>(code);
	else if (code < 0x800)
	{
		out += static_cast<char>(0xC0 | (code >> 6));
		out += static_cast<char>(0x80 | (code & 0x3F));
	}
	else if (code < 0x10000)
	{
		out += static_cast<char>(0xE0 | (code >> 12));
		out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (code & 0x3F));
	}
	else
	{
		out += static_cast<char>(0xF0 | (code >> 18));
		out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (code & 0x3F));
	}
}

void PrintHudCaptionLines()
{
	// Looked up without the manager's warning: the element is made by hand or not at all.
	CHudCloseCaption *pCaptions = nullptr;
	for (CHudElement *pElement : gHUD.Elements())
	{
		if ((pCaptions = dynamic_cast<CHudCloseCaption *>(pElement)) != nullptr)
			break;
	}
	if (!pCaptions)
	{
		Msg("cc_showlines: no close-caption element\n");
		return;
	}
	Msg("cc_showlines: %d item(s)\n", pCaptions->GetNumItems());
	for (int i = 0; i < pCaptions->GetNumItems(); ++i)
	{
		const CCaptionItem *pItem = pCaptions->GetItem(i);
		if (!pItem->IsSizeComputed())
		{
			Msg("cc_showlines: item %d not laid out yet\n", i);
			continue;
		}
		// The runs of one line share their y and follow each other in the item's order.
		int nLine = 0;
		std::string text;
		for (int u = 0; u < pItem->GetNumWorkUnits(); ++u)
		{
			const CCaptionWorkUnit *pUnit = pItem->GetWorkUnit(u);
			if (u > 0 && pUnit->GetY() != pItem->GetWorkUnit(u - 1)->GetY())
			{
				Msg("cc_showlines: item %d line %d: %s\n", i, nLine++, text.c_str());
				text.clear();
			}
			const wchar_t *pszText = pUnit->GetText();
			for (int c = 0; c < pUnit->GetTextLength() && pszText[c]; ++c)
				AppendCaptionUtf8(text, pszText[c]);
		}
		if (pItem->GetNumWorkUnits() > 0)
			Msg("cc_showlines: item %d line %d: %s\n", i, nLine, text.c_str());
	}
}

ConCommand cc_showlines("cc_showlines", &PrintHudCaptionLines,
						"Prints the lines the close captions are laid out in.");
} // namespace hudcaptionlines
