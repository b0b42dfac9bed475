// CSurfacePopups: the UI surface's popups, the panels that are windows of
// their own over the root panel, back to front, with their window states:
// title, minimised, flashing, taskbar icon, disabled. Titles, minimising and
// flashing are also recorded among the stand-in calls ("standin_log"), as
// there is no window system to show them.
#pragma once

#include "interfaces/qguihandles.h"

#include <string>
#include <vector>

class CSurfacePopups
{
public:
	struct SurfacePopup_t
	{
		HPanel m_hPanel = 0;
		std::wstring m_Title;
		bool m_bMinimized = false;
		bool m_bFlashing = false;
		bool m_bTaskbarIcon = false;
		bool m_bDisabled = false;
	};

	// Adds the panel in front of the others (once; a second call updates its states).
	void Make(HPanel panel, bool bMinimised, bool bShowTaskbarIcon, bool bDisabled);
	// Moves a popup in front of, or behind, the others; nothing for another panel.
	void BringToFront(HPanel panel);
	void MoveToBack(HPanel panel);
	void SetTitle(HPanel panel, const wchar_t *pszTitle);
	void SetMinimized(HPanel panel, bool bState);
	bool IsMinimized(HPanel panel) const;
	void Flash(HPanel panel, bool bState);
	// Drops popups whose panels the panel service no longer knows.
	void ForgetGone();
	// Back to front.
	const std::vector<SurfacePopup_t> &Popups() const { return m_Popups; }
	const SurfacePopup_t *Find(HPanel panel) const;

private:
	SurfacePopup_t *FindPopup(HPanel panel);

	std::vector<SurfacePopup_t> m_Popups;
};
