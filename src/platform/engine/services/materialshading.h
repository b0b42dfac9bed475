// How the material system turns a material into the shading of a draw: its
// proxies bound with the renderable first, then its shader's passes.
#pragma once

#include "engine/render/drawlist.h"

#include <vector>

class IQMaterial;

// The pixel constant register of a plain unlit pass that holds the material's
// colour and alpha ("$color", "$alpha"), by which the plain unlit program
// multiplies texture 0 and the vertex colour.
constexpr int UNLIT_COLOUR_REGISTER = 0;

// The passes a draw with the material makes, after binding its proxies with
// pProxyData (the renderable, or null). The error material draws one pass of
// its own; a plug-in material draws the passes of its shader (or of the one
// it falls back to); any other material, and one whose shader falls
// back to the plain unlit one, one pass of the plain unlit shader from
// "$basetexture", "$color", "$alpha" and its blend variables ("$translucent",
// "$additive"); a material of the stub material system draws nothing (no
// passes).
std::vector<DrawShading_t> ShadeMaterial(IQMaterial *pMaterial, void *pProxyData);
