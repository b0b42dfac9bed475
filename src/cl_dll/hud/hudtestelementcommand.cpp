// "hud_testelement NAME": makes one of the HUD elements no factory creates, by
// element name, for a developer to look at. The element joins the HUD
// manager, is started as the manager starts its own elements, and its panel
// is laid out from its section of "scripts/HudLayout.res".
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panel.h"
#include "qstdlib/strtools.h"

#include <string>

namespace hudtestelementcommand
{
constexpr const char *HUD_TEST_LAYOUT_SCRIPT = "scripts/HudLayout.res";

// The names the command knows, in the makers' list order, separated by blanks.
std::string KnownHudTestElementNames()
{
	std::string names;
	for (const CHudTestElementMaker *pMaker = CHudTestElementMaker::First(); pMaker; pMaker = pMaker->Next())
	{
		if (!names.empty())
			names += ' ';
		names += pMaker->GetElementName();
	}
	return names.empty() ? "(none)" : names;
}

// The HUD's element of that name, without the manager's warning when there is none.
CHudElement *FindMadeHudElement(const char *pszElementName)
{
	for (CHudElement *pElement : gHUD.Elements())
	{
		if (Q_stricmp(pElement->GetName(), pszElementName) == 0)
			return pElement;
	}
	return nullptr;
}

// Applies the layout's section of the panel's name to the panel, as the
// viewport does for its children when it loads the layout.
void LayOutHudTestElement(CHudElement &element, qgui::Panel &panel)
{
	KeyValues *pLayout = new KeyValues("layout");
	if (!g_pFileSystem || !pLayout->LoadFromFile(g_pFileSystem, HUD_TEST_LAYOUT_SCRIPT))
	{
		Msg("hud_testelement: cannot read %s; '%s' keeps its own place\n", HUD_TEST_LAYOUT_SCRIPT, element.GetName());
		pLayout->Destroy();
		return;
	}
	KeyValues *pSection = pLayout->GetFirstBlock();
	while (pSection && Q_stricmp(pSection->GetName(), panel.GetName()) != 0)
		pSection = pSection->GetNextBlock();
	if (pSection)
	{
		// The start-up lays the element panels out while the viewport is still
		// proportional (before the client mode hangs it below the engine's root
		// panel, which is not): the section's units scale by the screen in the
		// same way here, and the panel keeps its own setting afterwards, as the
		// panels of the start-up keep theirs.
		const bool bWasProportional = panel.IsProportional();
		panel.SetProportional(true);
		panel.ApplySettings(pSection);
		panel.SetProportional(bWasProportional);
		panel.InvalidateLayout();
	}
	else
	{
		Msg("Hud element '%s' doesn't have an entry '%s' in %s\n", element.GetName(), panel.GetName(),
			HUD_TEST_LAYOUT_SCRIPT);
	}
	pLayout->Destroy();
}

void MakeHudTestElement()
{
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() != 2)
	{
		Msg("Usage:\n   hud_testelement <element name>\nElements: %s\n", KnownHudTestElementNames().c_str());
		return;
	}
	const char *pszName = g_pEngineClient->Cmd_Argv(1);
	const CHudTestElementMaker *pMaker = CHudTestElementMaker::Find(pszName);
	if (!pMaker)
	{
		Msg("hud_testelement: no element is named '%s'; nothing made. Elements: %s\n", pszName,
			KnownHudTestElementNames().c_str());
		return;
	}
	if (FindMadeHudElement(pMaker->GetElementName()))
	{
		Msg("hud_testelement: '%s' exists already; a second one is not made\n", pMaker->GetElementName());
		return;
	}
	CHudElement *pElement = pMaker->Make();
	if (!pElement)
		return;
	// Started as the manager starts the elements it creates: start-up, video
	// start and the reset that follows it; in a running level also the level
	// start the element missed, which loads what it draws with.
	gHUD.AddHudElement(pElement);
	pElement->Init();
	pElement->VidInit();
	pElement->Reset();
	if (g_pEngineClient->IsInGame())
		pElement->LevelInit();
	auto *pPanel = dynamic_cast<qgui::Panel *>(pElement);
	if (pPanel)
		LayOutHudTestElement(*pElement, *pPanel);
	Msg("hud_testelement: made '%s'%s%s%s\n", pElement->GetName(), pPanel ? " (panel '" : "",
		pPanel ? pPanel->GetName() : "", pPanel ? "')" : "");
}

ConCommand hud_testelement("hud_testelement", &MakeHudTestElement,
						   "Makes a HUD element that nothing creates in play, by element name, and lays out its panel.",
						   FCVAR_CHEAT);
} // namespace hudtestelementcommand
