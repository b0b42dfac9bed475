/*
 * Holds the popup records in one vector whose order is the stacking order, the last record being
 * the frontmost. Callers name a popup by its panel handle, which is looked up by a linear search.
 * Make adds records and ForgetGone removes them, while the other changing calls do nothing for a
 * handle without one. Nothing here tells the panels themselves about a change.
 */
#include "engine/gui/surfacepopups.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/surfacefonts.h"
#include "engine/services/standincalls.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"

#include <algorithm>

namespace
{
constexpr const char *POPUP_SERVICE = QGUI_SURFACE_INTERFACE_VERSION;
} // namespace

// The pointer leads into the vector, so use it before records are added, reordered or erased.
CSurfacePopups::SurfacePopup_t *CSurfacePopups::FindPopup(HPanel panel)
{
	auto found = std::find_if(m_Popups.begin(), m_Popups.end(),
							  [panel](const SurfacePopup_t &popup) { return popup.m_hPanel == panel; });
	return found == m_Popups.end() ? nullptr : &*found;
}

const CSurfacePopups::SurfacePopup_t *CSurfacePopups::Find(HPanel panel) const
{
	// The cast lets both lookups share one search; FindPopup itself modifies nothing.
	return const_cast<CSurfacePopups *>(this)->FindPopup(panel);
}

void CSurfacePopups::Make(HPanel panel, bool bMinimised, bool bShowTaskbarIcon, bool bDisabled)
{
	if (panel == 0)
		return;
	// A panel already listed keeps its place, title and flashing state; only the three flags below
	// are overwritten.
	SurfacePopup_t *pPopup = FindPopup(panel);
	if (!pPopup)
	{
		m_Popups.push_back({});
		pPopup = &m_Popups.back();
		pPopup->m_hPanel = panel;
	}
	pPopup->m_bMinimized = bMinimised;
	pPopup->m_bTaskbarIcon = bShowTaskbarIcon;
	pPopup->m_bDisabled = bDisabled;
}

void CSurfacePopups::BringToFront(HPanel panel)
{
	auto found = std::find_if(m_Popups.begin(), m_Popups.end(),
							  [panel](const SurfacePopup_t &popup) { return popup.m_hPanel == panel; });
	// Rotating by one keeps the others in order: bringing B forward in A B C D gives A C D B.
	if (found != m_Popups.end())
		std::rotate(found, found + 1, m_Popups.end());
}

void CSurfacePopups::MoveToBack(HPanel panel)
{
	auto found = std::find_if(m_Popups.begin(), m_Popups.end(),
							  [panel](const SurfacePopup_t &popup) { return popup.m_hPanel == panel; });
	// The mirror case: sending C back in A B C D gives C A B D.
	if (found != m_Popups.end())
		std::rotate(m_Popups.begin(), found, found + 1);
}

void CSurfacePopups::SetTitle(HPanel panel, const wchar_t *pszTitle)
{
	SurfacePopup_t *pPopup = FindPopup(panel);
	if (!pPopup)
		return;
	pPopup->m_Title = pszTitle ? pszTitle : L"";
	StandInCalls().Record(POPUP_SERVICE, "SetTitle",
						  "panel " + std::to_string(panel) + " \"" + SurfaceTextUtf8(pPopup->m_Title.c_str(), static_cast<int>(pPopup->m_Title.size())) + "\"");
}

void CSurfacePopups::SetMinimized(HPanel panel, bool bState)
{
	SurfacePopup_t *pPopup = FindPopup(panel);
	if (!pPopup)
		return;
	pPopup->m_bMinimized = bState;
	StandInCalls().RecordNumbers(POPUP_SERVICE, "SetMinimized", "panel %d %d", panel, bState ? 1 : 0);
}

bool CSurfacePopups::IsMinimized(HPanel panel) const
{
	const SurfacePopup_t *pPopup = Find(panel);
	return pPopup && pPopup->m_bMinimized;
}

void CSurfacePopups::Flash(HPanel panel, bool bState)
{
	SurfacePopup_t *pPopup = FindPopup(panel);
	if (!pPopup)
		return;
	pPopup->m_bFlashing = bState;
	StandInCalls().RecordNumbers(POPUP_SERVICE, "FlashWindow", "panel %d %d", panel, bState ? 1 : 0);
}

void CSurfacePopups::ForgetGone()
{
	// A null client marks a panel as gone; the remaining popups keep their order.
	std::erase_if(m_Popups, [](const SurfacePopup_t &popup) { return !GuiPanels().Client(popup.m_hPanel); });
}
