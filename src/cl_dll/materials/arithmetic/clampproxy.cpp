// CClampProxy ("Clamp"): the first source limited to "min" .. "max" (0 and 1
// unless given; read on every bind, swapped when the wrong way round).
#include "cl_dll/materials/arithmetic/sourcecombinationproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/proxyfloatinput.h"
#include "cl_dll/materials/framework/proxynumbers.h"

#include <utility>

namespace
{
// Uses only the first source; both Combine and StoreIntegers ignore their second argument.
class CClampProxy final : public CSourceCombinationProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		return CSourceCombinationProxy::Init(pMaterial, pKeyValues) && m_Min.Init(pMaterial, pKeyValues, "min", 0.0f) &&
			   m_Max.Init(pMaterial, pKeyValues, "max", 1.0f);
	}
	void OnBind(void *pBindData) override
	{
		m_flMin = m_Min.GetFloat();
		m_flMax = m_Max.GetFloat();
		if (m_flMin > m_flMax)
			std::swap(m_flMin, m_flMax);
		// Runs last, so that any combining the base class does in this bind sees the limits just
		// read, already in order.
		CSourceCombinationProxy::OnBind(pBindData);
	}

private:
	// With limits 0 and 1, 1.5 gives 1 and -2 gives 0. A NaN fails both comparisons and passes
	// through unchanged.
	float Combine(float a, float) const override { return a < m_flMin ? m_flMin : (a > m_flMax ? m_flMax : a); }
	void StoreIntegers(int a, int) override
	{
		// The comparison is made in float, but a value within the limits is stored as the original
		// int, so large integers lose no digits.
		if (static_cast<float>(a) < m_flMin)
			m_pResult->SetIntValue(SaturatedIntOf(m_flMin));
		else if (static_cast<float>(a) > m_flMax)
			m_pResult->SetIntValue(SaturatedIntOf(m_flMax));
		else
			m_pResult->SetIntValue(a);
	}

	CProxyFloatInput m_Min;
	CProxyFloatInput m_Max;
	float m_flMin = 0.0f;
	float m_flMax = 1.0f;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CClampProxy, "Clamp");
