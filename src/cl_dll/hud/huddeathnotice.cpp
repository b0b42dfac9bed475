/*
 * Turns kill events into records of a short list and console sentences, and draws the list until
 * its records expire. FireGameEvent fills the first free record, shifting the oldest out when four
 * are taken; Paint drops expired records and draws the rest. Both work on the global
 * g_DeathNotices, whose used records stay packed at the front, so the first free one ends the
 * list. Init must clear the records before events arrive, and VidInit supplies the skull icon used
 * when a weapon has none of its own.
 */
#include "cl_dll/hud/huddeathnotice.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtexture.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

DeathNoticeRecord_t g_DeathNotices[DEATH_NOTICE_RECORDS];
int g_iDeathNoticeDisplayTime = 6;
ConVar hud_deathnotice_time("hud_deathnotice_time", "6");

static CHudTestElementMaker s_DeathNoticeTestMaker("CHudDeathNotice", []() -> CHudElement * {
	return new CHudDeathNotice("CHudDeathNotice");
});

namespace huddeathnotice
{
constexpr int DEATH_NOTICE_HIDDEN_BITS = 64;
const Color KILL_ICON_COLOR(255, 80, 0, 255);
const Color TEAM_KILL_ICON_COLOR(10, 240, 10, 255);

float ClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// Records after the index move down by one; the last record's contents move into the one before it.
void ShiftDeathNotices(int iFirst)
{
	// FireGameEvent writes no kill to record 4, so copying it into record 3 frees that place. With
	// 0 .. 3 in use and iFirst 1, the old 2 and 3 land in 1 and 2.
	for (int i = iFirst; i + 1 < DEATH_NOTICE_RECORDS; ++i)
		g_DeathNotices[i] = g_DeathNotices[i + 1];
}

// The player resource's name of the player, cut to the record's size; empty when it has none.
void CopyPlayerName(IGameResources *pResources, int iPlayer, char (&szName)[DEATH_NOTICE_NAME_SIZE])
{
	const char *pszName = pResources->GetPlayerDisplayName(iPlayer);
	std::snprintf(szName, sizeof(szName), "%s", pszName ? pszName : "");
}

int PlayerIndexOfUser(int nUserId)
{
	// Without an engine client both players come out as 0, which FireGameEvent takes as a suicide.
	return g_pEngineClient ? g_pEngineClient->GetPlayerForUserID(nUserId) : 0;
}
} // namespace huddeathnotice

CHudDeathNotice::CHudDeathNotice(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HudDeathNotice")
{
	// A static initialiser runs its lambda once, so further elements do not register the maps
	// again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHudDeathNotice", "qgui::Panel");
		qgui::RegisterPanelAnimationMap("CHudDeathNotice", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;
	m_clrText = Color(0, 0, 0, 0);
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(huddeathnotice::DEATH_NOTICE_HIDDEN_BITS);
}

qgui::PanelMessageMap *CHudDeathNotice::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudDeathNotice");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudDeathNotice::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudDeathNotice");
	return s_pMap;
}

void CHudDeathNotice::Init()
{
	std::memset(g_DeathNotices, 0, sizeof(g_DeathNotices));
}

void CHudDeathNotice::VidInit()
{
	m_pSkullIcon = gHUD.GetIcon("d_skull");
}

bool CHudDeathNotice::ShouldDraw()
{
	// Looking at the first record is enough because the used ones are packed from index 0.
	return CHudElement::ShouldDraw() && g_DeathNotices[0].IsInUse();
}

void CHudDeathNotice::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	m_hTextFont = pScheme->GetFont("HudNumbersSmall", true);
	m_clrText = pScheme->GetColor("FgColor", GetFgColor());
	SetPaintBackgroundEnabled(false);
}

