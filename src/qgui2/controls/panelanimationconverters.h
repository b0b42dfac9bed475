// The registry of animation-variable converters by type name, and the default
// converters of the library's types ("float", "int", "Color", "bool",
// "string", "HFont", "textureid" ...), registered once before any other.
#pragma once

namespace qgui
{
// Registers the default converters unless that was done already.
void EnsureDefaultPanelAnimationConverters();
} // namespace qgui
