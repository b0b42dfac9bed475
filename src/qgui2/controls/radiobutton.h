// qgui::RadioButton: a toggle button with a round mark, one of a group of
// which exactly one is selected. A group is the radio buttons of one parent
// sharing a group number (the tab position the resource file gives them);
// selecting one tells its siblings with "RadioButtonChecked", and only the
// selected one keeps the group's tab position, so Tab reaches the group once.
// Within the group the arrow keys move the selection by sub-tab position,
// wrapping at either end.
#pragma once

#include "qgui2/controls/togglebutton.h"

namespace qgui
{
class RadioImage;

class RadioButton : public ToggleButton
{
public:
	RadioButton(Panel *pParent, const char *pszName, const char *pszText);
	~RadioButton() override;

	RadioButton(const RadioButton &) = delete;
	RadioButton &operator=(const RadioButton &) = delete;

	using Panel::GetBorder;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// "SubTabPosition"; the tab position becomes the radio group.
	void ApplySettings(KeyValues *pInResourceData) override;
	// "SubTabPosition" and, as "TabPosition", the radio group.
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void Paint() override;
	void PerformLayout() override;
	// A disabled button cannot be selected.
	void SetSelected(bool bState) override;
	// A click only ever selects.
	void DoClick() override;
	IQGuiBorder *GetBorder(bool bDepressed, bool bArmed, bool bSelected, bool bKeyFocus) override;

	// Added after the ToggleButton's operations, in this order.
	virtual int GetSubTabPosition();
	virtual void SetSubTabPosition(int position);
	virtual int GetRadioGroup();
	// Another button of the group of that number was selected.
	virtual void OnRadioButtonChecked(int tabPosition);

private:
	// The sibling of the group one step (direction -1 or +1) away by sub-tab
	// position, wrapping around; it is given the focus. Null without a parent.
	RadioButton *FindBestRadioButton(int direction);

	RadioImage *m_pRadioImage = nullptr;
	int m_nRadioGroup = 0;
	Color m_SelectedTextColor;
	int m_nSubTabPosition = 0;
};
} // namespace qgui