void CHudDeathNotice::FireGameEvent(IGameEvent *pEvent)
{
	IGameResources *pResources = GetGameResources();
	if (!pResources || !pEvent)
		return;
	const int iKiller = huddeathnotice::PlayerIndexOfUser(pEvent->GetInt("killer", 0));
	const int iVictim = huddeathnotice::PlayerIndexOfUser(pEvent->GetInt("victim", 0));
	char szIconName[DEATH_NOTICE_NAME_SIZE];
	const char *pszWeapon = pEvent->GetString("weapon", "");
	// The buffer cuts the name to 31 characters, prefix included; the same buffer later gives the
	// console sentence its weapon name.
	std::snprintf(szIconName, sizeof(szIconName), "d_%s", pszWeapon ? pszWeapon : "");

	int iNotice = 0;
	while (iNotice < DEATH_NOTICES_SHOWN && g_DeathNotices[iNotice].IsInUse())
		++iNotice;
	if (iNotice == DEATH_NOTICES_SHOWN)
	{
		// The oldest goes; the new notice joins at the bottom.
		huddeathnotice::ShiftDeathNotices(0);
		iNotice = DEATH_NOTICES_SHOWN - 1;
	}
	DeathNoticeRecord_t &notice = g_DeathNotices[iNotice];
	huddeathnotice::CopyPlayerName(pResources, iKiller, notice.m_szKiller);
	huddeathnotice::CopyPlayerName(pResources, iVictim, notice.m_szVictim);
	notice.m_iSuicide = (iKiller == iVictim || iKiller == 0) ? 1 : 0;
	notice.m_iTeamKill = std::strcmp(szIconName, "d_teammate") == 0 ? 1 : 0;
	CHudTexture *pIcon = gHUD.GetIcon(szIconName);
	// The icon also marks the record as used, so falling back to a loaded skull keeps a kill with
	// an unknown weapon in the list.
	notice.m_pIcon = pIcon ? pIcon : m_pSkullIcon;
	// Paint limits the remaining time by this value too, so lowering the variable from 6 to 2 also
	// cuts older notices to 2 seconds at the next kill.
	g_iDeathNoticeDisplayTime = hud_deathnotice_time.GetInt();
	notice.m_flDisplayUntil = huddeathnotice::ClientTime() + static_cast<float>(g_iDeathNoticeDisplayTime);

	const bool bWorld = std::strcmp(szIconName, "d_world") == 0;
	std::string line;
	if (notice.m_iSuicide)
	{
		line = notice.m_szVictim;
		line += bWorld ? " died" : " killed self";
	}
	else
	{
		line = notice.m_szKiller;
		line += notice.m_iTeamKill ? " killed his teammate " : " killed ";
		line += notice.m_szVictim;
	}
	if (!bWorld && !notice.m_iTeamKill)
	{
		// Two weapons are told by their long names.
		const char *pszWeaponName = szIconName + 2;
		// The icon was looked up already, so rewriting the buffer changes only the sentence; the +
		// 2 below skips "d_".
		if (std::strcmp(pszWeaponName, "egon") == 0)
			std::snprintf(szIconName, sizeof(szIconName), "d_%s", "gluon gun");
		else if (std::strcmp(pszWeaponName, "gauss") == 0)
			std::snprintf(szIconName, sizeof(szIconName), "d_%s", "tau cannon");
		line += " with ";
		line += szIconName + 2;
	}
	line += "\n";
	Msg("%s", line.c_str());
}

int CHudDeathNotice::NarrowTextWidth(const char *pszText)
{
	IQGuiSurface *pSurface = qgui::surface();
	wchar_t wszText[DEATH_NOTICE_NAME_SIZE];
	int nChars = 0;
	// Stops at 31 characters to leave room for the terminator. The step through unsigned char
	// keeps a byte such as 0xE9 at 233 where a signed char would turn negative.
	for (; pszText[nChars] && nChars < DEATH_NOTICE_NAME_SIZE - 1; ++nChars)
		wszText[nChars] = static_cast<wchar_t>(static_cast<unsigned char>(pszText[nChars]));
	wszText[nChars] = L'\0';
	int nWide = 0;
	int nTall = 0;
	pSurface->GetTextSize(m_hTextFont, wszText, nWide, nTall);
	return nWide;
}

void CHudDeathNotice::DrawNarrowText(int x, int y, const char *pszText)
{
	IQGuiSurface *pSurface = qgui::surface();
	pSurface->DrawSetTextPos(x, y);
	for (int i = 0; pszText[i] && i < DEATH_NOTICE_NAME_SIZE - 1; ++i)
		pSurface->DrawUnicodeChar(static_cast<wchar_t>(static_cast<unsigned char>(pszText[i])));
}

void CHudDeathNotice::Paint()
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	pSurface->DrawSetTextFont(m_hTextFont);
	pSurface->DrawSetTextColor(m_clrText);
	const float flNow = huddeathnotice::ClientTime();
	for (int i = 0; i < DEATH_NOTICES_SHOWN && g_DeathNotices[i].IsInUse();)
	{
		DeathNoticeRecord_t &notice = g_DeathNotices[i];
		if (notice.m_flDisplayUntil < flNow)
		{
			// The same index holds the next notice now.
			huddeathnotice::ShiftDeathNotices(i);
			continue;
		}
		// A clock that went back keeps no notice longer than the display time from now.
		notice.m_flDisplayUntil =
			std::min(notice.m_flDisplayUntil, flNow + static_cast<float>(g_iDeathNoticeDisplayTime));

		// On a screen 480 high the first notice is at 140 + 100 = 240 and the next at 260; at 960
		// the first is at 380, still with 20 between rows.
		const int y = static_cast<int>(std::trunc(ScreenHeight() * 140.0 / 480.0 + 20.0 * i + 100.0));
		const int nVictimWide = NarrowTextWidth(notice.m_szVictim);
		const int nIconWide = notice.m_pIcon->Width();
		// Laid out from the right edge: a width of 640, an icon of 32 and a victim name of 50 give
		// 553. A killer name of 40 then starts at 508, its pen ends at 548, and the gap of 5
		// brings the icon back to 553.
		int x = ScreenWidth() - 5 - nIconWide - nVictimWide;
		if (!notice.m_iSuicide)
		{
			x -= NarrowTextWidth(notice.m_szKiller) + 5;
			DrawNarrowText(x, y, notice.m_szKiller);
			int nPenY = y;
			// The pen's x is read back so that the icon follows the name as it was really drawn;
			// the pen's y is dropped.
			pSurface->DrawGetTextPos(x, nPenY);
			x += 5;
		}
		notice.m_pIcon->DrawSelf(x, y, notice.m_iTeamKill ? huddeathnotice::TEAM_KILL_ICON_COLOR
														  : huddeathnotice::KILL_ICON_COLOR);
		DrawNarrowText(x + nIconWide, y, notice.m_szVictim);
		++i;
	}
}
