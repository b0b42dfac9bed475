// "cc_showlines": prints the lines the close captions are laid out in, for a
// developer checking how a caption wraps. Each line of each laid-out item is
// printed with its runs joined, in UTF-8: "cc_showlines: item I line L: TEXT".
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudmanager.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/text/unicodeconvert.h"

#include <string>

namespace hudcaptionlines
{
void PrintHudCaptionLines()
{
	// Looked up without the manager's warning: the element is made by hand or not at all.
	auto *pCaptions = FindOptionalHudElement<CHudCloseCaption>("CHudCloseCaption");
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
			std::string utf8(static_cast<size_t>(WideToUtf8Size(pUnit->GetText())), '\0');
			WideToUtf8(pUnit->GetText(), utf8.data(), static_cast<int>(utf8.size()));
			text += utf8.c_str();
		}
		if (pItem->GetNumWorkUnits() > 0)
			Msg("cc_showlines: item %d line %d: %s\n", i, nLine, text.c_str());
	}
}

ConCommand cc_showlines("cc_showlines", &PrintHudCaptionLines,
						"Prints the lines the close captions are laid out in.");
} // namespace hudcaptionlines
