// A clamp into a range that eases into its ends instead of stopping hard.
#pragma once

// The value (shifted by the offset) mapped onto -1..1 over low..high; past
// three quarters of the way to either end it follows a Hermite curve that
// flattens out at the end, so the result approaches low or high without
// passing them; the offset is taken off again.
float SoftRangeClamp(float value, float low, float high, float offset);
