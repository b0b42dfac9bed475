// The proxies of one source: "Equals" copies it, "Frac" keeps its fraction
// (toward zero: -1.25 gives -0.25; an integer is copied unchanged), "Abs"
// stores its absolute value as a float.
#include "cl_dll/materials/arithmetic/sourcecombinationproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/proxynumbers.h"

#include <cmath>

namespace
{
class CEqualsProxy final : public CSourceCombinationProxy
{
	float Combine(float a, float) const override { return a; }
	void StoreIntegers(int a, int) override { m_pResult->SetIntValue(a); }
};

class CFracProxy final : public CSourceCombinationProxy
{
	float Combine(float a, float) const override { return FractionOf(a); }
	void StoreIntegers(int a, int) override { m_pResult->SetIntValue(a); }
};

class CAbsProxy final : public CFunctionProxy
{
public:
	void OnBind(void *) override { StoreFloatResult(std::fabs(m_pSource1->GetFloatValue())); }
};
} // namespace

PUBLISH_MATERIAL_PROXY(CEqualsProxy, "Equals");
PUBLISH_MATERIAL_PROXY(CFracProxy, "Frac");
PUBLISH_MATERIAL_PROXY(CAbsProxy, "Abs");
