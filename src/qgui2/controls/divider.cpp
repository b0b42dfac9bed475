/*
 * Builds a separator out of a panel 128 by 2 units in size and a border from the scheme, so it
 * needs no paint code of its own.
 */
#include "qgui2/controls/divider.h"

#include "interfaces/iqguischeme.h"

namespace qgui
{
Divider::Divider(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	// The static initialiser runs once, for the first Divider built, so later ones skip the
	// registration.
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("Divider", "Panel");
		RegisterPanelAnimationMap("Divider", "Panel");
		return true;
	}();
	(void)s_bRegistered;
	SetSize(128, 2);
}

Divider::~Divider() = default;

PanelMessageMap *Divider::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("Divider");
	return s_pMap;
}

PanelAnimationMap *Divider::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("Divider");
	return s_pMap;
}

void Divider::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	SetBorder(pScheme->GetBorder("ButtonDepressedBorder"));
	Panel::ApplySchemeSettings(pScheme);
}
} // namespace qgui
