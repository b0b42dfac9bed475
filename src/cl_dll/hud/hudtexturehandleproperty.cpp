/*
 * Moves a panel's texture pointer to and from script text by way of the record's name; only the
 * pointer in the panel changes, and the record itself is neither copied nor freed here.
 */
#include "cl_dll/hud/hudtexturehandleproperty.h"

#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace
{
CHudTexture *&HudTextureVariable(qgui::Panel *pPanel, qgui::PanelAnimationMapEntry *pEntry)
{
	// The accessor's result is cast unchecked, so the entry must describe a CHudTexture * variable
	// of this very panel. Returning a reference lets one helper serve reading and setting.
	return *static_cast<CHudTexture **>(pEntry->m_pfnAccess(pPanel));
}

CHudTexture *HudTextureNamed(const char *pszName)
{
	return pszName && *pszName ? gHUD.GetIcon(pszName) : nullptr;
}
} // namespace

void CHudTextureHandleProperty::GetData(qgui::Panel *pPanel, KeyValues *pKeyValues,
										qgui::PanelAnimationMapEntry *pEntry)
{
	const CHudTexture *pTexture = HudTextureVariable(pPanel, pEntry);
	pKeyValues->SetString(pEntry->m_pszScriptName, pTexture ? pTexture->GetName() : "");
}

void CHudTextureHandleProperty::SetData(qgui::Panel *pPanel, KeyValues *pKeyValues,
										qgui::PanelAnimationMapEntry *pEntry)
{
	HudTextureVariable(pPanel, pEntry) = HudTextureNamed(pKeyValues->GetString(pEntry->m_pszScriptName, ""));
}

void CHudTextureHandleProperty::InitFromDefault(qgui::Panel *pPanel, qgui::PanelAnimationMapEntry *pEntry)
{
	HudTextureVariable(pPanel, pEntry) = HudTextureNamed(pEntry->m_pszDefault);
}
