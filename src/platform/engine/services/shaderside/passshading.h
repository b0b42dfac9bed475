// How a recorded pass becomes the shading of a draw.
#pragma once

#include "engine/render/drawlist.h"

struct ShaderSnapshot_t;
struct ShaderPassInputs_t;

// The pass's programs, constants, textures (enabled samplers only; sampler 0
// enabled with nothing bound reads frame-buffer copy 0) and GL state. Blend factors the draw lists have no mode for are drawn as alpha
// blending, said once per pair.
DrawShading_t PassShading(const ShaderSnapshot_t &snapshot, const ShaderPassInputs_t &inputs);
