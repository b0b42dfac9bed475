// CGuiSystem: the host's "QGUI_System010": the UI's input contexts and the
// panels each holds, with the active one.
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
		m_Contexts[m_nNextContext];
		return m_nNextContext++;
	}
	void DestroyInputContext(HInputContext context) override
	{
		m_Contexts.erase(context);
		if (m_nActive == context)
			m_nActive = DEFAULT_INPUT_CONTEXT;
	}
	void AssociatePanelWithInputContext(HInputContext context, unsigned int nPanel) override
	{
		auto found = m_Contexts.find(context);
		if (found != m_Contexts.end())
			found->second.insert(nPanel);
	}
	void ActivateInputContext(HInputContext context) override
	{
		m_nActive = m_Contexts.contains(context) ? context : DEFAULT_INPUT_CONTEXT;
	}
	HInputContext GetActiveInputContext() override { return m_nActive; }

private:
	std::map<HInputContext, std::set<unsigned int>> m_Contexts;
	HInputContext m_nNextContext = 0;
	HInputContext m_nActive = DEFAULT_INPUT_CONTEXT;
};
} // namespace

PUBLISH_INTERFACE(CGuiSystem, IQGuiSystem, QGUI_SYSTEM_INTERFACE_VERSION);
