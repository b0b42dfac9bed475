/*
 * Holds values between two limits taken from a proxy's keys, fetching both again on every Bound
 * call.
 */
#include "cl_dll/materials/arithmetic/boundedvalue.h"

#include <limits>
#include <utility>

bool CBoundedValue::Init(IQMaterial *pMaterial, KeyValues *pKeyValues)
{
	// The lower default is the negated max(), because min() of a float is its smallest positive
	// normal value.
	return m_Min.Init(pMaterial, pKeyValues, "minVal", -std::numeric_limits<float>::max()) &&
		   m_Max.Init(pMaterial, pKeyValues, "maxVal", std::numeric_limits<float>::max());
}

float CBoundedValue::Bound(float flValue) const
{
	float flMin = m_Min.GetFloat();
	float flMax = m_Max.GetFloat();
	// Limits of 5 and 2 act as 2 .. 5.
	if (flMin > flMax)
		std::swap(flMin, flMax);
	if (flValue < flMin)
		return flMin;
	if (flValue > flMax)
		return flMax;
	return flValue;
}
