// FloatInterval: a value range written as "minimum,maximum" in scripts and map
// keys; RandomInInterval draws a number from it.
#pragma once

struct FloatInterval
{
	float m_flStart;
	float m_flRange; // maximum minus start; 0 for a single value
};

// "2,5" gives start 2 and range 3; "4" gives start 4 and range 0; empty or null
// text gives 0 and 0. Empty parts between commas are skipped.
FloatInterval ParseInterval(const char *pszText);

// The start when the range is 0, else a uniform draw in [start, start + range).
float RandomInInterval(const FloatInterval &interval);
