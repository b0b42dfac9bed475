// The proxies driven by the clock t (the client's current time): "Sine"
// between "sineMin" and "sineMax" over "sinePeriod" seconds (a period of
// exactly 0 counts as 1) shifted by "timeOffset", "LinearRamp"
// ("initialValue" + "rate" * t) and "CurrentTime" (t).
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/proxyclock.h"
#include "cl_dll/materials/framework/proxyfloatinput.h"
#include "cl_dll/materials/framework/resultproxy.h"

#include <cmath>
#include <numbers>

namespace
{
class CSineProxy final : public CResultProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		return CResultProxy::Init(pMaterial, pKeyValues) && m_Period.Init(pMaterial, pKeyValues, "sinePeriod", 1.0f) &&
			   m_Max.Init(pMaterial, pKeyValues, "sineMax", 1.0f) && m_Min.Init(pMaterial, pKeyValues, "sineMin", 0.0f) &&
			   m_TimeOffset.Init(pMaterial, pKeyValues, "timeOffset", 0.0f);
	}
	void OnBind(void *) override
	{
		float flPeriod = m_Period.GetFloat();
		// The period is a divisor below, so zero must be replaced first. Only exact zero is
		// caught; a negative period passes and runs the wave backwards.
		if (flPeriod == 0.0f)
			flPeriod = 1.0f;
		const float flMin = m_Min.GetFloat();
		const float flMax = m_Max.GetFloat();
		// The offset is subtracted, so a positive one delays the wave: period 4, offset 1 and time
		// 2 give a phase of pi / 2, the peak.
		const float flPhase = (ProxyCurrentTime() - m_TimeOffset.GetFloat()) * 2.0f * std::numbers::pi_v<float> / flPeriod;
		// The sine's -1 to 1 is first mapped to 0 to 1, then onto the limits: with 2 and 6, a sine
		// of 0 gives 4 and a sine of 1 gives 6. Swapped limits turn the wave upside down.
		StoreFloatResult(flMin + (std::sin(flPhase) * 0.5f + 0.5f) * (flMax - flMin));
	}

private:
	CProxyFloatInput m_Period;
	CProxyFloatInput m_Max;
	CProxyFloatInput m_Min;
	CProxyFloatInput m_TimeOffset;
};

class CLinearRampProxy final : public CResultProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		return CResultProxy::Init(pMaterial, pKeyValues) && m_Rate.Init(pMaterial, pKeyValues, "rate", 1.0f) &&
			   m_InitialValue.Init(pMaterial, pKeyValues, "initialValue", 0.0f);
	}
	// The ramp is neither wrapped nor bounded, and follows the clock rather than the time of Init:
	// initial value 2 and rate 0.5 give 7 at time 10.
	void OnBind(void *) override { StoreFloatResult(m_InitialValue.GetFloat() + m_Rate.GetFloat() * ProxyCurrentTime()); }

private:
	CProxyFloatInput m_Rate;
	CProxyFloatInput m_InitialValue;
};

// It takes no inputs of its own, so the inherited Init is enough.
class CTimeMaterialProxy final : public CResultProxy
{
public:
	void OnBind(void *) override { StoreFloatResult(ProxyCurrentTime()); }
};
} // namespace

PUBLISH_MATERIAL_PROXY(CSineProxy, "Sine");
PUBLISH_MATERIAL_PROXY(CLinearRampProxy, "LinearRamp");
PUBLISH_MATERIAL_PROXY(CTimeMaterialProxy, "CurrentTime");
