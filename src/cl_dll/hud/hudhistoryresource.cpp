/*
 * Keeps recent pick-ups in numbered slots that are drawn upwards from the panel's bottom edge.
 * Weapons, ammunition, items and refusals each have an entry point that filters its input and then
 * calls AddToHistory, which fills the slot at m_iCurrentHistorySlot and moves that index on. Paint
 * draws and fades the entries, blanks the expired ones and sends the index back to 0 once all are
 * blank. After a Reset one Paint call has to pass before entries are accepted again.
 */
#include "cl_dll/hud/hudhistoryresource.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/player/playerconvars.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/weaponhudresource.h"
#include "game_shared/weaponparse.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/text/numberconvert.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <algorithm>
#include <cwchar>

namespace hudhistory
{
// The hide-word bit that hides the pick-up stack.
constexpr int HISTORY_HIDDEN_BITS = 0x40;
// Alpha units a second of an entry's remaining time: opaque until its last 3.2 s.
constexpr float HISTORY_FADE_ALPHA_RATE = 80.0f;
// More entries than any panel holds at the smallest gap.
constexpr int HISTORY_MAX_SLOTS = 64;
// The longest texture name an item pick-up message carries, with its terminator.
constexpr int HISTORY_ITEM_NAME_SIZE = 256;

// Without a frame state the time is 0.
float HistoryNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float HistoryLifetime()
{
	return hud_drawhistory_time.GetFloat();
}

CHudTestElementMaker s_HudHistoryResourceTestMaker(
	"CHudHistoryResource", []() -> CHudElement * { return new CHudHistoryResource("CHudHistoryResource"); });
} // namespace hudhistory

CHudHistoryResource::CHudHistoryResource(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HudHistoryResource")
{
	// Registers the maps once for the class; the strings at the end of each member are the
	// defaults for layouts that do not set it.
	static const bool s_bRegistered = [] {
		using Self = CHudHistoryResource;
		qgui::RegisterPanelMessageMap("CHudHistoryResource", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudHistoryResource", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_flHistoryGap>(pMap, "history_gap", "m_flHistoryGap",
															 "proportional_float", "42");
		qgui::AddPanelAnimationMember<&Self::m_flIconInset>(pMap, "icon_inset", "m_flIconInset", "proportional_float",
															"28");
		qgui::AddPanelAnimationMember<&Self::m_flTextInset>(pMap, "text_inset", "m_flTextInset", "proportional_float",
															"26");
		qgui::AddPanelAnimationMember<&Self::m_hNumberFont>(pMap, "NumberFont", "m_hNumberFont", "qgui::HFont",
															"HudNumbersSmall");
		qgui::AddPanelAnimationMember<&Self::m_hTextFont>(pMap, "TextFont", "m_hTextFont", "qgui::HFont", "Default");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudhistory::HISTORY_HIDDEN_BITS);
}

qgui::PanelMessageMap *CHudHistoryResource::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudHistoryResource");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudHistoryResource::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudHistoryResource");
	return s_pMap;
}

void CHudHistoryResource::Init()
{
	Reset();
}

// The flag set here makes AddToHistory refuse entries until Paint clears it.
void CHudHistoryResource::Reset()
{
	m_History.RemoveAll();
	m_iCurrentHistorySlot = 0;
	m_bDoNotDraw = true;
}

void CHudHistoryResource::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
	// Cleared first, so a missing localised string leaves an empty notice rather than an old one.
	// At most 15 characters are copied, then the terminator.
	m_wcsAmmoFullMsg[0] = L'\0';
	IQGuiLocalize *pLocalize = qgui::localize();
	if (const wchar_t *pwszAmmoFull = pLocalize ? pLocalize->Find("#qd2_AmmoFull") : nullptr)
	{
		const size_t nLength = std::min<size_t>(std::wcslen(pwszAmmoFull), HISTORY_AMMOFULL_LENGTH - 1);
		std::wmemcpy(m_wcsAmmoFullMsg, pwszAmmoFull, nLength);
		m_wcsAmmoFullMsg[nLength] = L'\0';
	}
}

