// CLessOrEqualProxy ("LessOrEqual"): the value of "lessEqualVar" when the
// first source is at most the second, else of "greaterVar", in the result's
// kind (while the result is undefined, the picked variable's).
#include "cl_dll/materials/framework/functionproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>

namespace
{
class CLessOrEqualProxy final : public CFunctionProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		// The base can succeed without a second source, but OnBind reads m_pSource2 with no null
		// test, so its absence has to fail here.
		if (!CFunctionProxy::Init(pMaterial, pKeyValues) || !m_pSource2)
			return false;
		m_pLessEqual = FindMaterialVar(pMaterial, pKeyValues->GetString("lessEqualVar", ""), true);
		m_pGreater = FindMaterialVar(pMaterial, pKeyValues->GetString("greaterVar", ""), true);
		// Either variable may be picked on a given bind, so both must exist before the proxy is
		// accepted.
		return m_pLessEqual && m_pGreater;
	}
	void OnBind(void *) override
	{
		// Equal sources pick "lessEqualVar". If either source is NaN the comparison is false and
		// "greaterVar" is picked.
		const bool bLessEqual = m_pSource2->GetFloatValue() >= m_pSource1->GetFloatValue();
		const IQMaterialVar *pPicked = bLessEqual ? m_pLessEqual : m_pGreater;
		MaterialVarType_t type = ResultType();
		int nVecSize = m_pResult->GetVecSize();
		// An undefined result has no kind to convert to, so kind and size both come from the
		// picked variable.
		if (type == MATERIAL_VAR_TYPE_UNDEFINED)
		{
			type = pPicked->GetType();
			nVecSize = pPicked->GetVecSize();
		}
		Store(*pPicked, type, nVecSize);
	}

private:
	void Store(const IQMaterialVar &picked, MaterialVarType_t type, int nVecSize)
	{
		switch (type)
		{
		case MATERIAL_VAR_TYPE_FLOAT:
			StoreFloatResult(picked.GetFloatValue());
			break;
		case MATERIAL_VAR_TYPE_VECTOR:
		{
			// The size indexes a fixed local array, so it is held to its length; a size of 0
			// becomes 1.
			const int nSize = std::clamp(nVecSize, 1, MAX_VAR_COMPONENTS);
			float components[MAX_VAR_COMPONENTS] = {};
			picked.GetVecValue(components, nSize);
			m_pResult->SetVecValue(components, nSize);
			break;
		}
		case MATERIAL_VAR_TYPE_INT:
			m_pResult->SetFloatValue(static_cast<float>(picked.GetIntValue()));
			break;
		// Any other kind, including a picked variable that is itself undefined, leaves the result
		// as it was.
		default:
			break;
		}
	}

	IQMaterialVar *m_pLessEqual = nullptr;
	IQMaterialVar *m_pGreater = nullptr;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CLessOrEqualProxy, "LessOrEqual");
