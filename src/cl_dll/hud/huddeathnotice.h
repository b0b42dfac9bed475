// CHudDeathNotice: the last kills in the upper right corner of the screen,
// killer name, weapon icon and victim name, for "hud_deathnotice_time" seconds
// each; every kill is also told on the console as a sentence. It reads death
// game events with the fields "killer", "victim" (user ids) and "weapon".
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

class CHudTexture;
class ConVar;

// Names are kept to 31 characters and their terminator.
constexpr int DEATH_NOTICE_NAME_SIZE = 32;
// The notices shown at once; one more record takes the tail when the list moves down.
constexpr int DEATH_NOTICES_SHOWN = 4;
constexpr int DEATH_NOTICE_RECORDS = DEATH_NOTICES_SHOWN + 1;

// One kill shown.
struct DeathNoticeRecord_t
{
	char m_szKiller[DEATH_NOTICE_NAME_SIZE];
	char m_szVictim[DEATH_NOTICE_NAME_SIZE];
	// The weapon's icon; null marks a free record, and the list ends at the first free one.
	CHudTexture *m_pIcon;
	// 1 when there was no killer or the killer was the victim.
	int m_iSuicide;
	// 1 when the weapon was "teammate".
	int m_iTeamKill;
	// Client time the notice goes.
	float m_flDisplayUntil;

	bool IsInUse() const { return m_pIcon != nullptr; }
};

// The notices, oldest first.
extern DeathNoticeRecord_t g_DeathNotices[DEATH_NOTICE_RECORDS];
// Whole seconds a notice stays, taken from "hud_deathnotice_time" at each kill.
extern int g_iDeathNoticeDisplayTime;
extern ConVar hud_deathnotice_time;

class CHudDeathNotice : public CHudElement, public qgui::Panel
{
public:
	explicit CHudDeathNotice(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// Every notice record freed.
	void Init() override;
	void VidInit() override;
	// Only while a notice shows.
	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// A kill: a new notice at the bottom (the oldest goes when four show) and its console line.
	void FireGameEvent(IGameEvent *pEvent) override;
	void Paint() override;

private:
	// The text in the font, one character per byte, from the pen at x, y; the pen is left after it.
	void DrawNarrowText(int x, int y, const char *pszText);
	int NarrowTextWidth(const char *pszText);

	CHudTexture *m_pSkullIcon = nullptr;
	HFont m_hTextFont = 0;
	Color m_clrText;
};
