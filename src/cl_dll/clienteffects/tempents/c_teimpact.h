// The receiver of the "Impact" kind: it arrives and plays nothing. The type
// starts at -1; the server's table carries no flags, so they stay 0.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEImpact final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEImpact"; }
	ClientClassRegistration *GetClientClass() override;
	// The two operations this kind adds after the base's; neither does anything.
	virtual void ImpactSoundHook(int) {}
	virtual void ImpactEffectHook(const Vector &, const Vector &) {}

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	int m_iType = -1;
	unsigned char m_ucFlags = 0;
};

C_TEImpact &TEImpactReceiver();
