// The layout of caption items: their markup turned into styled runs of text,
// word-wrapped to the panel's width less the margins.
#include "cl_dll/hud/closecaption/hudclosecaption.h"

#include "cl_dll/hud/closecaption/captionlayoutstate.h"
#include "cl_dll/hud/closecaption/captiontags.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace hudclosecaptionlayout
{
// Room the layout leaves beside the text.
constexpr int CAPTION_SIDE_MARGINS = 24;

unsigned char CaptionColorComponent(int nValue)
{
	return static_cast<unsigned char>(std::clamp(nValue, 0, 255));
}

// The colour of a "clr" argument ("r,g,b") or of a "playerclr" one ("r,g,b:r,g,b", the first for the player's
// own captions); false when it does not read so.
bool ReadCaptionTagColor(const CaptionTag_t &tag, bool bPlayerColors, bool bFromPlayer, Color &clr)
{
	int rgb[6] = {};
	if (bPlayerColors)
	{
		if (std::swscanf(tag.m_szArgument, L"%i,%i,%i:%i,%i,%i", &rgb[0], &rgb[1], &rgb[2], &rgb[3], &rgb[4],
						 &rgb[5]) != 6)
			return false;
	}
	else if (std::swscanf(tag.m_szArgument, L"%i,%i,%i", &rgb[0], &rgb[1], &rgb[2]) != 3)
	{
		return false;
	}
	const int *pChosen = bPlayerColors && !bFromPlayer ? rgb + 3 : rgb;
	clr = Color(CaptionColorComponent(pChosen[0]), CaptionColorComponent(pChosen[1]),
				CaptionColorComponent(pChosen[2]), 255);
	return true;
}

int CaptionTextWidth(IQGuiSurface *pSurface, HFont hFont, const wchar_t *pszText)
{
	int nWide = 0;
	int nTall = 0;
	if (pSurface && pszText[0])
		pSurface->GetTextSize(hFont, pszText, nWide, nTall);
	return nWide;
}
} // namespace hudclosecaptionlayout

void CHudCloseCaption::AddWorkUnit(CCaptionItem *pItem, CaptionLayoutState_t &state)
{
	state.m_szRun[state.m_nRunLength] = L'\0';
	// An empty run adds nothing; a line break asked for waits for the next run.
	if (state.m_nRunLength == 0)
		return;
	auto *pUnit = new CCaptionWorkUnit;
	pUnit->SetText(state.m_szRun, state.m_nRunLength);
	pUnit->SetColor(state.m_Color);
	pUnit->SetBold(state.m_bBold);
	pUnit->SetItalic(state.m_bItalic);
	pUnit->SetSize(state.m_nRunWide, m_nLineHeight);
	pUnit->SetPos(state.m_nRunX, state.m_nRunY);
	pItem->AddWorkUnit(pUnit);
	pItem->SetTotalSize(std::max(pItem->GetTotalWidth(), state.m_nRunX + state.m_nRunWide),
						std::max(pItem->GetTotalHeight(), state.m_nRunY + m_nLineHeight));

	state.m_nRunLength = 0;
	state.m_szRun[0] = L'\0';
	state.m_nLastWhiteSpace = -1;
	state.m_nRunX += state.m_nRunWide;
	state.m_nRunWide = 0;
	if (state.m_bLineBreak)
	{
		state.m_nRunY += m_nLineHeight;
		state.m_nRunX = 0;
		state.m_bLineBreak = false;
	}
}

void CHudCloseCaption::LayoutItem(CCaptionItem *pItem)
{
	if (!pItem || pItem->IsSizeComputed())
		return;
	IQGuiSurface *pSurface = qgui::surface();
	int nPanelWide = 0;
	int nPanelTall = 0;
	GetSize(nPanelWide, nPanelTall);
	const int nAvailable = nPanelWide - hudclosecaptionlayout::CAPTION_SIDE_MARGINS;

	CaptionLayoutState_t state;

	for (const wchar_t *pch = pItem->GetText(); *pch;)
	{
		if (*pch == L'<')
		{
			CaptionTag_t tag;
			pch = ScanCaptionTag(pch, tag);
			const bool bPlayerColors = IsCaptionTagNamed(tag, L"playerclr");
			if (IsCaptionTagNamed(tag, L"cr"))
			{
				state.m_bLineBreak = true;
				AddWorkUnit(pItem, state);
			}
			else if (bPlayerColors || IsCaptionTagNamed(tag, L"clr"))
			{
				AddWorkUnit(pItem, state);
				Color clr;
				if (!tag.m_szArgument[0])
				{
					// The first colour pushed stays once pushed.
					if (state.m_ColorStack.Count() >= 2)
					{
						state.m_ColorStack.Remove(state.m_ColorStack.Count() - 1);
						state.m_Color = state.m_ColorStack.Tail();
					}
				}
				else if (hudclosecaptionlayout::ReadCaptionTagColor(tag, bPlayerColors, pItem->IsFromPlayer(), clr))
				{
					state.m_ColorStack.AddToTail(clr);
					state.m_Color = clr;
				}
			}
			else if (IsCaptionTagNamed(tag, L"I"))
			{
				AddWorkUnit(pItem, state);
				state.m_bItalic = !state.m_bItalic;
			}
			else if (IsCaptionTagNamed(tag, L"B"))
			{
				AddWorkUnit(pItem, state);
				state.m_bBold = !state.m_bBold;
			}
			continue;
		}

		const wchar_t ch = *pch++;
		const HFont hFont = GetCaptionFont(state.m_bBold, state.m_bItalic);
		const int nCharWide = pSurface ? pSurface->GetCharacterWidth(hFont, ch) : 0;
		if (state.m_nRunX + state.m_nRunWide + nCharWide > nAvailable)
		{
			if (state.m_nLastWhiteSpace >= 0)
			{
				// The word after the white space moves to the next line; the white space ends this one.
				wchar_t szMoved[CCaptionItem::TEXT_SIZE];
				const int nMoved = state.m_nRunLength - state.m_nLastWhiteSpace - 1;
				std::wmemcpy(szMoved, state.m_szRun + state.m_nLastWhiteSpace + 1, nMoved);
				szMoved[nMoved] = L'\0';
				state.m_nRunLength = state.m_nLastWhiteSpace;
				state.m_nRunWide = state.m_nWideAtWhiteSpace;
				state.m_bLineBreak = true;
				AddWorkUnit(pItem, state);
				std::wmemcpy(state.m_szRun, szMoved, nMoved + 1);
				state.m_nRunLength = nMoved;
				state.m_nRunWide = hudclosecaptionlayout::CaptionTextWidth(pSurface, hFont, szMoved);
				state.m_nLastWhiteSpace = -1;
			}
			else
			{
				state.m_bLineBreak = true;
				AddWorkUnit(pItem, state);
			}
		}
		// A run full to its buffer drops further characters, their widths with them.
		if (state.m_nRunLength >= CCaptionItem::TEXT_SIZE - 1)
			continue;
		state.m_szRun[state.m_nRunLength++] = ch;
		state.m_nRunWide += nCharWide;
		if (std::iswspace(ch))
		{
			state.m_nLastWhiteSpace = state.m_nRunLength - 1;
			state.m_nWideAtWhiteSpace = state.m_nRunWide;
		}
	}
	state.m_bLineBreak = true;
	AddWorkUnit(pItem, state);
	pItem->SetSizeComputed(true);
}
