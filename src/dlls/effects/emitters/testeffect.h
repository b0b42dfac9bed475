// CTestEffect ("test_effect"): a debugging show of lightning beams that grow
// from this point over three seconds after each use, then vanish.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CTestEffect : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestEffect, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int MAX_BEAMS = 24;
	static constexpr float SHOW_SECONDS = 3.0f;

	void Spawn() override;
	void Precache() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	void TestThink();

	int m_iBeam = 0;
	// Handles, so a beam removed elsewhere is simply skipped.
	EHANDLE m_hBeam[MAX_BEAMS];
	float m_flBeamTime[MAX_BEAMS] = {};
	float m_flStartTime = 0.0f;

private:
	void AddBeam();
	void RemoveBeams();
};
