/*
 * Lists the animation variables of one watched panel on the screen, as a debugging aid. The
 * console command resolves a name to a panel and hands it to the element, which holds it by a safe
 * reference and draws only while there is one. Painting walks the chain of animation maps from the
 * panel's own class to its bases and asks the panel for each value by script name. A single pen
 * position passes by reference through all the painting methods, so the listing runs on across
 * maps and columns.
 */
#include "cl_dll/hud/hudanimationinfo.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudmanager.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace hudanimationinfo
{
constexpr int LIST_LEFT = 15;
constexpr int LIST_TOP = 50;
constexpr int MAP_INDENT = 10;
// The width of a column of the listing on the 640-wide layout.
constexpr int COLUMN_LAYOUT_WIDTH = 300;
// This is 1/640, so a column is 300 pixels wide on a 640-wide screen and 600 on a 1280-wide one.
constexpr double LAYOUT_X_SCALE = 0.0015625;
constexpr int LINE_SIZE = 1024;
constexpr const char *COMMAND_NAME = "cl_animationinfo";

// The panel of this module named so at any depth under the panel, children
// before their own children; null for none.
qgui::Panel *FindOwnPanelBelow(HPanel parent, const char *pszName)
{
	IQGuiPanel *pPanels = qgui::ipanel();
	if (!pPanels || !parent)
		return nullptr;
	for (int i = 0; i < pPanels->GetChildCount(parent); ++i)
	{
		const HPanel child = pPanels->GetChild(parent, i);
		const char *pszChildName = pPanels->GetName(child);
		if (pszChildName && Q_stricmp(pszChildName, pszName) == 0)
		{
			// A panel of the right name that this module cannot reach gives null here, and the
			// search then goes on among its children.
			if (qgui::Panel *pPanel = pPanels->GetPanel(child, qgui::GetModuleName()))
				return pPanel;
		}
		if (qgui::Panel *pFound = FindOwnPanelBelow(child, pszName))
			return pFound;
	}
	return nullptr;
}

// Tries the HUD elements first and the panel tree second, so an element hides a panel of the same
// name. The comparison ignores case.
void ExamineHudElement()
{
	auto *pInfo = FindHudElement<CHudAnimationInfo>("CHudAnimationInfo");
	if (!pInfo)
		return;
	// The count includes the command itself, so 2 means exactly one name. With no name, or with
	// several, the watch is cleared.
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() != 2)
	{
		pInfo->SetWatch(nullptr);
		return;
	}
	const char *pszName = g_pEngineClient->Cmd_Argv(1);
	for (CHudElement *pElement : gHUD.Elements())
	{
		if (Q_stricmp(pElement->GetName(), pszName) == 0)
		{
			// An element that is not a panel casts to null, which clears the watch, and the panel
			// tree is not searched for the name.
			pInfo->SetWatch(dynamic_cast<qgui::Panel *>(pElement));
			return;
		}
	}
	if (qgui::Panel *pPanel = FindOwnPanelBelow(ClientRootPanel(), pszName))
	{
		pInfo->SetWatch(pPanel);
		return;
	}
	// A name that is not found leaves the present watch as it was.
	Msg("No such element %s\n", pszName);
}

// Fills the table with whole command lines, not bare names, for the elements whose names begin
// with the typed text, and returns how many it wrote.
int CompleteHudElementName(const char *pszPartial,
						   char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	// What follows the command and one separator.
	const size_t nSkip = std::strlen(COMMAND_NAME) + 1;
	// The partial text starts with the command. Its 16 characters and a separator make 17 to skip,
	// so "cl_animationinfo Hud" leaves "Hud". Anything shorter leaves an empty string, which
	// matches every element.
	const char *pszSubstring = pszPartial && std::strlen(pszPartial) >= nSkip ? pszPartial + nSkip : "";
	const size_t nSubstring = std::strlen(pszSubstring);
	int nCount = 0;
	for (CHudElement *pElement : gHUD.Elements())
	{
		// The table has a fixed number of rows, so elements beyond it are not offered.
		if (nCount >= COMMAND_COMPLETION_MAXITEMS)
			break;
		const char *pszElementName = pElement->GetName();
		if (nSubstring && Q_strnicmp(pszElementName, pszSubstring, static_cast<int>(nSubstring)) != 0)
			continue;
		std::snprintf(commands[nCount], COMMAND_COMPLETION_ITEM_LENGTH, "%s %s", COMMAND_NAME, pszElementName);
		++nCount;
	}
	return nCount;
}

