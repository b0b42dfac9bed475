// CMathRemap ("math_remap"): maps an input range linearly onto an output range;
// CMathColorBlend ("math_colorblend"): onto a blend between two colours. With
// spawn flag 1 both ignore values outside the input range.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CMathRemap : public CLogicalEntity
{
public:
	CLASS_ALIASES(CMathRemap, CLogicalEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void InputValue(inputparams_t &params);

	float m_flInMin = 0.0f;
	float m_flInMax = 0.0f;
	float m_flOut1 = 0.0f;
	float m_flOut2 = 0.0f;
	COutputFloat m_OutValue;
};

class CMathColorBlend : public CLogicalEntity
{
public:
	CLASS_ALIASES(CMathColorBlend, CLogicalEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// An input range from a damaged save is set up again as at spawn.
	void OnRestore() override;
	void InputValue(inputparams_t &params);

	float m_flInMin = 0.0f;
	float m_flInMax = 0.0f;
	color32 m_OutColor1{};
	color32 m_OutColor2{};
	COutputRgba m_OutValue;
};

// An input range as both classes set it up: equal bounds become 0 and 1, then
// bounds in the wrong order are swapped.
void NormalizeInputRange(float &flMin, float &flMax);
