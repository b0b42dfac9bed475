// Generic scene events whose parameters begin with "debugtext" show a line of
// text to the players: the text after that prefix and one optional blank.
#pragma once

// The text to show (within the parameters), or null when the parameters do
// not begin with "debugtext" (letter case counts).
const char *SceneDebugText(const char *pszParameters);
