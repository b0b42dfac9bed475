// "hud_testelement NAME": makes one of the HUD elements no factory creates, by
// element name, for a developer to look at. The element joins the HUD
// manager, is started as the manager starts its own elements, and its panel
// is laid out from its section of "scripts/HudLayout.res". A made element
// also receives its user messages, from the first make on.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/chat/basehudchat.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudcredits.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudmenu.h"
#include "cl_dll/hud/hudmessage.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtrain.h"
#include "game_shared/usermessages.h"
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

// The element names the readers find their element by.
constexpr char HUD_TEST_MESSAGE[] = "CHudMessage";
constexpr char HUD_TEST_MENU[] = "CHudMenu";
constexpr char HUD_TEST_CAPTION[] = "CHudCloseCaption";
constexpr char HUD_TEST_HISTORY[] = "CHudHistoryResource";
constexpr char HUD_TEST_TRAIN[] = "CHudTrain";
constexpr char HUD_TEST_CHAT[] = "CHudChat";
constexpr char HUD_TEST_CREDITS[] = "CHudCredits";

// A message hook handing the message to the made element of that name; with no such element it does nothing.
template <class Element, const char *pszElementName, void (Element::*Read)(CBitReader &)>
void ReadIntoMadeElement(CBitReader &msg)
{
	if (Element *pElement = FindOptionalHudElement<Element>(pszElementName))
		(pElement->*Read)(msg);
}

// The messages a made element reads. Play hooks none of them, as no factory makes these elements: this is the
// developer tool's doing, so that an element made to be looked at shows what the server sends it. Elements whose
// Init hooks their own messages have no entry.
struct HudTestElementReader_t
{
	const char *m_pszElementName;
	const char *m_pszMessageName;
	UserMessageHook_t m_pfnRead;
};
const HudTestElementReader_t HUD_TEST_ELEMENT_READERS[] = {
	{HUD_TEST_MESSAGE, "HudText", &ReadIntoMadeElement<CHudMessage, HUD_TEST_MESSAGE, &CHudMessage::MsgFunc_HudText>},
	{HUD_TEST_MESSAGE, "HudMsg", &ReadIntoMadeElement<CHudMessage, HUD_TEST_MESSAGE, &CHudMessage::MsgFunc_HudMsg>},
	{HUD_TEST_MESSAGE, "GameTitle",
	 &ReadIntoMadeElement<CHudMessage, HUD_TEST_MESSAGE, &CHudMessage::MsgFunc_GameTitle>},
	{HUD_TEST_MENU, "ShowMenu", &ReadIntoMadeElement<CHudMenu, HUD_TEST_MENU, &CHudMenu::MsgFunc_ShowMenu>},
	{HUD_TEST_CAPTION, "CloseCaption",
	 &ReadIntoMadeElement<CHudCloseCaption, HUD_TEST_CAPTION, &CHudCloseCaption::MsgFunc_CloseCaption>},
	{HUD_TEST_HISTORY, "AmmoDenied",
	 &ReadIntoMadeElement<CHudHistoryResource, HUD_TEST_HISTORY, &CHudHistoryResource::MsgFunc_AmmoDenied>},
	{HUD_TEST_TRAIN, "Train", &ReadIntoMadeElement<CHudTrain, HUD_TEST_TRAIN, &CHudTrain::MsgFunc_Train>},
	{HUD_TEST_CHAT, "SayText", &ReadIntoMadeElement<CBaseHudChat, HUD_TEST_CHAT, &CBaseHudChat::MsgFunc_SayText>},
	{HUD_TEST_CREDITS, "CreditsMsg",
	 &ReadIntoMadeElement<CHudCredits, HUD_TEST_CREDITS, &CHudCredits::MsgFunc_CreditsMsg>},
};

// Hooks the readers of the element of that name. A hook given again is kept once, and a hook stays for the
// library's life: it finds the element by name when a message comes, so it reaches the one made last.
void HookHudTestElementReaders(const char *pszElementName)
{
	for (const HudTestElementReader_t &reader : HUD_TEST_ELEMENT_READERS)
	{
		if (Q_stricmp(reader.m_pszElementName, pszElementName) == 0)
			UserMessages().HookMessage(reader.m_pszMessageName, reader.m_pfnRead);
	}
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
	if (gHUD.FindElement(pMaker->GetElementName(), false))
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
	HookHudTestElementReaders(pElement->GetName());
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
