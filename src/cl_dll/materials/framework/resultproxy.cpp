/*
 * Splits "resultVar" once into a variable and an optional component, which the type query and the
 * store then share. Init must have succeeded before either is called, since both use m_pResult
 * directly.
 */
#include "cl_dll/materials/framework/resultproxy.h"

#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/materialvarname.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>

bool CResultProxy::Init(IQMaterial *pMaterial, KeyValues *pKeyValues)
{
	const MaterialVarName_t name = ParseMaterialVarName(pKeyValues->GetString("resultVar", ""));
	m_nResultComponent = name.m_nComponent;
	// Undefined until the first store, the result takes its kind from the
	// sources meanwhile.
	m_pResult = FindWrittenMaterialVar(pMaterial, name.m_strName.c_str(), true);
	return m_pResult != nullptr;
}

MaterialVarType_t CResultProxy::ResultType() const
{
	const MaterialVarType_t type = m_pResult->GetType();
	if (type == MATERIAL_VAR_TYPE_VECTOR && m_nResultComponent != -1)
		return MATERIAL_VAR_TYPE_FLOAT;
	return type;
}

void CResultProxy::StoreFloatResult(float flValue)
{
	if (m_pResult->GetType() != MATERIAL_VAR_TYPE_VECTOR)
	{
		m_pResult->SetFloatValue(flValue);
		return;
	}
	// Keeps the size within 1..4 so that the fill and the copies below stay inside the array.
	const int nSize = std::clamp(m_pResult->GetVecSize(), 1, MAX_VAR_COMPONENTS);
	float components[MAX_VAR_COMPONENTS] = {};
	if (m_nResultComponent == -1)
	{
		// Without an index, storing 0.5 in a 3-component vector gives (0.5, 0.5, 0.5).
		std::fill(components, components + nSize, flValue);
		m_pResult->SetVecValue(components, nSize);
		return;
	}
	if (m_nResultComponent < 0 || m_nResultComponent >= nSize)
		return;
	// The present components are read first so that the others survive the write: storing 0.9 at
	// index 1 of (0.1, 0.2, 0.3) gives (0.1, 0.9, 0.3).
	m_pResult->GetVecValue(components, nSize);
	components[m_nResultComponent] = flValue;
	m_pResult->SetVecValue(components, nSize);
}
