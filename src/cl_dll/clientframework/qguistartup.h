// The client's UI start-up, global panels and shutdown: the UI library bound
// to the engine's services under the module name "CLIENT", the engine's UI
// input feed kept for the in-world screens, the client's global panel services
// (text message, centre print, loading disc, message chars under the client
// root panel; FPS, net graph and debug overlay under the tools panel) made and
// destroyed, and the loading and paused discs updated before every frame.
#pragma once

#include "ostrum1/interface/interface.h"

class IQGuiInputInternal;

// The engine's UI input feed, bound by QGui_Startup; null before.
extern IQGuiInputInternal *g_pQGuiInputInternal;

// Binds the UI library, keeps the input feed and registers the HUD's panel
// property type "CHudTextureHandle"; true when the engine also has a client
// root panel. A failed start leaves nothing bound.
bool QGui_Startup(InterfaceFactory appSystemFactory);
// Creates the global panel services under the engine's client root and tools panels.
void QGui_CreateGlobalPanels();
// Before the view renderer draws a frame: the loading and paused discs.
void QGui_PreRender();
// The global panel services destroyed in the reverse order, the client mode's
// Shutdown, then, after every client panel has gone, the UI system's Shutdown;
// the library then forgets the services.
void QGui_Shutdown();
