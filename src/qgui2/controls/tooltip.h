// qgui::Tooltip: the hint text of one panel, shown beside the mouse pointer once
// the pointer has rested on the panel for a delay. All tooltips share one
// window, a read-only multi-line text entry named "tooltip", made by the first
// tooltip and deleted with the last; each tooltip keeps only its text, delay
// and format, and showing it puts the text into the window, sizes the window
// to a box about twice as wide as tall and places it within the screen.
#pragma once

#include "interfaces/surfacefont.h"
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
	// Called by the owner every frame: shows, sizes and places the window once
	// shown and due. The window is sized again only when its text, format,
	// font or the screen width changed since it was last sized.
	void PerformShowTooltip();
	void HideTooltip();

private:
	// nMaxWide: the widest the window grows to reach its shape (the screen width).
	void SizeTextWindow(TextEntry *pWindow, int nMaxWide);

	CUtlVector<char> m_Text;
	int m_nShowTime = 0;
	int m_nDelay = DEFAULT_DELAY_MS;
	bool m_bPending = false;
	bool m_bSingleLine = false;

	// The window of every tooltip; read through a persistent reference so that
	// a window deleted behind the tooltips' back reads as none.
	static SafePanelRef s_SharedWindow;
	static int s_nTooltipCount;
	// What the shared window was last sized for: the tooltip whose text and
	// format it holds (null once anything changed them), the font and the
	// screen width then.
	static const Tooltip *s_pSizedFor;
	static HFont s_hSizedFont;
	static int s_nSizedScreenWide;
	// The font ApplySchemeSettings last gave the shared window.
	static HFont s_hWindowFont;
};
} // namespace qgui
