/*
 * Turns a left press on a panel that paints nothing into a message for its parent, which the
 * constructor makes the action-signal target. The message carries the index last given to
 * SetTextIndex, or 0.
 */
#include "qgui2/controls/clickpanel.h"

#include "interfaces/qguicursors.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace qgui
{
ClickPanel::ClickPanel(Panel *pParent) : Panel(pParent, "ClickPanel")
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("ClickPanel", "Panel");
		RegisterPanelAnimationMap("ClickPanel", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	SetCursor(CURSOR_HAND);
	SetPaintBackgroundEnabled(false);
	SetPaintBorderEnabled(false);
	SetPaintEnabled(false);
	AddActionSignalTarget(pParent);
}

PanelMessageMap *ClickPanel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ClickPanel");
	return s_pMap;
}

PanelAnimationMap *ClickPanel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ClickPanel");
	return s_pMap;
}

void ClickPanel::OnMousePressed(MouseCode_t code)
{
	// Presses of other buttons end here; they are not handed to the base class.
	if (code == MOUSE_LEFT)
		PostActionSignal(new KeyValues("ClickPanel", "index", m_nTextIndex));
}
} // namespace qgui
