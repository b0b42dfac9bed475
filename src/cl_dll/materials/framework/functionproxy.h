// CFunctionProxy: the base of the proxies that compute their result from one
// or two source variables, "srcVar1" (required) and "srcVar2" (absent when
// its key's text is empty).
#pragma once

#include "cl_dll/materials/framework/resultproxy.h"

class CFunctionProxy : public CResultProxy
{
public:
	// The result and the sources; false when one named is missing.
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override;

protected:
	// The kind of value to compute, and its vector size: the result's, or
	// while the result is undefined the first source's, then the second's.
	void ResolveResultType(MaterialVarType_t &type, int &nVecSize) const;

	IQMaterialVar *m_pSource1 = nullptr;
	IQMaterialVar *m_pSource2 = nullptr;
};
