// CExponentialProxy ("Exponential"): "scale" times e to the first source plus
// "offset", held within "minVal" .. "maxVal".
#include "cl_dll/materials/arithmetic/boundedvalue.h"
#include "cl_dll/materials/framework/functionproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"

#include <cmath>

namespace
{
class CExponentialProxy final : public CFunctionProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		// The && chain runs the base first and stops at the first failure, so a source, result or
		// input that cannot be set up makes the whole Init fail.
		return CFunctionProxy::Init(pMaterial, pKeyValues) && m_Scale.Init(pMaterial, pKeyValues, "scale", 1.0f) &&
			   m_Offset.Init(pMaterial, pKeyValues, "offset", 0.0f) && m_Bounds.Init(pMaterial, pKeyValues);
	}
	void OnBind(void *) override
	{
		// The offset is added inside the exponent, before scaling: scale 2, source 0 and offset 1
		// give 2 * e, about 5.44. Bounding comes last, so the limits apply to the scaled value.
		const float flValue = m_Scale.GetFloat() * std::exp(m_pSource1->GetFloatValue() + m_Offset.GetFloat());
		StoreFloatResult(m_Bounds.Bound(flValue));
	}

private:
	CProxyFloatInput m_Scale;
	CProxyFloatInput m_Offset;
	CBoundedValue m_Bounds;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CExponentialProxy, "Exponential");
