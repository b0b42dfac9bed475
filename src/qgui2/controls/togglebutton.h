// qgui::ToggleButton: a push button that stays pressed when clicked and comes
// up again at the next click, telling its action-signal targets the new state
// with "ButtonToggled". It clicks on the press and is never a default button.
#pragma once

#include "qgui2/controls/button.h"

namespace qgui
{
class ToggleButton : public Button
{
public:
	ToggleButton(Panel *pParent, const char *pszName, const char *pszText);

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	// Enter does not toggle; other keys are the button's.
	void OnKeyCodePressed(KeyCode_t code) override;
	void DoClick() override;
	bool CanBeDefaultButton() override;
	// The selected text colour while selected.
	Color GetButtonFgColor() override;

private:
	Color m_SelectedTextColor;
};
} // namespace qgui