// With a panel 200 tall and a gap of 42, slot 4 is still used, as 168 fits, but index 5 gives 210
// and wraps to slot 0. Whatever is in a reused slot is overwritten, except by a refusal.
void CHudHistoryResource::AddToHistory(int iKind, int iId, C_BaseCombatWeapon *pWeapon, int iCount,
									   CHudTexture *pIcon)
{
	// The frame after a reset takes nothing: what the reset cleared is not brought back by the same update.
	if (m_bDoNotDraw)
		return;
	// A stack as tall as the panel starts again at the bottom. A layout without a gap would never fill the
	// panel, so the stack also stops at a height no screen shows.
	if (GetTall() < m_iCurrentHistorySlot * m_flHistoryGap || m_iCurrentHistorySlot >= hudhistory::HISTORY_MAX_SLOTS)
		m_iCurrentHistorySlot = 0;
	// Grows the list only when the index is past its end; after a wrap the existing slots are
	// reused.
	while (m_History.Count() <= m_iCurrentHistorySlot)
		m_History.AddToTail(HistoryItem_t());
	// The reference stays valid because nothing below adds to the list. The index moves on even
	// when a refusal is then dropped.
	HistoryItem_t &item = m_History[m_iCurrentHistorySlot++];
	// A refusal never overwrites a live entry.
	if (iKind == HISTORY_PICKUP_AMMODENIED && item.m_flDisplayTime != 0.0f)
		return;
	item.m_iId = iId;
	item.m_pIcon = pIcon;
	item.m_iKind = iKind;
	item.m_hWeapon = pWeapon;
	item.m_iCount = iCount;
	const float flLifetime = hudhistory::HistoryLifetime();
	// A refusal is shown for half as long as a pick-up.
	item.m_flDisplayTime =
		hudhistory::HistoryNow() + (iKind == HISTORY_PICKUP_AMMODENIED ? flLifetime * 0.5f : flLifetime);
}

// The entity index serves as the id. A weapon counts as shown until Paint blanks its slot, after
// which it can be added again.
void CHudHistoryResource::AddWeaponToHistory(C_BaseCombatWeapon *pWeapon)
{
	if (!pWeapon || (pWeapon->GetWpnData().iFlags & ITEM_FLAG_EXHAUSTIBLE))
		return;
	const int iId = pWeapon->entindex();
	for (const HistoryItem_t &item : m_History)
	{
		if (item.m_iKind == HISTORY_PICKUP_WEAPON && item.m_iId == iId)
			return;
	}
	AddToHistory(HISTORY_PICKUP_WEAPON, iId, pWeapon, 0, nullptr);
}

void CHudHistoryResource::AddAmmoToHistory(int iKind, int iAmmoType, int iCount)
{
	if (iKind == HISTORY_PICKUP_AMMO)
	{
		// Only pick-ups are dropped for a zero amount; other kinds pass through.
		if (iCount == 0)
			return;
		// The pick-up takes the place of the refusal it answers.
		for (int i = 0; i < m_History.Count(); ++i)
		{
			HistoryItem_t &item = m_History[i];
			if (item.m_iKind == HISTORY_PICKUP_AMMODENIED && item.m_iId == iAmmoType)
			{
				// AddToHistory below then writes into this very slot: a refusal in slot 1 becomes
				// the pick-up, and the next index is 2.
				item.m_flDisplayTime = 0.0f;
				m_iCurrentHistorySlot = i;
				break;
			}
		}
	}
	AddToHistory(iKind, iAmmoType, nullptr, iCount, nullptr);
}

// The id 1 marks the icon as usable, since Paint skips an item whose id is 0.
void CHudHistoryResource::AddItemToHistory(int iKind, const char *pszTextureName, int iCount)
{
	if (CHudTexture *pIcon = pszTextureName ? gHUD.GetIcon(pszTextureName) : nullptr)
		AddToHistory(iKind, 1, nullptr, iCount, pIcon);
}

// While a pick-up of the same ammunition type is in the list, the refusal is ignored.
void CHudHistoryResource::MsgFunc_AmmoDenied(CBitReader &msg)
{
	const int iAmmoType = msg.ReadShort();
	for (HistoryItem_t &item : m_History)
	{
		if (item.m_iKind == HISTORY_PICKUP_AMMO && item.m_iId == iAmmoType)
			return;
	}
	// A refusal already shown starts its shorter time again.
	for (HistoryItem_t &item : m_History)
	{
		if (item.m_iKind == HISTORY_PICKUP_AMMODENIED && item.m_iId == iAmmoType)
		{
			item.m_flDisplayTime = hudhistory::HistoryNow() + hudhistory::HistoryLifetime() * 0.5f;
			return;
		}
	}
	AddToHistory(HISTORY_PICKUP_AMMODENIED, iAmmoType, nullptr, 0, nullptr);
}

void CHudHistoryResource::MsgFunc_ItemPickup(CBitReader &msg)
{
	char szName[hudhistory::HISTORY_ITEM_NAME_SIZE];
	// A longer name is cut to fit the buffer, and a name without a HUD icon adds nothing.
	msg.ReadString(szName, sizeof(szName));
	AddItemToHistory(HISTORY_PICKUP_ITEM, szName, 0);
}

