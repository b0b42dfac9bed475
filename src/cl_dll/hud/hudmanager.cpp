#include "cl_dll/hud/hudmanager.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudelementfactory.h"
#include "cl_dll/hud/hudmanagerconsole.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/usermessages.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panel.h"
#include "qstdlib/strtools.h"

#include <algorithm>

CHudManager gHUD;
HFont g_hHudMessageFont = 0;

namespace hudmanagerrules
{
// A hide word with this bit hides every element.
constexpr int HIDEHUD_ALL = 0x4;
// An element whose mask has this bit also hides while the local player is dead.
constexpr int HIDEHUD_HEALTH = 0x10;

// "ResetHUD" carries nothing: the server asks for a fresh HUD after a spawn.
void MsgFunc_ResetHUD(CBitReader &)
{
	gHUD.ResetHud();
}

qgui::AnimationController *ViewportAnimationController()
{
	return g_pClientMode ? g_pClientMode->GetViewportAnimationController() : nullptr;
}

// Reports the elements "scripts/HudLayout.res" does not place; the viewport does the placing itself.
void CheckHudLayout(const std::vector<CHudElement *> &elements)
{
	KeyValues *pLayout = new KeyValues("layout");
	if (!g_pFileSystem || !pLayout->LoadFromFile(g_pFileSystem, "scripts/HudLayout.res"))
	{
		pLayout->Destroy();
		return;
	}
	for (CHudElement *pElement : elements)
	{
		auto *pPanel = dynamic_cast<qgui::Panel *>(pElement);
		if (!pPanel)
		{
			Msg("Non-qgui hud element %s\n", pElement->GetName());
			continue;
		}
		if (!pLayout->FindKey(pPanel->GetName()))
			Msg("Hud element '%s' doesn't have an entry '%s' in scripts/HudLayout.res\n", pElement->GetName(),
				pPanel->GetName());
		if (!pPanel->GetParentHandle())
			DevMsg("Hud element '%s'/'%s' doesn't have a parent\n", pElement->GetName(), pPanel->GetName());
	}
	pLayout->Destroy();
}
} // namespace hudmanagerrules

CHudManager::CHudManager() = default;

// A client that never shut down leaves its elements to the manager.
CHudManager::~CHudManager()
{
	Shutdown();
}

void CHudManager::Init()
{
	// The user messages keep a hook given again once, so a second start-up adds no second reset.
	UserMessages().HookMessage("ResetHUD", &hudmanagerrules::MsgFunc_ResetHUD);
	if (IQGuiSchemeManager *pSchemes = qgui::scheme())
	{
		if (IQGuiScheme *pScheme = pSchemes->GetIScheme(pSchemes->GetScheme("ClientScheme")))
			g_hHudMessageFont = pScheme->GetFont("CenterPrintText", true);
	}
	CreateAllHudElements();
	for (size_t i = 0; i < m_Elements.size(); ++i)
		m_Elements[i]->Init();
	m_bTexturesLoaded = false;
	hudmanagerrules::CheckHudLayout(m_Elements);
	LoadTextures();
}

void CHudManager::Shutdown()
{
	// Last first, each through its own destructor; taken out of the list before, so it has nothing to remove.
	while (!m_Elements.empty())
	{
		CHudElement *pElement = m_Elements.back();
		m_Elements.pop_back();
		pElement->SetRegistered(false);
		delete pElement;
	}
	m_bTexturesLoaded = false;
}

void CHudManager::VidInit()
{
	for (size_t i = 0; i < m_Elements.size(); ++i)
		m_Elements[i]->VidInit();
	ResetHud();
}

void CHudManager::LevelInit()
{
	for (size_t i = 0; i < m_Elements.size(); ++i)
		m_Elements[i]->LevelInit();
}

void CHudManager::LevelShutdown()
{
	for (size_t i = 0; i < m_Elements.size(); ++i)
		m_Elements[i]->LevelShutdown();
}

