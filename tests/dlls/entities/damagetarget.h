// Test entities of the damage and bullet suites: a target that counts the damage
// events it receives and bleeds in a chosen colour, and a damage filter whose
// answer the test sets.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/takedamageinfo.h"

class CDamageTarget : public CBaseEntity
{
public:
	CLASS_ALIASES(CDamageTarget, CBaseEntity);
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		++m_nDamageEvents;
		m_flLastDamage = info.GetDamage();
		m_nLastDamageType = info.GetDamageType();
		return BaseClass::OnTakeDamage(info);
	}
	int BloodColor() override { return m_nBloodColor; }
	int m_nDamageEvents = 0;
	float m_flLastDamage = 0.0f;
	int m_nLastDamageType = 0;
	int m_nBloodColor = DONT_BLEED;
};

class CTestDamageFilter : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestDamageFilter, CBaseEntity);
	bool PassesDamageFilter(const CTakeDamageInfo &) override { return m_bPasses; }
	bool m_bPasses = true;
};
