// CResultProxy: the base of the proxies that store one value into the
// variable their "resultVar" key names, the whole variable or, for
// "$color[1]", one component of it.
#pragma once

#include "interfaces/imaterialproxy.h"
#include "interfaces/iqmaterialsystem.h"

class CResultProxy : public IMaterialProxy
{
public:
	// Finds "resultVar" (with complaints), which the material's file need not
	// set; false when the key is absent or empty.
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override;
	void Release() override { delete this; }

protected:
	// A vector result gets the value in its indexed component, or in every
	// component without an index; any other result is set as a float. An
	// index outside the vector writes nothing.
	void StoreFloatResult(float flValue);
	// The kind the result takes: a vector with an index counts as a float.
	MaterialVarType_t ResultType() const;

	IQMaterialVar *m_pResult = nullptr;
	int m_nResultComponent = -1;
};
