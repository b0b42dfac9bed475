#include "cl_dll/hud/hudweaponselection.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudmenu.h"
#include "cl_dll/hud/weaponhudresource.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/usercmdcoding.h"
#include "qstdlib/strtools.h"

#include <climits>

namespace hudweaponselection
{
// The HUD hide bits the selection hides for.
constexpr int SELECTION_HIDDEN_BITS = 1073;
// The gap the pick-up history is told of at video start.
constexpr int SELECTION_HISTORY_GAP = 21;
// Weapons sit at positions 0 .. 20 of their bucket; later buckets than 5 have none to walk.
constexpr int MAX_BUCKET_POSITION = 20;
constexpr int MAX_ACTIVE_BUCKET = 6;

CBaseHudWeaponSelection *s_pWeaponSelection = nullptr;

float ClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

void RunClientCommand(const char *pszCommand)
{
	if (g_pEngineClient)
		g_pEngineClient->ClientCmd(pszCommand);
}

// A sound-script entry heard by the local player alone, from the player.
void PlayLocalPlayerSound(C_BasePlayer *pPlayer, const char *pszEntry)
{
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, pPlayer->entindex(), pszEntry);
}

// The held weapon of the bucket with the lowest position up to 20 among those the test accepts; a later weapon
// slot wins a tie.
template <class Accept> C_BaseCombatWeapon *LowestInBucket(int iSlot, int iFromPos, Accept accept)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return nullptr;
	C_BaseCombatWeapon *pBest = nullptr;
	int iBestPos = MAX_BUCKET_POSITION;
	for (int i = 0; i < MAX_COMBAT_WEAPONS; ++i)
	{
		C_BaseCombatWeapon *pWeapon = ToBaseCombatWeapon(pPlayer->GetWeapon(i));
		if (!pWeapon || pWeapon->GetSlot() != iSlot || !accept(pWeapon))
			continue;
		const int iPos = pWeapon->GetPosition();
		if (iPos >= iFromPos && iPos <= iBestPos)
		{
			iBestPos = iPos;
			pBest = pWeapon;
		}
	}
	return pBest;
}
} // namespace hudweaponselection

CBaseHudWeaponSelection *GetHudWeaponSelection()
{
	return hudweaponselection::s_pWeaponSelection;
}

CBaseHudWeaponSelection::CBaseHudWeaponSelection(const char *pszElementName) : CHudElement(pszElementName)
{
	hudweaponselection::s_pWeaponSelection = this;
	SetHiddenBits(hudweaponselection::SELECTION_HIDDEN_BITS);
}

CBaseHudWeaponSelection::~CBaseHudWeaponSelection()
{
	// The global names only a living selection.
	if (hudweaponselection::s_pWeaponSelection == this)
		hudweaponselection::s_pWeaponSelection = nullptr;
}

void CBaseHudWeaponSelection::TouchSelection()
{
	m_flSelectionTime = hudweaponselection::ClientTime();
}

void CBaseHudWeaponSelection::Init()
{
	Reset();
	g_WeaponHudResource.Init();
	TouchSelection();
}

void CBaseHudWeaponSelection::VidInit()
{
	g_WeaponHudResource.LoadAllWeaponSprites();
	if (auto *pHistory = FindHudElement<CHudHistoryResource>("CHudHistoryResource"))
		pHistory->SetHistoryGap(hudweaponselection::SELECTION_HISTORY_GAP);
	Reset();
}

void CBaseHudWeaponSelection::Reset()
{
	g_WeaponHudResource.Reset();
	m_bSelectionVisible = false;
	TouchSelection();
}

void CBaseHudWeaponSelection::ProcessInput()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	if (pPlayer->m_hActiveScreen.Get())
	{
		// The attack button works the in-world screen: it does not reach the weapon and ends any selection.
		if (gHUD.m_iKeyBits & BUTTON_ATTACK)
		{
			gHUD.m_iKeyBits &= ~BUTTON_ATTACK;
			if (g_pInput)
				g_pInput->ClearInputButton(BUTTON_ATTACK);
			hudweaponselection::RunClientCommand("cancelselect\n");
		}
		return;
	}
	if ((gHUD.m_iKeyBits & (BUTTON_ATTACK | BUTTON_ATTACK2)) && IsInSelectionMode())
	{
		// While the selection shows, either attack button chooses and neither fires.
		gHUD.m_iKeyBits &= ~(BUTTON_ATTACK | BUTTON_ATTACK2);
		if (g_pInput)
			g_pInput->ClearInputButton(BUTTON_ATTACK | BUTTON_ATTACK2);
		SelectWeapon();
	}
}

bool CBaseHudWeaponSelection::ShouldDraw()
{
	if (IsHudMenuPreventingWeaponSelection())
	{
		HideSelection();
		return false;
	}
	return CHudElement::ShouldDraw();
}

void CBaseHudWeaponSelection::CancelWeaponSelection()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	if (ShouldDraw())
	{
		HideSelection();
		m_hSelectedWeapon = nullptr;
		hudweaponselection::PlayLocalPlayerSound(pPlayer, "Player.WeaponSelectionClose");
		return;
	}
	// Nothing to close: the key falls through to the game menu.
	hudweaponselection::RunClientCommand("escape");
}

