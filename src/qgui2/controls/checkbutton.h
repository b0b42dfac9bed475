// qgui::CheckButton: a toggle button with a check box in front of its text.
// Every accepted change of its state is told to its action-signal targets as
// "CheckButtonChecked"; made not checkable, it keeps its state and greys its
// box.
#pragma once

#include "qgui2/controls/togglebutton.h"

namespace qgui
{
class CheckImage;

class CheckButton : public ToggleButton
{
public:
	CheckButton(Panel *pParent, const char *pszName, const char *pszText);
	~CheckButton() override;

	CheckButton(const CheckButton &) = delete;
	CheckButton &operator=(const CheckButton &) = delete;

	using Panel::GetBorder;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// Nothing changes while not checkable.
	void SetSelected(bool bState) override;
	Color GetButtonFgColor() override;
	// The box is the whole frame: no border.
	IQGuiBorder *GetBorder(bool bDepressed, bool bArmed, bool bSelected, bool bKeyFocus) override;

	// Added after the ToggleButton's operations, in this order.
	virtual void SetCheckButtonCheckable(bool bState);
	virtual void OnCheckButtonChecked(Panel *pPanel);

	bool IsCheckButtonCheckable() const { return m_bCheckable; }
	CheckImage *GetCheckImage() const { return m_pCheckImage; }

private:
	CheckImage *m_pCheckImage = nullptr;
	bool m_bCheckable = true;
	Color m_SelectedTextColor;
};
} // namespace qgui
