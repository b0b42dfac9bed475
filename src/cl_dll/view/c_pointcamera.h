// C_PointCamera: the client's mirror of a point camera (network class
// "CPointCamera"), whose view the monitors draw into the camera texture, with
// its field of view and its own fog. Every camera is on one list, newest
// first, which forgets its cameras at the level's end. It is never drawn.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "ostrum1/mathlib/color.h"

class C_PointCamera : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_PointCamera, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	C_PointCamera();
	~C_PointCamera() override;

	const char *GetClientClassName() override { return "C_PointCamera"; }
	bool ShouldDraw() override { return false; }

	float GetFOV() const { return m_FOV; }
	float GetResolution() const { return m_Resolution; }
	bool IsFogEnabled() const { return m_bFogEnable; }
	// Red, green and blue, 0 .. 255.
	void GetFogColor(unsigned char &r, unsigned char &g, unsigned char &b) const;
	float GetFogStart() const { return m_flFogStart; }
	float GetFogEnd() const { return m_flFogEnd; }
	bool IsActive() const { return m_bActive; }
	bool UsesScreenAspectRatio() const { return m_bUseScreenAspectRatio; }

	// The camera list's link.
	C_PointCamera *m_pNext = nullptr;

	float m_FOV = 90.0f;
	float m_Resolution = 0.0f;
	bool m_bFogEnable = false;
	Color m_FogColor;
	float m_flFogStart = 0.0f;
	float m_flFogEnd = 0.0f;
	bool m_bActive = false;
	bool m_bUseScreenAspectRatio = false;
};

// The newest camera of the level, or null; the rest follow through m_pNext.
C_PointCamera *GetPointCameraList();
