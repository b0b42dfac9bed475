#include "cl_dll/hud/panels/fpspanel.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/panels/colouredtext.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/globalvars.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>

namespace
{
ConVar cl_showfps("cl_showfps", "0", FCVAR_NONE, "Draw fps meter at top of screen (1 = fps, 2 = smooth fps)");
ConVar cl_showpos("cl_showpos", "0", FCVAR_NONE, "Draw current position at top of screen");

CFPS g_FPSReadout;

// The support level from which each row of the colour table holds, with the
// rates from which a frame rate is green and yellow.
struct FrameRateLimits_t
{
	int m_nSupportLevel;
	int m_nGreenFrom;
	int m_nYellowFrom;
};
constexpr FrameRateLimits_t FPS_RATE_LIMITS[] = {{90, 60, 50}, {80, 30, 25}, {0, 20, 15}};

// Lines of the readout stand this far apart beyond the font's height, from y 2.
constexpr int FPS_LINE_GAP = 2;
constexpr int FPS_TEXT_X = 2;
constexpr int FPS_TEXT_TOP = 2;
// Rates are shown truncated to whole frames, at most this many a second (a
// frame time near zero makes no number too large to show).
constexpr float FPS_RATE_LIMIT = 999999.0f;

int TruncatedRate(float flRate)
{
	return static_cast<int>(std::clamp(flRate, 0.0f, FPS_RATE_LIMIT));
}

// The panel is this much taller than its font when made.
constexpr int FPS_PANEL_MARGIN = 10;
// The readout's lines: the rate, the position, the angles and the speed.
constexpr int FPS_READOUT_LINES = 4;
} // namespace

IFPSPanel *g_pFPSPanel = &g_FPSReadout;

FrameRateHistory_t &FrameRateHistory()
{
	static FrameRateHistory_t s_History;
	return s_History;
}

Color FrameRateColour(int nRate, int nSupportLevel)
{
	for (const FrameRateLimits_t &limits : FPS_RATE_LIMITS)
	{
		if (nSupportLevel < limits.m_nSupportLevel)
			continue;
		if (nRate >= limits.m_nGreenFrom)
			return Color(0, 255, 0, 255);
		return nRate >= limits.m_nYellowFrom ? Color(255, 255, 0, 255) : Color(255, 0, 0, 255);
	}
	return Color(255, 0, 0, 255);
}

CFPSPanel::CFPSPanel(HPanel parent) : qgui::Panel(nullptr, GetPanelClassName())
{
	RegisterScreenPanelMaps<CFPSPanel>();
	SetUpScreenPanel(*this, parent, Color(0, 0, 0, 255), TICK_INTERVAL_MS);
	int nParentWide = 0;
	int nParentTall = 0;
	if (IQGuiPanel *pPanels = qgui::ipanel(); pPanels && parent)
		pPanels->GetSize(parent, nParentWide, nParentTall);
	SetPos(nParentWide - PANEL_WIDE, 0);
	IQGuiSurface *pSurface = qgui::surface();
	SetSize(PANEL_WIDE, (pSurface ? pSurface->GetFontTall(m_hFont) : 0) + FPS_PANEL_MARGIN);
}

CFPSPanel::~CFPSPanel() = default;

void CFPSPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	m_hFont = pScheme->GetFont("DefaultFixedOutline", false);
	// Made before it had a font, the panel is only a margin tall: once the font
	// is known it grows to hold the rate line and the three view lines, which
	// it would otherwise clip away.
	IQGuiSurface *pSurface = qgui::surface();
	const int nLineStep = (pSurface ? pSurface->GetFontTall(m_hFont) : 0) + FPS_LINE_GAP;
	SetSize(PANEL_WIDE, std::max(GetTall(), FPS_READOUT_LINES * nLineStep + FPS_TEXT_TOP));
}

bool CFPSPanel::ShouldDraw() const
{
	const bool bFrameRan = g_pFrameState && g_pFrameState->m_flFrameTime > 0.0f;
	return (cl_showfps.GetInt() != 0 && bFrameRan) || cl_showpos.GetInt() != 0;
}

void CFPSPanel::OnTick()
{
	SetVisible(ShouldDraw());
}

void CFPSPanel::Paint()
{
	FrameRateHistory_t &history = FrameRateHistory();
	const float flRealTime = g_pFrameState ? g_pFrameState->m_flRealTime : 0.0f;
	const float flFrameTime = flRealTime - history.m_flLastRealTime;
	const int nMode = cl_showfps.GetInt();
	int nLines = 0;
	if (nMode != 0 && flFrameTime > 0.0f && history.m_flLastRealTime != -1.0f)
	{
		const float flRate = 1.0f / flFrameTime;
		const char *pszLevel = g_pEngineClient ? g_pEngineClient->GetLevelName() : "";
		const int nSupportLevel =
			g_pMaterialSystemHardwareConfig ? g_pMaterialSystemHardwareConfig->GetDXSupportLevel() : 0;
		if (nMode == 2)
		{
			if (history.m_flSmoothedRate < 0.0f)
			{
				history.m_flSmoothedRate = flRate;
				history.m_nLowestRate = history.m_nHighestRate = TruncatedRate(flRate);
			}
			else
				history.m_flSmoothedRate = history.m_flSmoothedRate * 0.9f + flRate * 0.1f;
			history.m_nLowestRate = std::min(history.m_nLowestRate, TruncatedRate(flRate));
			history.m_nHighestRate = std::max(history.m_nHighestRate, TruncatedRate(flRate));
			const int nSmoothed = TruncatedRate(history.m_flSmoothedRate);
			const Color colour = FrameRateColour(nSmoothed, nSupportLevel);
			DrawColouredText(m_hFont, FPS_TEXT_X, FPS_TEXT_TOP, colour.r(), colour.g(), colour.b(), 255,
							 "%3i fps (%3i, %3i) on %s", nSmoothed, history.m_nLowestRate, history.m_nHighestRate,
							 pszLevel);
		}
		else
		{
			history.m_flSmoothedRate = -1.0f;
			const int nRate = TruncatedRate(flRate);
			const Color colour = FrameRateColour(nRate, nSupportLevel);
			DrawColouredText(m_hFont, FPS_TEXT_X, FPS_TEXT_TOP, colour.r(), colour.g(), colour.b(), 255,
							 "%3i fps on %s", nRate, pszLevel);
		}
		nLines = 1;
	}
	history.m_flLastRealTime = flRealTime;

	if (cl_showpos.GetInt() == 0)
		return;
	IQGuiSurface *pSurface = qgui::surface();
	const int nLineStep = (pSurface ? pSurface->GetFontTall(m_hFont) : 0) + FPS_LINE_GAP;
	const Vector &origin = MainViewOrigin();
	const QAngle &angles = MainViewAngles();
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	const float flSpeed = pPlayer ? pPlayer->GetAbsVelocity().Length() : 0.0f;
	DrawColouredText(m_hFont, FPS_TEXT_X, nLines * nLineStep + FPS_TEXT_TOP, 255, 255, 255, 255,
					 "pos:  %.2f %.2f %.2f", origin.x, origin.y, origin.z);
	DrawColouredText(m_hFont, FPS_TEXT_X, (nLines + 1) * nLineStep + FPS_TEXT_TOP, 255, 255, 255, 255,
					 "ang:  %.2f %.2f %.2f", angles.x, angles.y, angles.z);
	DrawColouredText(m_hFont, FPS_TEXT_X, (nLines + 2) * nLineStep + FPS_TEXT_TOP, 255, 255, 255, 255,
					 "vel:  %.2f", flSpeed);
}