void CHudHistoryResource::Paint()
{
	// The first call after a reset draws nothing and only opens the stack for new entries.
	if (m_bDoNotDraw)
	{
		m_bDoNotDraw = false;
		return;
	}
	// An added entry leaves the index at 1 or more, even after a wrap, so 0 means there is nothing
	// to show.
	if (m_iCurrentHistorySlot == 0)
		return;
	IQGuiSurface *pSurface = qgui::surface();
	const float flNow = hudhistory::HistoryNow();
	const float flLifetime = hudhistory::HistoryLifetime();
	int nWide = 0;
	int nTall = 0;
	GetSize(nWide, nTall);

	for (int i = 0; i < m_History.Count(); ++i)
	{
		HistoryItem_t &item = m_History[i];
		if (item.m_iKind == HISTORY_PICKUP_EMPTY)
			continue;
		// No entry may have more than one full lifetime left. If the clock drops to 2 while an
		// entry is due at 110, a lifetime of 5 brings it to 7 instead of leaving it up for long.
		item.m_flDisplayTime = std::min(item.m_flDisplayTime, flNow + flLifetime);
		if (item.m_flDisplayTime <= flNow)
		{
			// Blanked, not removed: the index sets the height, so removal would make the entries
			// above it jump down.
			item = HistoryItem_t();
			const bool bAllEmpty = std::all_of(m_History.begin(), m_History.end(), [](const HistoryItem_t &other) {
				return other.m_iKind == HISTORY_PICKUP_EMPTY;
			});
			// New entries start at the bottom again only when no slot is in use.
			if (bAllEmpty)
				m_iCurrentHistorySlot = 0;
			continue;
		}

		// One second left gives alpha 80. The cap at 255 keeps the cast to a byte in range.
		const float flAlpha = std::min(255.0f, (item.m_flDisplayTime - flNow) * hudhistory::HISTORY_FADE_ALPHA_RATE);
		Color clr = gHUD.m_clrNormal;
		clr[3] = static_cast<unsigned char>(flAlpha);
		const CHudTexture *pIcon = nullptr;
		switch (item.m_iKind)
		{
		case HISTORY_PICKUP_WEAPON:
		{
			C_BaseCombatWeapon *pWeapon = item.m_hWeapon.Get();
			// The weapon went away: the rest of the stack waits for the next frame.
			if (!pWeapon)
				return;
			if (!pWeapon->HasAmmo())
			{
				// Taking the caution colour replaces the alpha as well, so the fade has to be
				// written again.
				clr = gHUD.m_clrCaution;
				clr[3] = static_cast<unsigned char>(flAlpha);
			}
			pIcon = pWeapon->GetSpriteActive();
			break;
		}
		case HISTORY_PICKUP_ITEM:
			pIcon = item.m_iId ? item.m_pIcon : nullptr;
			break;
		case HISTORY_PICKUP_AMMODENIED:
			pIcon = g_WeaponHudResource.GetAmmoIconFromWeapon(item.m_iId);
			clr = gHUD.m_clrCaution;
			clr[3] = static_cast<unsigned char>(flAlpha);
			break;
		case HISTORY_PICKUP_AMMO:
			pIcon = g_WeaponHudResource.GetAmmoIconFromWeapon(item.m_iId);
			break;
		default:
			break;
		}
		// Without an icon neither picture nor text is drawn, but the entry keeps its slot until it
		// expires.
		if (!pIcon)
			continue;

		// The layout script's distances are held within the integers.
		const int y = HudClampedSum(nTall, -static_cast<long long>(FloatToIntTruncated((i + 1) * m_flHistoryGap)));
		// The inset lies between the icon's right edge and the panel's: width 300, icon 40 and
		// inset 28 give x 232.
		const int x = HudClampedSum(HudClampedSum(nWide, -static_cast<long long>(pIcon->Width())),
									-static_cast<long long>(FloatToIntTruncated(m_flIconInset)));
		pIcon->DrawSelf(x, y, clr);
		if (!pSurface)
			continue;

		// Ample for any 32-bit integer, which takes at most 11 characters and a terminator.
		wchar_t wszCount[16];
		const wchar_t *pwszText = nullptr;
		HFont hFont = 0;
		if (item.m_iKind == HISTORY_PICKUP_AMMO)
		{
			std::swprintf(wszCount, sizeof(wszCount) / sizeof(wszCount[0]), L"%i", item.m_iCount);
			pwszText = wszCount;
			hFont = m_hNumberFont;
		}
		else if (item.m_iKind == HISTORY_PICKUP_AMMODENIED)
		{
			pwszText = m_wcsAmmoFullMsg;
			hFont = m_hTextFont;
		}
		// Weapons and items have no text, so they end here with the icon alone.
		if (!pwszText)
			continue;
		// Centres the text on the icon: font height 20 and icon height 40 give -10, which puts the
		// text 10 below the icon's top. The wide type keeps the subtraction from overflowing.
		const long long nRaise = (static_cast<long long>(pSurface->GetFontTall(hFont)) - pIcon->Height()) / 2;
		pSurface->DrawSetTextFont(hFont);
		pSurface->DrawSetTextColor(clr);
		// Text starts at its own inset from the right edge and runs rightwards; an inset smaller
		// than the icon's places it just past the icon.
		pSurface->DrawSetTextPos(HudClampedSum(nWide, -static_cast<long long>(FloatToIntTruncated(m_flTextInset))),
								 HudClampedSum(y, -nRaise));
		pSurface->DrawPrintText(pwszText, static_cast<int>(std::wcslen(pwszText)));
	}
}
