// CLogicMeasureMovement ("logic_measure_movement"): moves a target so that,
// relative to a target reference, it copies the movement of a measured entity
// relative to a measure reference, the translation divided by a scale.
#pragma once

#include "dlls/entities/base/pointentities.h"

// What of the measured entity is copied: its placement, or its eyes.
enum MeasureType_t
{
	MEASURE_POSITION = 0,
	MEASURE_EYE_POSITION,
};

class CLogicMeasureMovement : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicMeasureMovement, CLogicalEntity);
	DATADESC_DECLARE();

	void Activate() override;
	void MeasureThink();

	void InputSetMeasureTarget(inputparams_t &params);
	void InputSetMeasureReference(inputparams_t &params);
	void InputSetTarget(inputparams_t &params);
	void InputSetTargetReference(inputparams_t &params);
	void InputSetTargetScale(inputparams_t &params);
	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	string_t m_strMeasureTarget = STRING_NONE;
	string_t m_strMeasureReference = STRING_NONE;
	string_t m_strTargetReference = STRING_NONE;
	EHANDLE m_hMeasureTarget;
	EHANDLE m_hMeasureReference;
	EHANDLE m_hTarget;
	EHANDLE m_hTargetReference;
	float m_flScale = 0.0f;
	int m_nMeasureType = MEASURE_POSITION;

private:
	void SetMeasureTarget(const char *pszName);
	void SetMeasureReference(const char *pszName);
	void SetTarget(const char *pszName);
	void SetTargetReference(const char *pszName);
	// The measured entity's transform to world space, by the measure type.
	void MeasureTransform(CBaseEntity *pEntity, Matrix3x4 &out);
};
