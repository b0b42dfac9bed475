/*
 * Uses the HUD's paint calls as the clock of a random beeper. The hooked message looks the element
 * up by name and stores the range, which stays in force until the next message or Init. While
 * ShouldDraw accepts that range, Paint takes its band from the table, rolls for volume and for
 * chance, and plays a sound script entry to the local player.
 */
#include "cl_dll/hud/hudgeiger.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/usermessages.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

namespace hudgeiger
{
// Seconds of game time between two beep decisions.
constexpr float DECISION_INTERVAL = 0.06f;
// From this range on nothing is near enough to click.
constexpr int SILENT_RANGE = 1000;
// The HUD hide bits the counter hides for.
constexpr int GEIGER_HIDDEN_BITS = 0x8;
// The emitter's entity index for a sound from no entity.
constexpr int FROM_NO_ENTITY = -1;

// How a band of ranges clicks: up to which range, base volume, high or low beep, chance out of 128.
struct GeigerBand_t
{
	// Inclusive: a range equal to this still belongs to the band.
	int m_iUpToRange;
	float m_flBaseVolume;
	bool m_bHighBeep;
	// Compared with a roll from 0 to 127, so 95 beeps in 95 of 128 decisions, about 74 percent,
	// and 0 never beeps.
	int m_iChance;
};

// Must stay sorted by rising range, because the lookup takes the first band that fits.
constexpr GeigerBand_t GEIGER_BANDS[] = {
	{50, 0.5f, false, 95},	  {75, 0.475f, false, 90}, {100, 0.45f, true, 80}, {150, 0.425f, true, 60},
	{200, 0.4f, true, 40},	  {300, 0.39f, true, 28},  {400, 0.35f, true, 8},  {500, 0.3f, true, 8},
	{600, 0.25f, false, 4},	  {800, 0.2f, false, 2},
};
// Beyond the last band: silent.
constexpr GeigerBand_t GEIGER_FAR_BAND = {0, 0.0f, false, 0};

// Range 52 fails the 50 band and gets the 75 one; 804 passes every band and gets the far band,
// whose chance of 0 keeps it silent.
const GeigerBand_t &BandForRange(int iRange)
{
	for (const GeigerBand_t &band : GEIGER_BANDS)
	{
		if (iRange <= band.m_iUpToRange)
			return band;
	}
	return GEIGER_FAR_BAND;
}

// Time 0 without a frame state still passes the first interval test, since the last decision
// starts at -9999.
float GeigerNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// The hook of "Geiger": the message reaches the element made under its class name.
void HookedGeiger(CBitReader &msg)
{
	if (CHudGeiger *pGeiger = FindHudElement<CHudGeiger>("CHudGeiger"))
		pGeiger->MsgFunc_Geiger(msg);
}

CHudTestElementMaker s_GeigerTestMaker("CHudGeiger", []() -> CHudElement * { return new CHudGeiger("CHudGeiger"); });
} // namespace hudgeiger

CHudGeiger::CHudGeiger(const char *pszElementName) : CHudElement(pszElementName), qgui::Panel(nullptr, "HudGeiger")
{
	// A static initialiser runs once, so further elements of the class do not register the maps
	// again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHudGeiger", "Panel");
		qgui::RegisterPanelAnimationMap("CHudGeiger", "Panel");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudgeiger::GEIGER_HIDDEN_BITS);
}

qgui::PanelMessageMap *CHudGeiger::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudGeiger");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudGeiger::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudGeiger");
	return s_pMap;
}

void CHudGeiger::Init()
{
	UserMessages().HookMessage("Geiger", &hudgeiger::HookedGeiger);
	m_iGeigerRange = 0;
}

bool CHudGeiger::ShouldDraw()
{
	return CHudElement::ShouldDraw() && m_iGeigerRange > 0 && m_iGeigerRange < hudgeiger::SILENT_RANGE;
}

void CHudGeiger::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
}

void CHudGeiger::MsgFunc_Geiger(CBitReader &msg)
{
	// Byte 30 gives range 120. A message too short for its byte leaves the old range untouched.
	const unsigned int uQuarterRange = msg.ReadUInt8();
	if (msg.IsOverflowed())
		return;
	m_iGeigerRange = static_cast<int>(uQuarterRange) * 4;
}

void CHudGeiger::Paint()
{
	const float flNow = hudgeiger::GeigerNow();
	if (flNow - m_flLastSoundTestTime < hudgeiger::DECISION_INTERVAL)
		return;
	// Stamped before the rolls, so a decision that stays silent uses up the interval too.
	m_flLastSoundTestTime = flNow;

	const hudgeiger::GeigerBand_t &band = hudgeiger::BandForRange(m_iGeigerRange);
	// The roll adds to a floor of 0.25: with base 0.5 the volume runs from 0.25 to about 0.5, with
	// base 0.2 up to about 0.35.
	const float flVolume = static_cast<float>(EngineRandomInt(0, 127)) * band.m_flBaseVolume / 255.0f + 0.25f;
	// A second roll, independent of the volume.
	if (EngineRandomInt(0, 127) >= band.m_iChance)
		return;

	const char *pszEntry = band.m_bHighBeep ? "Geiger.BeepHigh" : "Geiger.BeepLow";
	SoundScriptParameters_t script;
	if (!g_pSoundEmitter || !g_pSoundEmitter->GetParametersForSound(pszEntry, script))
		return;
	// Channel, level and pitch come from the script entry; the volume is the one rolled above.
	EmitSoundParams params;
	params.m_nChannel = script.m_nChannel;
	params.m_pSoundName = pszEntry;
	params.m_flVolume = flVolume;
	params.m_SoundLevel = script.m_SoundLevel;
	params.m_nPitch = script.m_nPitch;
	params.m_nFlags = SND_CHANGE_VOL;
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, hudgeiger::FROM_NO_ENTITY, params);
}
