// ShaderParamRecord: one parameter of a shader as the material system asks
// about it, and the twelve standard parameters every shader starts with.
#pragma once

struct ShaderParamRecord
{
	// Begins with "$": a shader's own names are in capitals, the standard
	// ones in lower case.
	const char *m_pszName;
	const char *m_pszHelp;
	// A ShaderParamType_t code.
	int m_nType;
	// Text; "" for none.
	const char *m_pszDefault;
	// Filled when the shader is built: 12 plus the record's place among the
	// shader's own.
	int m_nIndex = -1;
};

// Indices of the standard parameters.
enum StandardParam_t
{
	STANDARD_PARAM_FLAGS = 0,
	STANDARD_PARAM_FLAGS_DEFINED,
	STANDARD_PARAM_FLAGS2,
	STANDARD_PARAM_FLAGS_DEFINED2,
	STANDARD_PARAM_COLOR,
	STANDARD_PARAM_ALPHA,
	STANDARD_PARAM_BASETEXTURE,
	STANDARD_PARAM_FRAME,
	STANDARD_PARAM_BASETEXTURETRANSFORM,
	STANDARD_PARAM_ALBEDO,
	STANDARD_PARAM_FLASHLIGHTTEXTURE,
	STANDARD_PARAM_FLASHLIGHTTEXTUREFRAME,
	STANDARD_PARAM_COUNT,
};

extern const ShaderParamRecord StandardShaderParams[STANDARD_PARAM_COUNT];
