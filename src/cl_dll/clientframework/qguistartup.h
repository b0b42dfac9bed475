// The client's UI start-up and shutdown: the UI library bound to the engine's
// services under the module name "CLIENT", the engine's UI input feed kept for
// the in-world screens, and the UI system told when every panel has gone.
#pragma once

#include "ostrum1/interface/interface.h"

class IQGuiInputInternal;

// The engine's UI input feed, bound by QGui_Startup; null before.
extern IQGuiInputInternal *g_pQGuiInputInternal;

// Binds the UI library, keeps the input feed and registers the HUD's panel
// property type; true when the engine also has a client root panel.
bool QGui_Startup(InterfaceFactory appSystemFactory);
// After every client panel has gone: the UI system's Shutdown, then the
// library forgets the services.
void QGui_Shutdown();
