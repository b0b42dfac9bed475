// CEngineQGui: the host's "QEngineQGui001": the handles of the engine's root
// panels; the game UI is never shown headlessly.
#include "engine/gui/uisystem.h"
#include "interfaces/iqengineqgui.h"
#include "ostrum1/interface/interface.h"

namespace
{
class CEngineQGui final : public IQEngineQGui
{
public:
	unsigned int GetPanel(EngineQGuiPanel_t type) override { return EngineRootPanel(type); }
	bool IsGameUIVisible() override { return false; }
};
} // namespace

PUBLISH_INTERFACE(CEngineQGui, IQEngineQGui, QENGINEQGUI_INTERFACE_VERSION);
