// CBoundGuiServices: the UI library bound, for the length of a test, to the
// objects given by interface name; a UI system that does nothing stands in
// when none is given. Every accessor reads null again once it goes. One can be
// alive at a time.
#pragma once

#include "interfaces/iqgui.h"
#include "qgui2/controls/boundinterfaces.h"
#include "support/nulluisystem.h"

#include <map>
#include <utility>
#include <string>

namespace testsupport
{
class CBoundGuiServices
{
public:
	explicit CBoundGuiServices(std::map<std::string, void *> services) : m_Services(std::move(services))
	{
		m_Services.emplace(QGUI_INTERFACE_VERSION, static_cast<IQGui *>(&m_NullUiSystem));
		s_pCurrent = this;
		const InterfaceFactory factories[] = {&Answer};
		qgui::BindInterfaces("CLIENT", factories, 1);
	}
	~CBoundGuiServices()
	{
		qgui::ReleaseInterfaces();
		s_pCurrent = nullptr;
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
	CNullUiSystem m_NullUiSystem;
	std::map<std::string, void *> m_Services;
};
} // namespace testsupport
