// CEngineQGui: the host's "QEngineQGui001": the numbers of the engine's root
// panels; the game UI is never shown headlessly.
#include "interfaces/iqengineqgui.h"
#include "ostrum1/interface/interface.h"

namespace
{
class CEngineQGui final : public IQEngineQGui
{
public:
	unsigned int GetPanel(EngineQGuiPanel_t type) override
	{
		return type >= PANEL_ROOT && type <= PANEL_TOOLS ? static_cast<unsigned int>(type) + 1 : 0;
	}
	bool IsGameUIVisible() override { return false; }
};
} // namespace

PUBLISH_INTERFACE(CEngineQGui, IQEngineQGui, QENGINEQGUI_INTERFACE_VERSION);
