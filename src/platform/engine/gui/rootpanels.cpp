// The engine's root panels: the surface's root and, below it in this order, the
// game UI's, the client's and the tools' panels, all full screen. They are
// never under the cursor themselves (a point that hits none of their children
// hits nothing), they give the key focus to a panel asking for it from below
// (or to the control that panel names as its current key focus), and they live as long as the process.
#include "engine/gui/uisystem.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "engine/gui/inputservice.h"
#include "engine/services/engineclient.h"
#include "interfaces/iclientpanel.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"

#include <array>

namespace
{
class CEngineRootPanel final : public CHostPanel
{
public:
	explicit CEngineRootPanel(const char *pszName) : CHostPanel(pszName, "EngineRootPanel") {}

	HPanel FindPanelAt(int x, int y, bool bIncludePopups) override
	{
		const HPanel found = CHostPanel::FindPanelAt(x, y, bIncludePopups);
		return found == GetPanelHandle() ? 0 : found;
	}
	void DeletePanel() override {}
	// The engine's panels cover the screen, whatever size it has this frame.
	void Think() override
	{
		IQGuiSurface *pSurface = GuiBoundSurface();
		if (!pSurface)
			return;
		int nWide = 0, nTall = 0;
		pSurface->GetScreenSize(nWide, nTall);
		GuiPanels().SetPos(GetPanelHandle(), 0, 0);
		GuiPanels().SetSize(GetPanelHandle(), nWide, nTall);
	}

protected:
	// A panel that keeps a focused control of its own (a dialog and its
	// current tab stop) hands the key focus on to that control.
	void OnRequestFocus(HPanel subFocus, HPanel) override
	{
		qgui::IClientPanel *pClient = subFocus ? GuiPanels().Client(subFocus) : nullptr;
		const HPanel inner = pClient ? pClient->GetCurrentKeyFocus() : 0;
		SetKeyFocus(inner ? inner : subFocus);
	}
};

constexpr const char *ENGINE_ROOT_PANEL_NAMES[] = {"EngineRoot", "GameUIPanel", "ClientPanel", "ToolsPanel"};

const std::array<CEngineRootPanel *, 4> &EngineRootPanels()
{
	static const std::array<CEngineRootPanel *, 4> s_Panels = [] {
		std::array<CEngineRootPanel *, 4> panels{};
		int nWide = 0, nTall = 0;
		EngineClient().GetScreenSize(nWide, nTall);
		for (size_t i = 0; i < panels.size(); ++i)
		{
			// Made once and never deleted: client panels hang below them until the process ends.
			panels[i] = new CEngineRootPanel(ENGINE_ROOT_PANEL_NAMES[i]);
			const HPanel panel = panels[i]->GetPanelHandle();
			GuiPanels().SetSize(panel, nWide, nTall);
			if (i > 0)
				GuiPanels().SetParent(panel, panels[0]->GetPanelHandle());
		}
		return panels;
	}();
	return s_Panels;
}
} // namespace

HPanel EngineRootPanel(EngineQGuiPanel_t type)
{
	if (type < PANEL_ROOT || type > PANEL_TOOLS)
		return 0;
	return EngineRootPanels()[static_cast<size_t>(type)]->GetPanelHandle();
}

HPanel GuiRootPanel()
{
	return EngineRootPanel(PANEL_ROOT);
}