ConCommand cl_animationinfo(COMMAND_NAME, &ExamineHudElement, "Hud element to examine.", FCVAR_NONE,
							&CompleteHudElementName);
} // namespace hudanimationinfo

CHudAnimationInfo::CHudAnimationInfo(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HudAnimationInfo")
{
	// The initialiser of a function-local static runs once, so further instances do not register
	// the maps and variables again.
	static const bool s_bRegistered = [] {
		using Self = CHudAnimationInfo;
		qgui::RegisterPanelMessageMap("CHudAnimationInfo", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudAnimationInfo", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_LabelFont>(pMap, "LabelFont", "m_LabelFont", "qgui::HFont",
														  "DebugFixed");
		qgui::AddPanelAnimationMember<&Self::m_ItemFont>(pMap, "ItemFont", "m_ItemFont", "qgui::HFont",
														 "DebugFixedSmall");
		qgui::AddPanelAnimationMember<&Self::m_LabelColor>(pMap, "LabelColor", "m_LabelColor", "Color", "DebugLabel");
		qgui::AddPanelAnimationMember<&Self::m_ItemColor>(pMap, "ItemColor", "m_ItemColor", "Color", "DebugText");
		return true;
	}();
	(void)s_bRegistered;
	// Both colours are fully transparent until the scheme supplies the real ones.
	m_LabelColor = Color(0, 0, 0, 0);
	m_ItemColor = Color(0, 0, 0, 0);
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetActive(true);
	m_hWatched = nullptr;
	SetZPos(100);
}

qgui::PanelMessageMap *CHudAnimationInfo::GetMessageMap()
{
	// Looked up by name on the first call and kept for the later ones.
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudAnimationInfo");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudAnimationInfo::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudAnimationInfo");
	return s_pMap;
}

// Without a watched panel the element stays hidden, whatever the base class would decide.
bool CHudAnimationInfo::ShouldDraw()
{
	return GetWatch() != nullptr && CHudElement::ShouldDraw();
}

void CHudAnimationInfo::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	m_LabelFont = pScheme->GetFont("DebugFixed", true);
	m_ItemFont = pScheme->GetFont("DebugFixedSmall", true);
	m_LabelColor = pScheme->GetColor("DebugLabel", GetFgColor());
	m_ItemColor = pScheme->GetColor("DebugText", GetFgColor());
	// The background stays off so that the HUD being examined can be seen behind the listing.
	SetPaintBackgroundEnabled(false);
}

void CHudAnimationInfo::PaintLine(int &x, int &y, const char *pszText, const Color *pLegendColor)
{
	IQGuiSurface *pSurface = qgui::surface();
	IQGuiLocalize *pLocalize = qgui::localize();
	if (!pSurface || !pLocalize)
		return;
	wchar_t wszText[hudanimationinfo::LINE_SIZE];
	pSurface->DrawSetTextFont(m_ItemFont);
	pSurface->DrawSetTextPos(x, y);
	// The size passed is in bytes, not in characters, hence sizeof on the wide buffer.
	pLocalize->ConvertANSIToUnicode("O->", wszText, sizeof(wszText));
	// Without a legend colour the marker is still printed, only with zero alpha. It moves the pen
	// just as far, so the texts of all lines start at the same place.
	pSurface->DrawSetTextColor(pLegendColor ? *pLegendColor : Color(0, 0, 0, 0));
	pSurface->DrawPrintText(wszText, static_cast<int>(std::wcslen(wszText)));
	pLocalize->ConvertANSIToUnicode(pszText, wszText, sizeof(wszText));
	pSurface->DrawSetTextColor(m_ItemColor);
	pSurface->DrawPrintText(wszText, static_cast<int>(std::wcslen(wszText)));

	const int nItemTall = pSurface->GetFontTall(m_ItemFont);
	y += nItemTall;
	// Wraps when another line would touch the bottom. On a screen 480 high with a 10-high font, a
	// pen that has come down to 470 wraps, since 470 + 10 reaches 480.
	if (y + nItemTall >= ScreenHeight())
	{
		y = hudanimationinfo::LIST_TOP;
		x += static_cast<int>(ScreenWidth() * hudanimationinfo::LAYOUT_X_SCALE * hudanimationinfo::COLUMN_LAYOUT_WIDTH);
	}
}

