#include "cl_dll/materials/framework/proxyfloatinput.h"

#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/materialvarname.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdio>

bool CProxyFloatInput::Init(IQMaterial *pMaterial, KeyValues *pKeyValues, const char *pszKey, float flDefault)
{
	m_pVariable = nullptr;
	m_nComponent = -1;
	m_flConstant = flDefault;
	KeyValues *pKey = pKeyValues->FindKey(pszKey);
	if (!pKey)
		return true;
	const char *pszText = pKey->GetString(nullptr, "");
	float flNumber = 0.0f;
	if (std::sscanf(pszText, "%f", &flNumber) == 1)
	{
		m_flConstant = flNumber;
		return true;
	}
	const MaterialVarName_t name = ParseMaterialVarName(pszText);
	m_nComponent = name.m_nComponent;
	m_pVariable = FindMaterialVar(pMaterial, name.m_strName.c_str(), true);
	return m_pVariable != nullptr;
}

float CProxyFloatInput::GetFloat() const
{
	if (!m_pVariable)
		return m_flConstant;
	if (m_nComponent == -1)
		return m_pVariable->GetFloatValue();
	if (m_nComponent < 0 || m_nComponent >= m_pVariable->GetVecSize() || m_nComponent >= MAX_VAR_COMPONENTS)
		return 0.0f;
	float components[MAX_VAR_COMPONENTS] = {};
	m_pVariable->GetVecValue(components, MAX_VAR_COMPONENTS);
	return components[m_nComponent];
}
