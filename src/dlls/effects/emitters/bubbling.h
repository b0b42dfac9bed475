// CBubbling ("env_bubbles"): a brush volume that keeps sending rising
// bubbles ("Fizz") while it is on, more often the higher its frequency.
#pragma once

#include "dlls/entities/base/baseentity.h"

struct inputparams_t;

class CBubbling : public CBaseEntity
{
public:
	CLASS_ALIASES(CBubbling, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int SF_BUBBLES_START_OFF = 0x1;

	void Spawn() override;
	void Precache() override;

	void FizzThink();
	// Seconds between emissions: 2.5 - 0.1 x frequency, at least 0.5.
	float FizzInterval() const;

	void InputActivate(inputparams_t &params);
	void InputDeactivate(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputSetCurrent(inputparams_t &params);
	void InputSetDensity(inputparams_t &params);
	void InputSetFrequency(inputparams_t &params);

	int m_density = 0;
	int m_frequency = 0;
	int m_bubbleModel = 0;
	int m_state = 0;

private:
	void TurnOn();
	void TurnOff();
};
