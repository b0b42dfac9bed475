/*
 * Turns an input number into its relative place within an input range and sends out the value at
 * the same place between two outputs, a float in one class and a colour in the other.
 * NormalizeInputRange must run before the first InputValue, because both classes divide by the
 * width of the range and the colour class clamps to its bounds. The classes differ outside the
 * range: the float carries on along the line, while the colour stops at the nearer end.
 */
#include "dlls/world/logic/mathremap.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr int SF_MATH_IGNORE_OUT_OF_RANGE = 0x1;

// The channel t / range of the way from one value to the other. An input that
// is no number, or a range too wide for a float, leaves it at the first.
unsigned char BlendChannel(unsigned char from, unsigned char to, float t, float range)
{
	// The difference is an int and may be negative: from 200 to 100 with t 0.25 and range 1 gives
	// 175. The cast below drops fractions, so halfway from 0 to 255 is 127.
	const float blended = (to - from) * t / range + from;
	if (!std::isfinite(blended))
		return from;
	return static_cast<unsigned char>(static_cast<int>(blended));
}
} // namespace

ENTITY_FACTORY(math_remap, CMathRemap);
ENTITY_FACTORY(math_colorblend, CMathColorBlend);

DATADESC_BEGIN(CMathRemap)
	DATADESC_KEY(m_flInMin, FIELD_FLOAT, "in1"),
	DATADESC_KEY(m_flInMax, FIELD_FLOAT, "in2"),
	DATADESC_KEY(m_flOut1, FIELD_FLOAT, "out1"),
	DATADESC_KEY(m_flOut2, FIELD_FLOAT, "out2"),
	DATADESC_OUTPUT(m_OutValue, "OutValue"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "InValue", InputValue),
DATADESC_END(CMathRemap)

DATADESC_BEGIN(CMathColorBlend)
	DATADESC_KEY(m_flInMin, FIELD_FLOAT, "inmin"),
	DATADESC_KEY(m_flInMax, FIELD_FLOAT, "inmax"),
	DATADESC_KEY(m_OutColor1, FIELD_COLOR32, "colormin"),
	DATADESC_KEY(m_OutColor2, FIELD_COLOR32, "colormax"),
	DATADESC_OUTPUT(m_OutValue, "OutColor"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "InValue", InputValue),
DATADESC_END(CMathColorBlend)

void NormalizeInputRange(float &flMin, float &flMax)
{
	// Equal bounds would make the width 0, the divisor in both InputValue methods. The swap below
	// touches only the inputs, so the first output belongs to the lower bound afterwards.
	if (flMin == flMax)
	{
		flMin = 0.0f;
		flMax = 1.0f;
	}
	if (flMin > flMax)
		std::swap(flMin, flMax);
}

void CMathRemap::Spawn()
{
	NormalizeInputRange(m_flInMin, m_flInMax);
}

void CMathRemap::InputValue(inputparams_t &params)
{
	const float flValue = params.value.Float();
	if ((flValue < m_flInMin || flValue > m_flInMax) && HasSpawnFlags(SF_MATH_IGNORE_OUT_OF_RANGE))
		return;
	// Without the spawn flag nothing limits the result: input 0 to 10 and output 0 to 100 turn 15
	// into 150.
	const float flOut = m_flOut1 + (m_flOut2 - m_flOut1) * (flValue - m_flInMin) / (m_flInMax - m_flInMin);
	m_OutValue.Set(flOut, params.pActivator, this);
}

void CMathColorBlend::Spawn()
{
	NormalizeInputRange(m_flInMin, m_flInMax);
}

void CMathColorBlend::OnRestore()
{
	BaseClass::OnRestore();
	NormalizeInputRange(m_flInMin, m_flInMax);
}

void CMathColorBlend::InputValue(inputparams_t &params)
{
	const float flValue = params.value.Float();
	const float flClamped = std::clamp(flValue, m_flInMin, m_flInMax);
	// An input that is no number also differs from itself, so the flag drops it here; without the
	// flag BlendChannel falls back to the first colour.
	if (flClamped != flValue && HasSpawnFlags(SF_MATH_IGNORE_OUT_OF_RANGE))
		return;
	const float t = flClamped - m_flInMin;
	const float range = m_flInMax - m_flInMin;
	color32 color;
	color.r = BlendChannel(m_OutColor1.r, m_OutColor2.r, t, range);
	color.g = BlendChannel(m_OutColor1.g, m_OutColor2.g, t, range);
	color.b = BlendChannel(m_OutColor1.b, m_OutColor2.b, t, range);
	color.a = BlendChannel(m_OutColor1.a, m_OutColor2.a, t, range);
	m_OutValue.Set(color, params.pActivator, this);
}
