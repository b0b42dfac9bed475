/*
 * Keeps one chat text with its start and expiry times and recolours it as it ages. The chat
 * element sets the times when it fills the line, asks IsReadyToExpire on each tick, and calls
 * PerformFadeout while the line shows. FadedColor works the colour out from its arguments alone.
 */
#include "cl_dll/hud/chat/basehudchatline.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace basehudchatline
{
// Seconds a new line flashes, and how many flashes it makes in them.
constexpr float ARRIVAL_FLASH_TIME = 5.0f;
// Eight flashes in five seconds make one every 0.625 seconds.
constexpr float ARRIVAL_FLASHES = 8.0f;
// The last seconds of a line, in which it fades to transparent.
constexpr float CHAT_FADE_TIME = 1.0f;

float ChatLineNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

int ScaledChannel(int nChannel, float flScale)
{
	return std::clamp(static_cast<int>(static_cast<float>(nChannel) * flScale), 0, 255);
}
} // namespace basehudchatline

CBaseHudChatLine::CBaseHudChatLine(qgui::Panel *pParent, const char *pszName) : qgui::RichText(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBaseHudChatLine", "RichText");
		qgui::RegisterPanelAnimationMap("CBaseHudChatLine", "RichText");
		return true;
	}();
	(void)s_bRegistered;
	// White until a scheme is applied.
	m_clrText = Color(255, 255, 255, 255);
	SetVerticalScrollbar(false);
}

qgui::PanelMessageMap *CBaseHudChatLine::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBaseHudChatLine");
	return s_pMap;
}

qgui::PanelAnimationMap *CBaseHudChatLine::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBaseHudChatLine");
	return s_pMap;
}

void CBaseHudChatLine::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::RichText::ApplySchemeSettings(pScheme);
	m_hFont = pScheme->GetFont("Default");
	SetFont(m_hFont);
	SetBgColor(Color(0, 0, 0, 100));
	m_clrText = pScheme->GetColor("FgColor", GetFgColor());
}

bool CBaseHudChatLine::IsReadyToExpire()
{
	// Out of a game, lines go at once, whatever time they have left.
	if (!g_pEngineClient || !g_pEngineClient->IsInGame())
		return true;
	return basehudchatline::ChatLineNow() >= m_flExpireTime;
}

Color CBaseHudChatLine::FadedColor(const Color &clrBase, float flStart, float flExpire, float flNow)
{
	// The flash is tested before the fade, so a line with a life of under five seconds never
	// fades.
	if (flNow - flStart < basehudchatline::ARRIVAL_FLASH_TIME)
	{
		const float flFraction = (flNow - flStart) * (1.0f / basehudchatline::ARRIVAL_FLASH_TIME);
		const float flWave = std::cos(flFraction * basehudchatline::ARRIVAL_FLASHES * 2.0f * std::numbers::pi_v<float>);
		// Only the upper half of each wave brightens, and less as time passes. At 1.25 seconds the
		// fraction is 0.25, the wave is at its peak and the highlight is 0.75, so a channel of 100
		// becomes 216.
		const float flHighlight = std::clamp(flWave, 0.0f, 1.0f) * (1.0f - flFraction);
		const auto toWhite = [flHighlight](int nChannel) {
			return std::clamp(static_cast<int>(nChannel + flHighlight * (255 - nChannel)), 0, 255);
		};
		return Color(toWhite(clrBase.r()), toWhite(clrBase.g()), toWhite(clrBase.b()), 255);
	}
	const float flLeft = flExpire - flNow;
	if (flLeft <= basehudchatline::CHAT_FADE_TIME)
	{
		// The seconds left serve as the scale: with 0.25 left, a channel of 200 becomes 50 and the
		// alpha 63. Past the expiry time it stays at zero.
		const float k = std::max(flLeft, 0.0f);
		return Color(basehudchatline::ScaledChannel(clrBase.r(), k), basehudchatline::ScaledChannel(clrBase.g(), k),
					 basehudchatline::ScaledChannel(clrBase.b(), k), basehudchatline::ScaledChannel(255, k));
	}
	return Color(clrBase.r(), clrBase.g(), clrBase.b(), 255);
}

void CBaseHudChatLine::PerformFadeout()
{
	const Color clr = FadedColor(m_clrText, m_flStartTime, m_flExpireTime, basehudchatline::ChatLineNow());
	std::vector<wchar_t> text(static_cast<size_t>(GetTextLength()) + 1, L'\0');
	GetText(0, text.data(), static_cast<int>(text.size() * sizeof(wchar_t)));
	// A colour change affects only text inserted after it, so the text is copied out, cleared and
	// put back behind the new colour.
	SetText(L"");
	InsertColorChange(clr);
	InsertString(text.data());
}
