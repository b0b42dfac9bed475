// The eight UI services the library works through, bound once from the
// engine's interface factories when the client starts its UI, and the module
// name its panels answer with. Every accessor answers null until bound.
#pragma once

#include "ostrum1/interface/interface.h"

class IQFileSystem;
class IQGui;
class IQGuiInput;
class IQGuiLocalize;
class IQGuiPanel;
class IQGuiSchemeManager;
class IQGuiSurface;
class IQGuiSystem;

namespace qgui
{
// Stops the program with "Must include memoverride in your project." unless
// the marker answers 1.
void CheckMemOverride(int (*pfnMarker)());

// Checks the module's allocator override, keeps the module name (255
// characters at most), puts the locale's character classes, time, collation
// and money on the user's environment (numbers keep the "C" locale), then
// binds each service to the first factory (in array order, null entries
// skipped) that answers its name. False without the UI system; otherwise the
// UI system is initialised with the same factories, and the result is true
// when all eight services were found.
bool BindInterfaces(const char *pszModuleName, const InterfaceFactory *pFactories, int nFactoryCount);
// Forgets every bound service (the module name stays), for a client that
// shuts its UI down.
void ReleaseInterfaces();

IQGui *iqgui();
IQGuiPanel *ipanel();
IQGuiSurface *surface();
IQGuiSchemeManager *scheme();
IQGuiSystem *system();
IQGuiInput *input();
IQGuiLocalize *localize();
IQFileSystem *filesystem();
// "" before binding.
const char *GetModuleName();
} // namespace qgui
