// CPointCamera ("point_camera"): a camera whose view the client renders into a
// texture for monitors. It is sent only while active, and only a camera that
// is on may be activated; its field of view can be changed over time.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/mathlib/color.h"

struct inputparams_t;

class CPointCamera : public CBaseEntity
{
public:
	CLASS_ALIASES(CPointCamera, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flag: the camera starts off, so it cannot be activated until turned on.
	static constexpr int kPointCameraFlagStartOff = 1;
	static constexpr float FOV_THINK_INTERVAL = 0.05f;

	CPointCamera();
	~CPointCamera() override;

	void Spawn() override;
	// Always sent while active, never otherwise.
	int UpdateTransmitState() override;

	// A camera that is not on is always made inactive.
	void SetActive(bool bActive);
	bool IsActive() const { return m_bActive; }

	void InputChangeFOV(inputparams_t &params);
	void InputSetOnAndTurnOthersOff(inputparams_t &params);
	void InputSetOn(inputparams_t &params);
	void InputSetOff(inputparams_t &params);
	// Moves the field of view towards the target each interval until it is there.
	void ChangeFOVThink();

	// The camera list's link.
	CPointCamera *m_pNext = nullptr;

	float m_TargetFOV = 0.0f;
	float m_DegreesPerSecond = 0.0f;
	float m_FOV = 0.0f;
	float m_Resolution = 0.0f;
	bool m_bFogEnable = false;
	Color m_FogColor;
	float m_flFogStart = 0.0f;
	float m_flFogEnd = 0.0f;
	bool m_bActive = false;
	bool m_bUseScreenAspectRatio = false;
	bool m_bIsOn = false;

private:
	// Puts the view at the target now and ends any change in progress.
	void SetFOVAtOnce();
};

// The newest camera of the level, or null; the rest follow through m_pNext.
CPointCamera *GetFirstPointCamera();
