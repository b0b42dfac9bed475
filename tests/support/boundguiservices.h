// CBoundGuiServices: the UI library bound, for the length of a test, to the
// objects given by interface name. Where none is given, the host's own UI
// system and panel service stand in (so that panels get real handles) and a
// surface that draws nothing; afterwards the UI system is bound to the host's
// own services again and every accessor reads null. One can be alive at a
// time; panels made while it lives must be gone before it goes.
#pragma once

#include "engine/gui/guiservices.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "support/nullguisurface.h"

#include <map>
#include <string>
#include <utility>

namespace testsupport
{
class CBoundGuiServices
{
public:
	explicit CBoundGuiServices(std::map<std::string, void *> services) : m_Services(std::move(services))
	{
		m_Services.emplace(QGUI_INTERFACE_VERSION, static_cast<IQGui *>(&GuiUiSystem()));
		m_Services.emplace(QGUI_PANEL_INTERFACE_VERSION, static_cast<IQGuiPanel *>(&GuiPanels()));
		m_Services.emplace(QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_NullSurface));
		s_pCurrent = this;
		const InterfaceFactory factories[] = {&Answer};
		qgui::BindInterfaces("CLIENT", factories, 1);
	}
	~CBoundGuiServices()
	{
		qgui::ReleaseInterfaces();
		s_pCurrent = nullptr;
		const InterfaceFactory own = GetOwnFactory();
		GuiUiSystem().Init(&own, 1);
	}
	CBoundGuiServices(const CBoundGuiServices &) = delete;
	CBoundGuiServices &operator=(const CBoundGuiServices &) = delete;

private:
	static void *Answer(const char *pszName, int *)
	{
		if (!s_pCurrent)
			return nullptr;
		const auto found = s_pCurrent->m_Services.find(pszName);
		return found == s_pCurrent->m_Services.end() ? nullptr : found->second;
	}

	inline static CBoundGuiServices *s_pCurrent = nullptr;
	CNullGuiSurface m_NullSurface;
	std::map<std::string, void *> m_Services;
};
} // namespace testsupport
