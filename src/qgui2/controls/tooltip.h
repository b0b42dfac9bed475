// qgui::Tooltip: the help text of one panel, kept with its owner. This first
// form keeps the owner and the text only; showing, hiding, the display delay
// and the layout change nothing on screen yet, until the tooltip control that
// draws the text comes.
#pragma once

#include <string>

namespace qgui
{
class Panel;

class Tooltip
{
public:
	explicit Tooltip(Panel *pOwner, const char *pszText = nullptr);

	void SetText(const char *pszText);
	// "" when no text was set.
	const char *GetText();
	void ShowTooltip(Panel *pCurrentPanel);
	void HideTooltip();
	void ResetDelay();
	void PerformLayout();
	Panel *GetOwner() const { return m_pOwner; }

private:
	Panel *m_pOwner = nullptr;
	std::string m_strText;
};
} // namespace qgui
