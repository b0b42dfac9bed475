// qgui::ScrollBarButton: an arrow button of a scroll bar. Its arrow is one
// character of the "Marlett" font; it stays pressed while held, without ever
// clicking, and hands each mouse-focus tick to the scroll bar, which repeats
// the scroll while it is held.
#pragma once

#include "qgui2/controls/button.h"

namespace qgui
{
class ScrollBarButton : public Button
{
public:
	ScrollBarButton(Panel *pParent, const char *pszName, const char *pszText);

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void OnMouseFocusTicked() override;

private:
	// Enabled, clicks on for that mouse button, and the mouse captured while held.
	bool TakesMouseButton(MouseCode_t code);
};
} // namespace qgui
