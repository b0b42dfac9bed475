/*
 * Holds the name, help, type, default text and index of the standard parameters, as one constant
 * table shared by the shaders.
 */
#include "shaders/base/shaderparam.h"

#include "interfaces/ishader.h"

// Each row stands at the place its index names: "$alpha" is the sixth row and STANDARD_PARAM_ALPHA
// is 5. Add or move a row only together with StandardParam_t, because STANDARD_PARAM_COUNT sizes
// this array and is also where a shader's own parameters begin. A count larger than the rows given
// would leave the last entries with null names.
const ShaderParamRecord StandardShaderParams[STANDARD_PARAM_COUNT] = {
	{"$flags", "flags", SHADER_PARAM_TYPE_INTEGER, "0", STANDARD_PARAM_FLAGS},
	{"$flags_defined", "flags_defined", SHADER_PARAM_TYPE_INTEGER, "0", STANDARD_PARAM_FLAGS_DEFINED},
	{"$flags2", "flags2", SHADER_PARAM_TYPE_INTEGER, "0", STANDARD_PARAM_FLAGS2},
	{"$flags_defined2", "flags2_defined", SHADER_PARAM_TYPE_INTEGER, "0", STANDARD_PARAM_FLAGS_DEFINED2},
	{"$color", "color", SHADER_PARAM_TYPE_COLOUR, "[1 1 1]", STANDARD_PARAM_COLOR},
	{"$alpha", "alpha", SHADER_PARAM_TYPE_FLOAT, "1.0", STANDARD_PARAM_ALPHA},
	{"$basetexture", "Base Texture with lighting built in", SHADER_PARAM_TYPE_TEXTURE, "shadertest/BaseTexture",
	 STANDARD_PARAM_BASETEXTURE},
	{"$frame", "Animation Frame", SHADER_PARAM_TYPE_INTEGER, "0", STANDARD_PARAM_FRAME},
	{"$basetexturetransform", "Base Texture Texcoord Transform", SHADER_PARAM_TYPE_TEXCOORD_TRANSFORM,
	 "center .5 .5 scale 1 1 rotate 0 translate 0 0", STANDARD_PARAM_BASETEXTURETRANSFORM},
	{"$albedo", "albedo (Base texture with no baked lighting)", SHADER_PARAM_TYPE_TEXTURE, "shadertest/BaseTexture",
	 STANDARD_PARAM_ALBEDO},
	{"$flashlighttexture", "flashlight spotlight shape texture", SHADER_PARAM_TYPE_TEXTURE, "effects/flashlight001",
	 STANDARD_PARAM_FLASHLIGHTTEXTURE},
	{"$flashlighttextureframe", "Animation Frame for $flashlight", SHADER_PARAM_TYPE_INTEGER, "0",
	 STANDARD_PARAM_FLASHLIGHTTEXTUREFRAME},
};
