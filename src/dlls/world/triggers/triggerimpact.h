// CTriggerImpact ("trigger_impact"): off until told "Impact"; then for a tenth
// of a second it pushes every physics object inside along its facing (scattered
// by "Noise"), kicks the view of players inside and reports the force.
#pragma once

#include "dlls/world/triggers/triggermultiple.h"

class CTriggerImpact : public CTriggerMultiple
{
public:
	CLASS_ALIASES(CTriggerImpact, CTriggerMultiple);
	DATADESC_DECLARE();

	// How long the volume stays on after an impact.
	static constexpr float IMPACT_DURATION = 0.1f;

	void Spawn() override;
	void StartTouch(CBaseEntity *pOther) override;
	int DrawDebugTextOverlays() override;

	void InputImpact(inputparams_t &params);
	void InputSetMagnitude(inputparams_t &params);

	float m_flMagnitude = 0.0f;
	float m_flNoise = 0.0f;
	float m_flViewkick = 0.0f;
	COutputVec3 m_pOutputForce;

private:
	// The unit vector of the volume's pitch and yaw.
	Vector PushDirection() const;
};
