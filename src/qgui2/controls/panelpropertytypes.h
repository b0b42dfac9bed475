// The type names of panel animation variables that have a converter of their
// own registered (the HUD's "CHudTextureHandle"). The converters themselves
// come with the panel animation maps; this first form keeps the names.
#pragma once

namespace qgui
{
// Registering a name again changes nothing.
void RegisterPanelPropertyType(const char *pszTypeName);
bool IsPanelPropertyTypeRegistered(const char *pszTypeName);
} // namespace qgui
