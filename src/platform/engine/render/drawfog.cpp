#include "engine/render/drawfog.h"

#include <algorithm>
#include <cmath>

namespace
{
// Values of the render context's fog item: mode, start, end, colour, fog z.
constexpr size_t DRAW_CONTEXT_FOG_VALUES = 6;
// Values of a water fog item: start, end, colour.
constexpr size_t DRAW_WATER_FOG_VALUES = 5;
constexpr float DRAW_CONTEXT_FOG_LINEAR = 1.0f;

bool ReadDrawFogNumbers(const float *pValues, DrawFog_t &fog)
{
	if (!std::all_of(pValues, pValues + 5, [](float flValue) { return std::isfinite(flValue); }))
		return false;
	fog.m_flStart = pValues[0];
	fog.m_flEnd = pValues[1];
	std::copy(pValues + 2, pValues + 5, fog.m_flColour);
	return true;
}

// The render view's water fog names itself; the render context's does not.
bool IsWaterDrawFog(const DrawItem_t &item)
{
	return item.m_eKind == DRAW_ITEM_FOG && !item.m_strText.empty();
}
} // namespace

bool ReadDrawFog(const DrawItem_t &item, DrawFog_t &fog)
{
	if (item.m_eKind != DRAW_ITEM_FOG)
		return false;
	DrawFog_t read;
	if (IsWaterDrawFog(item))
	{
		if (item.m_Values.size() < DRAW_WATER_FOG_VALUES || !ReadDrawFogNumbers(item.m_Values.data(), read))
			return false;
		read.m_bOn = true;
	}
	else
	{
		if (item.m_Values.size() < DRAW_CONTEXT_FOG_VALUES || !ReadDrawFogNumbers(item.m_Values.data() + 1, read))
			return false;
		read.m_bOn = item.m_Values[0] == DRAW_CONTEXT_FOG_LINEAR;
	}
	fog = read;
	return true;
}
