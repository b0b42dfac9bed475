// The height of a water surface above a point, as both libraries search it:
// halving the span between a low and a high height until it is a unit tall
// (or, far out, until a float can split it no more).
#pragma once

// The surface height between low and high: low when there is no water at low,
// high when there is water even at high. isInWater(height) answers whether
// the liquid reaches that height at the point.
template <typename InWater>
float WaterLevelBetween(float low, float high, const InWater &isInWater)
{
	if (!isInWater(low))
		return low;
	if (isInWater(high))
		return high;
	float tested = high;
	while (high - low > 1.0f)
	{
		tested = low + (high - low) * 0.5f;
		// Far from the origin a float cannot split the span any more.
		if (tested == low || tested == high)
			break;
		if (isInWater(tested))
			low = tested;
		else
			high = tested;
	}
	return tested;
}
