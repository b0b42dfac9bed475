// CPointAngleSensor ("point_anglesensor"): watches which way a target entity
// faces every tick, reports the facing as a vector and fires when the target
// has faced a look-at entity within a tolerance for a given time.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

// Whether the entity's forward vector points at the look-at entity within the
// tolerance (a cosine); the dot product goes to *pDot when given. False (dot 0)
// when either is missing.
bool FacesWithin(CBaseEntity *pEntity, CBaseEntity *pLookAt, float tolerance, float *pDot = nullptr);

class CPointAngleSensor : public CPointEntity
{
public:
	CLASS_ALIASES(CPointAngleSensor, CPointEntity);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Activate() override;
	void Think() override;
	int DrawDebugTextOverlays() override;

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputTest(inputparams_t &params);
	void InputSetTargetEntity(inputparams_t &params);

	bool m_bDisabled = false;
	string_t m_nLookAtName = STRING_NONE;
	EHANDLE m_hTargetEntity;
	EHANDLE m_hLookAtEntity;
	float m_flDuration = 0.0f;
	float m_flDotTolerance = 0.0f;
	float m_flFacingTime = 0.0f;
	bool m_bFired = false;
	COutputNoValue m_OnFacingLookat;
	COutputNoValue m_OnNotFacingLookat;
	COutputVec3 m_TargetDir;
};
