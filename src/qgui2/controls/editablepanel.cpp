#include "qgui2/controls/editablepanel.h"

namespace qgui
{
EditablePanel::EditablePanel(Panel *pParent, const char *pszName) : Panel(pszName)
{
	SetParent(pParent ? pParent->GetPanelHandle() : 0);
}
} // namespace qgui
