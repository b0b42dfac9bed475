/*
 * Adds the source variables to the result lookup of CResultProxy and settles which variable
 * decides the kind of value computed.
 */
#include "cl_dll/materials/framework/functionproxy.h"

#include "cl_dll/materials/framework/materialvarlookup.h"
#include "ostrum1/keyvalues/keyvalues.h"

bool CFunctionProxy::Init(IQMaterial *pMaterial, KeyValues *pKeyValues)
{
	if (!CResultProxy::Init(pMaterial, pKeyValues))
		return false;
	m_pSource1 = FindMaterialVar(pMaterial, pKeyValues->GetString("srcVar1", ""), true);
	if (!m_pSource1)
		return false;
	const char *pszSource2 = pKeyValues->GetString("srcVar2", "");
	m_pSource2 = nullptr;
	if (!pszSource2[0])
		return true;
	m_pSource2 = FindMaterialVar(pMaterial, pszSource2, true);
	return m_pSource2 != nullptr;
}

void CFunctionProxy::ResolveResultType(MaterialVarType_t &type, int &nVecSize) const
{
	// pTyped follows the variable that supplied the type, so the size comes from the same one: an
	// undefined result with a 3-component vector in srcVar1 gives a vector of size 3.
	const IQMaterialVar *pTyped = m_pResult;
	type = ResultType();
	if (type == MATERIAL_VAR_TYPE_UNDEFINED)
	{
		pTyped = m_pSource1;
		type = m_pSource1->GetType();
		if (type == MATERIAL_VAR_TYPE_UNDEFINED && m_pSource2)
		{
			pTyped = m_pSource2;
			type = m_pSource2->GetType();
		}
	}
	nVecSize = type == MATERIAL_VAR_TYPE_VECTOR ? pTyped->GetVecSize() : 1;
}
