// CNullUiSystem: a UI system that initialises without looking at its factories
// and hands out no panels, for tests that replace only the calls they watch.
#pragma once

#include "interfaces/iqgui.h"

namespace testsupport
{
class CNullUiSystem : public IQGui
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
} // namespace testsupport
