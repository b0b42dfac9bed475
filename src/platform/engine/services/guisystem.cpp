// CGuiSystem: the host's "QGUI_System010": the UI's input contexts and the
// panels each holds, with the active one.
#include "engine/services/guisystem.h"

#include "interfaces/iqguisystem.h"
#include "ostrum1/interface/interface.h"

#include <map>
#include <set>

namespace
{
class CGuiSystem final : public IQGuiSystem
{
public:
	HInputContext CreateInputContext() override
	{
		// Indexing the map creates the context with an empty panel set. The number only counts up,
		// so a destroyed context's handle is not given out again.
		m_Contexts[m_nNextContext];
		return m_nNextContext++;
	}
	void DestroyInputContext(HInputContext context) override
	{
		m_Contexts.erase(context);
		// Destroying the active context falls back to the default one, so m_nActive does not go on
		// naming an erased entry.
		if (m_nActive == context)
			m_nActive = DEFAULT_INPUT_CONTEXT;
	}
	void AssociatePanelWithInputContext(HInputContext context, unsigned int nPanel) override
	{
		// Panels for an unknown context are ignored rather than creating it, and the set keeps a
		// panel added twice only once.
		auto found = m_Contexts.find(context);
		if (found != m_Contexts.end())
			found->second.insert(nPanel);
	}
	void ActivateInputContext(HInputContext context) override
	{
		// An unknown or destroyed context activates the default one instead of leaving the
		// previous one active.
		m_nActive = m_Contexts.contains(context) ? context : DEFAULT_INPUT_CONTEXT;
	}
	HInputContext GetActiveInputContext() override { return m_nActive; }
	std::vector<unsigned int> ActivePanels() const
	{
		auto found = m_Contexts.find(m_nActive);
		return found == m_Contexts.end() ? std::vector<unsigned int>()
										 : std::vector<unsigned int>(found->second.begin(), found->second.end());
	}

private:
	std::map<HInputContext, std::set<unsigned int>> m_Contexts;
	HInputContext m_nNextContext = 0;
	HInputContext m_nActive = DEFAULT_INPUT_CONTEXT;
};
CGuiSystem g_GuiSystem;
} // namespace

PUBLISH_INTERFACE_OBJECT(CGuiSystem, IQGuiSystem, QGUI_SYSTEM_INTERFACE_VERSION, g_GuiSystem);

HInputContext ActiveInputContext()
{
	return g_GuiSystem.GetActiveInputContext();
}

std::vector<unsigned int> ActiveInputContextPanels()
{
	return g_GuiSystem.ActivePanels();
}
