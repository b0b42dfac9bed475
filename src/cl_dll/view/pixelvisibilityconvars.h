// The pixel-visibility console variables, the pool report "pixelvis_debug",
// and the proxy materials' precache registration.
#pragma once

#include "ostrum1/convar/convar.h"

class CClientEffect;

// Non-zero: the fraction is the share of the proxy's pixels that pass;
// 0: any pixel that passes makes the glow visible.
extern ConVar r_pixelvis_partial;
// 0: occlusion queries are never used (read at level start and by the
// availability test).
extern ConVar r_dopixelvisibility;
// Non-zero: the proxies are drawn with the visible material.
extern ConVar r_drawpixelvisibility;

// The proxy materials "engine/occlusionproxy" and
// "engine/occlusionproxy_countdraw", held from level start to level end.
CClientEffect &PrecacheOcclusionProxy();

// Whether the engine's "building_cubemaps" is set (no such variable: no):
// the line of sight then answers every glow.
bool IsBuildingCubemaps();
