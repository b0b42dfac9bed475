// The limits "minVal" .. "maxVal" of the proxies whose values may run wide
// ("Exponential", "GaussianNoise"): the whole float range unless given,
// swapped when the wrong way round.
#pragma once

#include "cl_dll/materials/framework/proxyfloatinput.h"

class CBoundedValue
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues);
	// Below the lower limit gives it, else above the upper gives that.
	float Bound(float flValue) const;

private:
	CProxyFloatInput m_Min;
	CProxyFloatInput m_Max;
};
