// CEnvLaser ("env_laser"): a continuous beam from the laser to a named target
// (or its end position), stopped by the first solid, damaging what it hits and
// carrying an optional sprite at the hit point.
#pragma once

#include "dlls/effects/beams/beam.h"
#include "dlls/effects/sprites/sprite.h"

class CEnvLaser : public CBeam
{
public:
	CLASS_ALIASES(CEnvLaser, CBeam);
	DATADESC_DECLARE();

	// Spawn flag: the laser is on from the start.
	static constexpr int kLaserFlagStartOn = 0x0001;
	static constexpr float DAMAGE_INTERVAL = 0.1f;
	static constexpr int RENDER_GLOW = 3;

	void Spawn() override;
	void Precache() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;

	bool IsOn() const { return !IsEffectActive(EF_HIDDEN); }
	void TurnOn();
	void TurnOff();
	void HitPoint(traceresult_t &trace);
	void StrikeThink();

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	string_t m_iszLaserTarget;
	// The end sprite; a handle, so a sprite removed by others is simply gone.
	CHandle<CSprite> m_pSprite;
	string_t m_iszSpriteName;
};
