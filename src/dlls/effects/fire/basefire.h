// CBaseFire: the base of the entities that show a burning fire. They carry only
// a scale target, its time and flag bits; the client draws and interpolates the
// flames from them.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CBaseFire : public CBaseEntity
{
public:
	CLASS_ALIASES(CBaseFire, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int FIREFLAG_ACTIVE = 0x1;
	static constexpr int FIREFLAG_SMOKE = 0x2;
	static constexpr int FIREFLAG_GLOW = 0x8;

	// A scale change from startScale to scale over the given seconds.
	virtual void Scale(float startScale, float scale, float time);
	// A scale change from wherever the client is now.
	virtual void Scale(float scale, float time);
	virtual void Enable(bool bEnable);
	void EnableSmoke(bool bEnable) { SetFlag(FIREFLAG_SMOKE, bEnable); }
	void EnableGlow(bool bEnable) { SetFlag(FIREFLAG_GLOW, bEnable); }

	float m_flStartScale = 0.0f;
	float m_flScale = 0.0f;
	float m_flScaleTime = 0.0f;
	int m_nFlags = 0;

protected:
	void SetFlag(int flag, bool bOn) { SetNetworked(m_nFlags, bOn ? (m_nFlags | flag) : (m_nFlags & ~flag)); }
};
