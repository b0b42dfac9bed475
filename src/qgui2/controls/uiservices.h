// The UI library's services as the client binds them at start-up: the engine's
// scheme manager, input contexts, UI input and localisation, bound under the
// client's module name, and the engine's UI surface, installed when offered.
// This first form binds and keeps them; the panel property types it registers
// are only remembered by name.
#pragma once

#include "ostrum1/interface/interface.h"

class IQGuiInputInternal;
class IQGuiScheme;
class IQGuiSystem;

namespace qgui
{
// Binds every UI interface through the factory under the module name; false when
// one is missing or the engine has no client root panel.
bool StartClientServices(InterfaceFactory factory, const char *pszModuleName);
// The client's global panels (none of their own yet).
void CreateGlobalPanels();
// Forgets the bound interfaces.
void ShutdownClientServices();

// The module name of the last start-up; "" before.
const char *ModuleName();
// Null before start-up and after shutdown.
IQGuiScheme *scheme();
IQGuiSystem *system();
// The engine's feed of UI input (cursor moves, mouse buttons).
IQGuiInputInternal *inputinternal();
// Whether a panel property type has been registered.
bool IsPanelPropertyTypeRegistered(const char *pszTypeName);
} // namespace qgui
