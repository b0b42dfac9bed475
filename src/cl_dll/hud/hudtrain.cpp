/*
 * Keeps one number, written by MsgFunc_Train and cleared by Init, which ShouldDraw turns into
 * visibility. The constructor puts the panel under the client mode's viewport and registers the
 * two maps that GetMessageMap and GetAnimMap later find by the same class name.
 */
#include "cl_dll/hud/hudtrain.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/hudtestelements.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

namespace hudtrain
{
// The train display hides while the HUD hide word has this bit.
constexpr int HUD_TRAIN_HIDDEN_BITS = 0x40;

CHudTestElementMaker s_TrainTestMaker("CHudTrain", []() -> CHudElement * { return new CHudTrain("CHudTrain"); });
} // namespace hudtrain

CHudTrain::CHudTrain(const char *pszElementName) : CHudElement(pszElementName), qgui::Panel(nullptr, "HudTrain")
{
	// The static's initialiser runs once, so making a second element does not register the maps
	// again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHudTrain", "qgui::Panel");
		qgui::RegisterPanelAnimationMap("CHudTrain", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudtrain::HUD_TRAIN_HIDDEN_BITS);
}

qgui::PanelMessageMap *CHudTrain::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudTrain");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudTrain::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudTrain");
	return s_pMap;
}

void CHudTrain::Init()
{
	m_iPos = 0;
}

bool CHudTrain::ShouldDraw()
{
	// Both must hold: a nonzero setting cannot show the panel when the base refuses.
	return CHudElement::ShouldDraw() && m_iPos != 0;
}

void CHudTrain::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
}

void CHudTrain::MsgFunc_Train(CBitReader &msg)
{
	// The byte is read unsigned, so 255 stays 255 and still counts as nonzero in ShouldDraw.
	m_iPos = static_cast<int>(msg.ReadUInt8());
}
