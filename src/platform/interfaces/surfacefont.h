// HFont: a font of the engine's drawing surface, as both surface interfaces
// name it; 0 for none.
#pragma once

using HFont = unsigned long;
