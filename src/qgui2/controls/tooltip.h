// qgui::Tooltip: the hint text of one panel, shown beside the mouse pointer once
// the pointer has rested on the panel for a delay. All tooltips share one
// window, a read-only multi-line text entry named "tooltip", made by the first
// tooltip and deleted with the last; each tooltip keeps only its text, delay
// and format, and showing it puts the text into the window, sizes the window
// to a box about twice as wide as tall and places it within the screen.
#pragma once

#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/safepanelref.h"

class IQGuiScheme;

namespace qgui
{
class Panel;
class TextEntry;

class Tooltip final
{
public:
	// Milliseconds from ResetDelay to showing, unless set otherwise.
	static constexpr int DEFAULT_DELAY_MS = 500;

	Tooltip(Panel *pParent, const char *pszText = nullptr);
	Tooltip(const Tooltip &) = delete;
	Tooltip &operator=(const Tooltip &) = delete;
	~Tooltip();

	// The shared window's font becomes the scheme's "DefaultSmall".
	virtual void ApplySchemeSettings(IQGuiScheme *pScheme);

	// Null counts as empty.
	void SetText(const char *pszText);
	const char *GetText();
	// The window may appear once the delay has passed from now.
	void ResetDelay();
	void SetTooltipDelay(int nDelayMs);
	int GetTooltipDelay();
	void SetTooltipFormatToSingleLine();
	void SetTooltipFormatToMultiLine();
	// Puts the text into the shared window, below that panel, and shows it when the time has come.
	void ShowTooltip(Panel *pCurrentPanel);
	// Called by the owner every frame: shows, sizes and places the window once shown and due.
	void PerformShowTooltip();
	void HideTooltip();

private:
	void SizeTextWindow(TextEntry *pWindow);

	CUtlVector<char> m_Text;
	int m_nShowTime = 0;
	int m_nDelay = DEFAULT_DELAY_MS;
	bool m_bPending = false;
	bool m_bSingleLine = false;

	// The window of every tooltip; read through a persistent reference so that
	// a window deleted behind the tooltips' back reads as none.
	static SafePanelRef s_SharedWindow;
	static int s_nTooltipCount;
};
} // namespace qgui
