// The level's water as the render view sees it: which water volume a point
// is in or looks down on, whether a box reaches into a volume, and a volume's
// fog: its surface material's "$fogcolor" (0 .. 255 each), "$fogstart" and
// "$fogend", or the surface's own colour from 0 to WATER_FOG_END units.
#pragma once

#include "engine/render/drawlist.h"
#include "engine/services/renderview/levelscene.h"
#include "interfaces/iqenginerenderview.h"

constexpr float WATER_FOG_END = 400.0f;

// The volume holding the point, else the highest one whose top lies under it.
WaterViewInfo_t WaterViewOf(const CLevelScene &scene, const Vector &point);
bool BoxTouchesWaterVolume(const CLevelScene &scene, const Vector &mins, const Vector &maxs, int nVolume);
// A DRAW_ITEM_FOG of the volume: values start, end, red, green, blue (0 .. 1)
// and, with bHeightFog, the height of the water's top; none (false) for a
// volume the level lacks.
bool WaterFogItem(const CLevelScene &scene, int nVolume, bool bHeightFog, DrawItem_t &item);
