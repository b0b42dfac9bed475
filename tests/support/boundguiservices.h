// CBoundGuiServices: the UI library bound, for the length of a test, to the
// objects given by interface name; a UI system that does nothing stands in
// when none is given. Every accessor reads null again once it goes. One can be
// alive at a time.
#pragma once

#include "interfaces/iqgui.h"
#include "qgui2/controls/boundinterfaces.h"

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
		m_Services.emplace(QGUI_INTERFACE_VERSION, static_cast<IQGui *>(&m_IdleUiSystem));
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
	class CIdleUiSystem final : public IQGui
	{
	public:
		bool Init(const InterfaceFactory *, int) override { return true; }
		void Start() override {}
		void Shutdown() override {}
		bool IsRunning() override { return false; }
		void RunFrame() override {}
		HPanel AllocPanel() override { return 0; }
		void FreePanel(HPanel) override {}
		HPersistentPanel PanelToPersistent(HPanel) override { return NO_PERSISTENT_PANEL; }
		HPanel PersistentToPanel(HPersistentPanel) override { return 0; }
		void MarkPanelForDeletion(HPanel) override {}
		void PostMessage(HPanel, KeyValues *, HPanel, float) override {}
		void AddTickSignal(HPanel, int) override {}
		void RemoveTickSignal(HPanel) override {}
		void DebugPrintf(const char *, ...) override {}
	};

	static void *Answer(const char *pszName, int *)
	{
		if (!s_pCurrent)
			return nullptr;
		const auto found = s_pCurrent->m_Services.find(pszName);
		return found == s_pCurrent->m_Services.end() ? nullptr : found->second;
	}

	inline static CBoundGuiServices *s_pCurrent = nullptr;
	CIdleUiSystem m_IdleUiSystem;
	std::map<std::string, void *> m_Services;
};
} // namespace testsupport
