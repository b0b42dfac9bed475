// The value of a material variable as its text gives it: a whole number is an
// integer, another number a float, "[1 1 0.5]" a vector of up to four floats,
// "{255 128 0}" a colour of 0-255 components (kept as 0-1), sixteen numbers in
// brackets a 4 x 4 matrix (rows as written), "center .5 .5 scale 2 2 rotate 45
// translate 0 0" a texture transform; a variable named as a texture
// ("$basetexture", "$detail" ...) holds a texture's name; any other text is a string.
#pragma once

#include "interfaces/iqmaterialsystem.h"

#include <string>
#include <string_view>

struct MaterialValue_t
{
	MaterialVarType_t m_eType = MATERIAL_VAR_TYPE_UNDEFINED;
	int m_nInt = 0;
	// A scalar fills every component; m_nVecSize are meaningful.
	float m_flVec[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	int m_nVecSize = 1;
	// Column-major.
	float m_flMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// True for the names of variables that hold a texture.
bool IsTextureVariableName(std::string_view name);

// Reads the text of the variable of the name; false, with the reason, for text
// that starts as a vector or matrix but is not one (value is then a string).
bool ParseMaterialValue(std::string_view name, std::string_view text, MaterialValue_t &value, std::string &error);

// The float as an int, saturated at the int's range (0 for NaN).
int SaturatedInt(float flValue);
