/*
 * Init settles whether a parameter is a constant or a variable, and GetFloat follows that choice:
 * a null m_pVariable means the constant.
 */
#include "cl_dll/materials/framework/proxyfloatinput.h"

#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/materialvarname.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdio>

bool CProxyFloatInput::Init(IQMaterial *pMaterial, KeyValues *pKeyValues, const char *pszKey, float flDefault)
{
	// Clearing the earlier state first means a repeated Init cannot keep an old variable or index.
	m_pVariable = nullptr;
	m_nComponent = -1;
	m_flConstant = flDefault;
	KeyValues *pKey = pKeyValues ? pKeyValues->FindKey(pszKey) : nullptr;
	if (!pKey)
		return true;
	if (pKey->GetValueType() != KeyValues::TYPE_STRING)
	{
		m_flConstant = pKey->GetFloat(nullptr, flDefault);
		return true;
	}
	const char *pszText = pKey->GetString(nullptr, "");
	float flNumber = 0.0f;
	// A leading number is enough, so "0.5" gives 0.5, while "$alpha" converts nothing and goes on
	// to be read as a name.
	if (std::sscanf(pszText, "%f", &flNumber) == 1)
	{
		m_flConstant = flNumber;
		return true;
	}
	const MaterialVarName_t name = ParseMaterialVarName(pszText);
	m_nComponent = name.m_nComponent;
	// On this failure m_pVariable stays null, so GetFloat still returns the default.
	if (!pMaterial || name.m_strName.empty())
		return false;
	// The variable is kept even when the material lacks it: a proxy that writes
	// it later defines it.
	bool bFound = false;
	m_pVariable = pMaterial->FindVar(name.m_strName.c_str(), &bFound, true);
	return bFound;
}

float CProxyFloatInput::GetFloat() const
{
	if (!m_pVariable)
		return m_flConstant;
	if (m_nComponent < 0)
		return m_pVariable->GetFloatValue();
	const int nSize = m_pVariable->GetVecSize();
	if (m_nComponent >= nSize || m_nComponent >= MAX_VAR_COMPONENTS)
		return 0.0f;
	float components[MAX_VAR_COMPONENTS] = {};
	// The count is capped at the array's four floats, so a larger reported size cannot write past
	// it.
	m_pVariable->GetVecValue(components, nSize < MAX_VAR_COMPONENTS ? nSize : MAX_VAR_COMPONENTS);
	return components[m_nComponent];
}