void CBaseHudWeaponSelection::SwitchToLastWeapon()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (pPlayer && g_pInput)
		g_pInput->MakeWeaponSelection(ToBaseCombatWeapon(pPlayer->m_hLastWeapon.Get()));
}

C_BaseCombatWeapon *CBaseHudWeaponSelection::GetFirstPos(int iSlot)
{
	// Any position counts, negative ones too: the first is the lowest not above 20.
	return hudweaponselection::LowestInBucket(iSlot, INT_MIN, [](C_BaseCombatWeapon *pWeapon) {
		return pWeapon->VisibleInWeaponSelection();
	});
}

C_BaseCombatWeapon *CBaseHudWeaponSelection::GetNextActivePos(int iSlot, int iSlotPos)
{
	if (iSlotPos >= hudweaponselection::MAX_BUCKET_POSITION || iSlot >= hudweaponselection::MAX_ACTIVE_BUCKET)
		return nullptr;
	return hudweaponselection::LowestInBucket(iSlot, iSlotPos,
											  [](C_BaseCombatWeapon *pWeapon) { return pWeapon->CanBeSelected(); });
}

void CBaseHudWeaponSelection::SetWeaponSelected()
{
	if (g_pInput)
		g_pInput->MakeWeaponSelection(GetSelectedWeapon());
}

void CBaseHudWeaponSelection::SelectWeapon()
{
	C_BaseCombatWeapon *pSelected = GetSelectedWeapon();
	if (!pSelected)
	{
		hudweaponselection::RunClientCommand("cancelselect\n");
		return;
	}
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	if (!pSelected->CanBeSelected())
	{
		// The selection stays open for another choice.
		hudweaponselection::PlayLocalPlayerSound(pPlayer, "Player.DenyWeaponSelection");
		return;
	}
	SetWeaponSelected();
	m_hSelectedWeapon = nullptr;
	hudweaponselection::RunClientCommand("cancelselect\n");
	hudweaponselection::PlayLocalPlayerSound(pPlayer, "Player.WeaponSelected");
}

void CBaseHudWeaponSelection::OnWeaponPickup(C_BaseCombatWeapon *pWeapon)
{
	if (auto *pHistory = FindHudElement<CHudHistoryResource>("CHudHistoryResource"))
		pHistory->AddWeaponToHistory(pWeapon);
}

void CBaseHudWeaponSelection::SelectSlot(int iSlot)
{
	if (IsHudMenuTakingInput())
	{
		if (auto *pMenu = FindHudElement<CHudMenu>("CHudMenu"))
			pMenu->SelectMenuItem(iSlot);
		return;
	}
	if (!CHudElement::ShouldDraw())
		return;
	SelectWeaponSlot(iSlot);
	TouchSelection();
}

bool CBaseHudWeaponSelection::IsHudMenuTakingInput()
{
	auto *pMenu = FindHudElement<CHudMenu>("CHudMenu");
	return pMenu && pMenu->IsMenuOpen();
}

int CBaseHudWeaponSelection::KeyInput(int, int, const char *pszCurrentBinding)
{
	if (IsInSelectionMode() && pszCurrentBinding && Q_stricmp(pszCurrentBinding, "cancelselect") == 0)
	{
		HideSelection();
		return 0;
	}
	return 1;
}

namespace hudweaponselection
{
// The selection when there is one and the element base lets it draw, with the HUD menu leaving the weapons alone.
CBaseHudWeaponSelection *SelectionTakingCommands()
{
	CBaseHudWeaponSelection *pSelection = GetHudWeaponSelection();
	if (!pSelection || !pSelection->CHudElement::ShouldDraw() || pSelection->IsHudMenuPreventingWeaponSelection())
		return nullptr;
	return pSelection;
}
} // namespace hudweaponselection

void HudWeaponSelectSlot(int iSlot)
{
	if (CBaseHudWeaponSelection *pSelection = GetHudWeaponSelection())
		pSelection->SelectSlot(iSlot);
}

void HudWeaponCancelSelection()
{
	if (CBaseHudWeaponSelection *pSelection = GetHudWeaponSelection())
		pSelection->CancelWeaponSelection();
}

void HudWeaponNextWeapon()
{
	if (CBaseHudWeaponSelection *pSelection = hudweaponselection::SelectionTakingCommands())
	{
		pSelection->CycleToNextWeapon();
		pSelection->TouchSelection();
	}
}

void HudWeaponPrevWeapon()
{
	if (CBaseHudWeaponSelection *pSelection = hudweaponselection::SelectionTakingCommands())
	{
		pSelection->CycleToPrevWeapon();
		pSelection->TouchSelection();
	}
}

void HudWeaponLastWeapon()
{
	if (CBaseHudWeaponSelection *pSelection = hudweaponselection::SelectionTakingCommands())
		pSelection->SwitchToLastWeapon();
}
