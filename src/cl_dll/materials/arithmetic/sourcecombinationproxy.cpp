/*
 * Turns one or two sources into a result through hooks that derived proxies supply. OnBind has
 * ResolveResultType settle the kind and size, then passes floats and integers straight to their
 * hooks and vectors to CombineVectors. A missing second source counts as 0 on each path.
 */
#include "cl_dll/materials/arithmetic/sourcecombinationproxy.h"

#include "cl_dll/materials/framework/materialvarlookup.h"

#include <algorithm>

namespace
{
// The components a combination computes; a fourth is carried over.
constexpr int COMBINED_COMPONENTS = 3;
} // namespace

void CSourceCombinationProxy::OnBind(void *)
{
	MaterialVarType_t type = MATERIAL_VAR_TYPE_UNDEFINED;
	int nVecSize = 1;
	ResolveResultType(type, nVecSize);
	switch (type)
	{
	case MATERIAL_VAR_TYPE_FLOAT:
		StoreFloatResult(CombineFloats(m_pSource1->GetFloatValue(), m_pSource2 ? m_pSource2->GetFloatValue() : 0.0f));
		break;
	case MATERIAL_VAR_TYPE_VECTOR:
		CombineVectors(nVecSize);
		break;
	case MATERIAL_VAR_TYPE_INT:
		StoreIntegers(m_pSource1->GetIntValue(), m_pSource2 ? m_pSource2->GetIntValue() : 0);
		break;
	default:
		break;
	}
}

void CSourceCombinationProxy::CombineVectors(int nVecSize)
{
	const int nSize = std::clamp(nVecSize, 1, MAX_VAR_COMPONENTS);
	float a[MAX_VAR_COMPONENTS] = {};
	float b[MAX_VAR_COMPONENTS] = {};
	m_pSource1->GetVecValue(a, nSize);
	if (m_pSource2)
		m_pSource2->GetVecValue(b, nSize);
	// The first source's array doubles as the output: size 4 combines indexes 0 to 2 and keeps
	// a[3].
	for (int i = 0; i < std::min(nSize, COMBINED_COMPONENTS); ++i)
		a[i] = Combine(a[i], b[i]);
	m_pResult->SetVecValue(a, nSize);
}
