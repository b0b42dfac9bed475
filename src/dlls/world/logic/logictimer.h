// CTimerEntity ("logic_timer"): fires "OnTimer" every "RefireTime" seconds, or
// at random intervals between two bounds; with spawn flag 1 it alternates
// "OnTimerLow" and "OnTimerHigh" instead.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CTimerEntity : public CLogicalEntity
{
public:
	CLASS_ALIASES(CTimerEntity, CLogicalEntity);
	DATADESC_DECLARE();

	// Spawn flag: alternates "OnTimerLow" and "OnTimerHigh" instead of firing "OnTimer".
	static constexpr int kTimerFlagOscillator = 0x1;

	void Spawn() override;
	void Think() override;

	void InputRefireTime(inputparams_t &params);
	void InputFireTimer(inputparams_t &params);
	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	COutputNoValue m_OnTimer;
	COutputNoValue m_OnTimerHigh;
	COutputNoValue m_OnTimerLow;
	int m_iDisabled = 0;
	float m_flRefireTime = 0.0f;
	bool m_bUpDownState = false;
	int m_iUseRandomTime = 0;
	float m_flLowerRandomBound = 0.0f;
	float m_flUpperRandomBound = 0.0f;

private:
	void Arm();
	void FireTimer();
};
