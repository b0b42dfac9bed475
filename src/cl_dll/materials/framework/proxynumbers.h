// Number conversions the proxies share.
#pragma once

// The float as an int, toward zero, held at the int's range (0 for NaN).
int SaturatedIntOf(float flValue);
// The float minus its integer part toward zero (-1.25 gives -0.25); 0 for
// values too large to have a fraction, and for NaN and infinities.
float FractionOf(float flValue);
