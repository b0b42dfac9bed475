/*
 * Makes the panels shown on in-world screens and sets them up from key values. A static object
 * installs the factory under the type's name while the library loads, so the panel manager can
 * make the type by name. Setup loads the resource file, whose controls may be the two bitmap kinds
 * made here, then checks the size, ties the panel to its screen entity and sets its bounds.
 */
#include "cl_dll/clientworld/qguiscreenpanel.h"

#include "cl_dll/clientworld/c_qguiscreen.h"
#include "cl_dll/clientworld/screenresfiles.h"
#include "cl_dll/hud/panelmetaclassmgr.h"
#include "cl_dll/hud/widgets/bitmapbutton.h"
#include "cl_dll/hud/widgets/bitmappanel.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstring>

namespace qguiscreenpanel
{
constexpr int DEFAULT_PIXELS_WIDE = 240;
constexpr int DEFAULT_PIXELS_HIGH = 160;
// Control names are told apart by their first characters only.
constexpr int CONTROL_NAME_COMPARED = 20;

// Must stay defined above the installer: statics of one source file are constructed in order, and
// the installer hands out this object's address.
CPanelFactory<CQGuiScreenPanel, QGuiScreenInitData_t> g_ScreenPanelFactory;

// Installs the type when the library loads.
struct ScreenPanelTypeInstaller_t
{
	ScreenPanelTypeInstaller_t()
	{
		GetPanelMetaClassMgr()->InstallPanelType("qgui_screen_panel", &g_ScreenPanelFactory);
	}
} g_ScreenPanelTypeInstaller;
} // namespace qguiscreenpanel

CQGuiScreenPanel::CQGuiScreenPanel(qgui::Panel *pParent, const char *pszName) : qgui::EditablePanel(pParent, pszName)
{
	// The static's initializer runs once, with the first panel made; later panels skip the
	// registration.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CQGuiScreenPanel", "EditablePanel");
		qgui::RegisterPanelAnimationMap("CQGuiScreenPanel", "EditablePanel");
		return true;
	}();
	(void)s_bRegistered;
}

qgui::PanelMessageMap *CQGuiScreenPanel::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CQGuiScreenPanel");
	return s_pMap;
}

qgui::PanelAnimationMap *CQGuiScreenPanel::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CQGuiScreenPanel");
	return s_pMap;
}

qgui::Panel *CQGuiScreenPanel::CreateControlByName(const char *pszControlName)
{
	// The 20 characters compared reach past the end of both names, so the whole name has to match:
	// "MaterialImage2" falls through to the base class.
	if (pszControlName && std::strncmp(pszControlName, "MaterialImage", qguiscreenpanel::CONTROL_NAME_COMPARED) == 0)
		return new CBitmapPanel(nullptr, "BitmapPanel");
	if (pszControlName && std::strncmp(pszControlName, "MaterialButton", qguiscreenpanel::CONTROL_NAME_COMPARED) == 0)
		return new CBitmapButton(nullptr, "BitmapButton", "");
	return qgui::EditablePanel::CreateControlByName(pszControlName);
}

// A size below 1 is found only after the controls have been loaded, but before the screen entity
// is touched, so a refused panel leaves its screen's input setting as it was.
bool CQGuiScreenPanel::InitFromScript(KeyValues *pKeyValues, QGuiScreenInitData_t *pInitData)
{
	if (!pKeyValues)
		return false;
	const char *pszResFile = pKeyValues->GetString("resfile", "");
	if (pszResFile && *pszResFile)
	{
		LoadScreenResFile(pszResFile);
		LoadControlSettings(pszResFile);
	}
	const int nWide = pKeyValues->GetInt("pixelswide", qguiscreenpanel::DEFAULT_PIXELS_WIDE);
	const int nHigh = pKeyValues->GetInt("pixelshigh", qguiscreenpanel::DEFAULT_PIXELS_HIGH);
	if (nWide < 1 || nHigh < 1)
		return false;
	if (pInitData)
	{
		m_hScreenEntity = pInitData->m_pScreenEntity;
		// A definition without "acceptsinput" counts as 1, so screens take input unless it is set
		// to 0.
		if (auto *pScreen = dynamic_cast<C_QGuiScreen *>(pInitData->m_pScreenEntity))
			pScreen->m_bAcceptsInput = pKeyValues->GetInt("acceptsinput", 1) != 0;
	}
	SetBounds(0, 0, nWide, nHigh);
	return true;
}
