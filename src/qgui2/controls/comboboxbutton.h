// qgui::ComboBoxButton: the arrow button at the right end of a combo box. It
// clicks on the press, draws its arrow in the "Marlett" font without a border,
// shows its own background colour while disabled, and leaves disarming to the
// combo box, which it tells when the cursor leaves it.
#pragma once

#include "qgui2/controls/button.h"

namespace qgui
{
class ComboBoxButton : public Button
{
public:
	ComboBoxButton(Panel *pParent, const char *pszName, const char *pszText);
	~ComboBoxButton() override;

	using Button::GetBorder;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnCursorExited() override;
	Color GetButtonBgColor() override;
	IQGuiBorder *GetBorder(bool bDepressed, bool bArmed, bool bSelected, bool bKeyFocus) override;

private:
	Color m_DisabledBgColor;
};
} // namespace qgui