// Relies on the caller having checked the surface and the map. The class name is drawn directly,
// without the column wrap that PaintLine applies.
void CHudAnimationInfo::PaintMapVariables(int &x, int &y, qgui::Panel *pWatched, qgui::PanelAnimationMap *pMap)
{
	IQGuiSurface *pSurface = qgui::surface();
	const char *pszClassName = pMap->m_pszClassName ? pMap->m_pszClassName : "";
	pSurface->DrawSetTextFont(m_LabelFont);
	pSurface->DrawSetTextColor(m_LabelColor);
	pSurface->DrawSetTextPos(x, y);
	// The cast through unsigned char keeps bytes above 127 from turning negative where char is
	// signed.
	for (const char *pch = pszClassName; *pch; ++pch)
		pSurface->DrawUnicodeChar(static_cast<wchar_t>(static_cast<unsigned char>(*pch)));
	y += pSurface->GetFontTall(m_LabelFont) + 1;
	x += hudanimationinfo::MAP_INDENT;

	for (const qgui::PanelAnimationMapEntry &entry : pMap->m_Entries)
	{
		char szValue[hudanimationinfo::LINE_SIZE];
		Color clrValue;
		bool bColor = false;
		// The request carries the variable's script name as its key, and the answer is read back
		// under that same name. Each request is destroyed within its own pass of the loop.
		KeyValues *pValue = new KeyValues(entry.m_pszScriptName);
		if (pWatched->RequestInfo(pValue))
		{
			if (pValue->GetValueType(entry.m_pszScriptName) == KeyValues::TYPE_COLOR)
			{
				clrValue = pValue->GetColor(entry.m_pszScriptName);
				bColor = true;
				std::snprintf(szValue, sizeof(szValue), "%i, %i, %i, %i", clrValue.r(), clrValue.g(), clrValue.b(),
							  clrValue.a());
			}
			else
			{
				std::snprintf(szValue, sizeof(szValue), "%s", pValue->GetString(entry.m_pszScriptName));
			}
		}
		else
		{
			// The panel did not answer for this variable. The line is still listed, so the gap can
			// be seen.
			std::snprintf(szValue, sizeof(szValue), "???");
		}
		pValue->Destroy();

		char szLine[hudanimationinfo::LINE_SIZE];
		// A long value is cut at the end of the line.
		if (std::snprintf(szLine, sizeof(szLine), "%-30s %-20s (%s)", entry.m_pszScriptName, entry.m_pszType,
						  szValue) >= 0)
			PaintLine(x, y, szLine, bColor ? &clrValue : nullptr);
	}
	// Takes back the indent only. If the lines wrapped, x stays in the column they reached and the
	// next map goes on from there.
	x -= hudanimationinfo::MAP_INDENT;
}

void CHudAnimationInfo::Paint()
{
	qgui::Panel *pWatched = GetWatch();
	if (!pWatched || !qgui::surface())
		return;
	qgui::PanelAnimationMap *pMap = pWatched->GetAnimMap();
	if (!pMap)
		return;
	int x = hudanimationinfo::LIST_LEFT;
	int y = hudanimationinfo::LIST_TOP;
	// Goes from the most derived class to its bases, with the pen carried from one map to the
	// next.
	for (; pMap; pMap = pMap->m_pBaseMap)
		PaintMapVariables(x, y, pWatched, pMap);

	// Position and size belong to no map, so the indent is added here to line them up with the
	// variables above.
	x += hudanimationinfo::MAP_INDENT;
	char szLine[hudanimationinfo::LINE_SIZE];
	int nX, nY, nWide, nTall;
	pWatched->GetBounds(nX, nY, nWide, nTall);
	std::snprintf(szLine, sizeof(szLine), "%-30s %-20s (%i %i)", "Position", "pos", nX, nY);
	PaintLine(x, y, szLine, nullptr);
	std::snprintf(szLine, sizeof(szLine), "%-30s %-20s (%i %i)", "Size", "size", nWide, nTall);
	PaintLine(x, y, szLine, nullptr);
}
