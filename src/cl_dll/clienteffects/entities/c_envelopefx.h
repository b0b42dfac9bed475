// C_EnvelopeFX: a base for effects that are no entities but renderables of
// their own in the client leaf system. It keeps the render position, whether
// the effect is shown, and its leaf-system entry, which Update brings in line
// with the active state; drawing is the derived effect's.
#pragma once

#include "cl_dll/clienteffects/particles/defaultclientrenderable.h"
#include "ostrum1/mathlib/vector.h"

class C_EnvelopeFX : public CDefaultClientRenderable
{
public:
	C_EnvelopeFX() = default;
	// Leaves the leaf system (a renderable never added is ignored there).
	~C_EnvelopeFX() override;

	// Active: in the leaf system (added once, then marked changed); inactive: out of it.
	virtual void Update();
	virtual void SetRenderOrigin(const Vector &origin) { m_vecRenderOrigin = origin; }
	virtual void SetTime(float flTime) { m_flTime = flTime; }
	virtual void SetTimeLimit(float flTimeLimit) { m_flTimeLimit = flTimeLimit; }
	virtual void SetActive(bool bActive) { m_bActive = bActive; }
	// Keeps the two values for the derived effect and shows it from time 0.
	virtual void EffectInit(int nFirstValue, int nSecondValue);
	virtual void EffectShutdown();

	const Vector &GetDrawOrigin() override { return m_vecRenderOrigin; }
	const QAngle &GetDrawAngles() override;
	bool ShouldDraw() override { return true; }
	bool IsTransparent() override { return true; }
	bool ShouldReceiveProjectedTextures(int) override { return false; }
	void GetRenderBounds(Vector &mins, Vector &maxs) override;

	bool IsActive() const { return m_bActive; }
	float GetTime() const { return m_flTime; }
	float GetTimeLimit() const { return m_flTimeLimit; }
	int GetFirstValue() const { return m_nFirstValue; }
	int GetSecondValue() const { return m_nSecondValue; }

protected:
	int m_nFirstValue = 0;
	int m_nSecondValue = 0;
	bool m_bActive = false;
	float m_flTime = 0.0f;
	float m_flTimeLimit = 0.0f;
	Vector m_vecRenderOrigin{0.0f, 0.0f, 0.0f};
};
