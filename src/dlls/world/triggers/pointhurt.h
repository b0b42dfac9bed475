// CPointHurt ("point_hurt"): while on, hurts the entities of a name, or all
// within a radius of it, every few tenths of a second.
#pragma once

#include "dlls/entities/base/pointentities.h"

enum PointHurtSpawnFlags_t
{
	SF_POINT_HURT_START_ON = 0x1,
};

class CPointHurt : public CPointEntity
{
public:
	CLASS_ALIASES(CPointHurt, CPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override {}
	void HurtThink();

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputHurt(inputparams_t &params);

	int m_nDamage = 0;
	int m_bitsDamageType = 0;
	float m_flRadius = 0.0f;
	float m_flDelay = 0.0f;
	string_t m_strTarget;
	EHANDLE m_pActivator;
};
