// CProxyFloatInput: one numeric parameter of a proxy, given in its key either
// as a number ("0.5") or as a material variable ("$alpha", "$color[2]") that
// is read afresh on every use.
#pragma once

class IQMaterial;
class IQMaterialVar;
class KeyValues;

class CProxyFloatInput
{
public:
	// Reads the key: absent gives the default, a number (given as a number or
	// as text) is the constant, other text names a variable (looked up with
	// complaints); false when the material lacks the named variable.
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues, const char *pszKey, float flDefault = 0.0f);
	// The constant, the variable as a float (no index, or a negative one), or
	// its indexed component (0 for an index past the vector's end).
	float GetFloat() const;

private:
	float m_flConstant = 0.0f;
	IQMaterialVar *m_pVariable = nullptr;
	int m_nComponent = -1;
};
