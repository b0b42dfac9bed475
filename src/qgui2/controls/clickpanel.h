// qgui::ClickPanel: an invisible child of a rich text laid over one piece of
// its clickable text. It shows the hand cursor and, on a left press, tells the
// rich text which clickable text it covers with "ClickPanel" and the integer
// "index" of that text's first character.
#pragma once

#include "qgui2/controls/panel.h"

namespace qgui
{
class ClickPanel : public Panel
{
public:
	explicit ClickPanel(Panel *pParent);

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnMousePressed(MouseCode_t code) override;

	void SetTextIndex(int index) { m_nTextIndex = index; }
	int GetTextIndex() const { return m_nTextIndex; }

private:
	int m_nTextIndex = 0;
};
} // namespace qgui