void CHudManager::ResetHud()
{
	qgui::AnimationController *pController = hudmanagerrules::ViewportAnimationController();
	if (pController)
		pController->CancelAllAnimations();
	for (size_t i = 0; i < m_Elements.size(); ++i)
		m_Elements[i]->Reset();
	if (pController)
		pController->RunAllAnimationsToCompletion();
	m_flMouseSensitivity = 0.0f;
	m_flMouseSensitivityFactor = 0.0f;
}

void CHudManager::UpdateHud(bool)
{
	// The two HUD buttons last one user command.
	m_iKeyBits &= ~(BUTTON_HUD1 | BUTTON_HUD2);
	if (g_pClientMode)
		g_pClientMode->UpdateHudVisibility();
}

void CHudManager::ProcessInput(bool bActive)
{
	if (!bActive)
		return;
	if (g_pInput)
		m_iKeyBits = g_pInput->GetButtonBits(false);
	for (size_t i = 0; i < m_Elements.size(); ++i)
	{
		CHudElement *pElement = m_Elements[i];
		const bool bVisible = pElement->ShouldDraw();
		pElement->SetActive(bVisible);
		if (auto *pPanel = dynamic_cast<qgui::Panel *>(pElement))
			pPanel->SetVisible(bVisible);
		if (bVisible)
			pElement->ProcessInput();
	}
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (auto *pWeapon = dynamic_cast<C_BaseCombatWeapon *>(pPlayer ? pPlayer->GetActiveWeapon() : nullptr))
		pWeapon->HudFrameHook();
}

CHudElement *CHudManager::FindElement(const char *pszName, bool bWarnIfMissing) const
{
	const char *pszWanted = pszName ? pszName : "";
	for (CHudElement *pElement : m_Elements)
	{
		const char *pszElementName = pElement->GetName();
		if (pszElementName && Q_stricmp(pszElementName, pszWanted) == 0)
			return pElement;
	}
	if (bWarnIfMissing)
		DevWarning("Could not find Hud Element: %s\n", pszWanted);
	return nullptr;
}

void CHudManager::AddHudElement(CHudElement *pElement)
{
	if (!pElement || std::find(m_Elements.begin(), m_Elements.end(), pElement) != m_Elements.end())
		return;
	m_Elements.push_back(pElement);
	pElement->SetRegistered(true);
}

void CHudManager::RemoveHudElement(CHudElement *pElement)
{
	const auto found = std::find(m_Elements.begin(), m_Elements.end(), pElement);
	if (found == m_Elements.end())
		return;
	m_Elements.erase(found);
	pElement->SetRegistered(false);
}

bool CHudManager::IsHidden(int iHudFlags) const
{
	if (!g_pEngineClient || !g_pEngineClient->IsInGame())
		return true;
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return true;
	if (pPlayer->GetFlags() & PLAYER_FL_FROZEN)
		return true;
	// The console's word replaces the player's whole, so a test can show exactly the bits it wants.
	const int iHideHud = hidehud.GetInt() ? hidehud.GetInt() : pPlayer->m_Local.m_iHideHUD;
	if (iHideHud & hudmanagerrules::HIDEHUD_ALL)
		return true;
	if ((iHudFlags & hudmanagerrules::HIDEHUD_HEALTH) && pPlayer->GetHealth() <= 0)
		return true;
	return (iHudFlags & iHideHud) != 0;
}

void CHudManager::InitColors(IQGuiScheme *pScheme)
{
	const Color normal(255, 208, 64, 255);
	const Color caution(255, 48, 0, 255);
	const Color yellowish(255, 160, 0, 255);
	m_clrNormal = pScheme ? pScheme->GetColor("Normal", normal) : normal;
	m_clrCaution = pScheme ? pScheme->GetColor("Caution", caution) : caution;
	m_clrYellowish = pScheme ? pScheme->GetColor("Yellowish", yellowish) : yellowish;
}
