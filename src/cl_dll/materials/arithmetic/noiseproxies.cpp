// The random proxies: "UniformNoise" draws from the engine's random stream
// between "minVal" and "maxVal" (0 and 1 unless given); "GaussianNoise" draws
// around "mean" with "halfwidth", held within "minVal" .. "maxVal".
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/materials/arithmetic/boundedvalue.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/resultproxy.h"
#include "qstdlib/random.h"

namespace
{
class CUniformNoiseProxy final : public CResultProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		// The base goes first, and a limit that fails to initialise makes the whole Init fail.
		return CResultProxy::Init(pMaterial, pKeyValues) && m_Min.Init(pMaterial, pKeyValues, "minVal", 0.0f) &&
			   m_Max.Init(pMaterial, pKeyValues, "maxVal", 1.0f);
	}
	void OnBind(void *) override
	{
		const float flMin = m_Min.GetFloat();
		const float flMax = m_Max.GetFloat();
		// Without the engine's stream the library's own RandomFloat draws between the same limits,
		// so a result is stored either way.
		StoreFloatResult(g_pEngineRandom ? g_pEngineRandom->RandomFloat(flMin, flMax) : RandomFloat(flMin, flMax));
	}

private:
	CProxyFloatInput m_Min;
	CProxyFloatInput m_Max;
};

class CGaussianNoiseProxy final : public CResultProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		return CResultProxy::Init(pMaterial, pKeyValues) && m_Mean.Init(pMaterial, pKeyValues, "mean", 0.0f) &&
			   m_HalfWidth.Init(pMaterial, pKeyValues, "halfwidth", 1.0f) && m_Bounds.Init(pMaterial, pKeyValues);
	}
	void OnBind(void *) override
	{
		// Each bind draws anew, so two binds within one frame can store different values.
		const float flValue = ClientGaussianRandom().RandomFloat(m_Mean.GetFloat(), m_HalfWidth.GetFloat());
		// A Gaussian draw can land far from its mean, so it is bounded after drawing. A draw
		// outside the limits is not repeated, which is why the bounds, not just the half width,
		// decide the possible range.
		StoreFloatResult(m_Bounds.Bound(flValue));
	}

private:
	CProxyFloatInput m_Mean;
	CProxyFloatInput m_HalfWidth;
	CBoundedValue m_Bounds;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CUniformNoiseProxy, "UniformNoise");
PUBLISH_MATERIAL_PROXY(CGaussianNoiseProxy, "GaussianNoise");
