// The four arithmetic proxies, each of two required sources: "Add",
// "Subtract", "Multiply" and "Divide". Integer results are stored through the
// float setter. A divisor of 0 leaves the first source as it is, for floats
// and integers; vector components divide without that test, and integers
// divide toward zero.
#include "cl_dll/materials/arithmetic/sourcecombinationproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"

#include <cstdint>

namespace
{
// A function proxy that needs both its sources.
class CTwoSourceProxy : public CSourceCombinationProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		return CSourceCombinationProxy::Init(pMaterial, pKeyValues) && m_pSource2;
	}

protected:
	void StoreIntegers(int a, int b) override { m_pResult->SetFloatValue(static_cast<float>(CombineIntegers(a, b))); }
	// Wide enough that no pair of ints overflows.
	virtual int64_t CombineIntegers(int64_t a, int64_t b) const = 0;
};

class CAddProxy final : public CTwoSourceProxy
{
	float Combine(float a, float b) const override { return a + b; }
	int64_t CombineIntegers(int64_t a, int64_t b) const override { return a + b; }
};

class CSubtractProxy final : public CTwoSourceProxy
{
	float Combine(float a, float b) const override { return a - b; }
	int64_t CombineIntegers(int64_t a, int64_t b) const override { return a - b; }
};

class CMultiplyProxy final : public CTwoSourceProxy
{
	float Combine(float a, float b) const override { return a * b; }
	int64_t CombineIntegers(int64_t a, int64_t b) const override { return a * b; }
};

class CDivideProxy final : public CTwoSourceProxy
{
	float Combine(float a, float b) const override { return a / b; }
	float CombineFloats(float a, float b) const override { return b == 0.0f ? a : a / b; }
	int64_t CombineIntegers(int64_t a, int64_t b) const override { return b == 0 ? a : a / b; }
};
} // namespace

PUBLISH_MATERIAL_PROXY(CAddProxy, "Add");
PUBLISH_MATERIAL_PROXY(CSubtractProxy, "Subtract");
PUBLISH_MATERIAL_PROXY(CMultiplyProxy, "Multiply");
PUBLISH_MATERIAL_PROXY(CDivideProxy, "Divide");
