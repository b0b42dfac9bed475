// The receiver of an energy shot's splash: position, direction and whether it
// was explosive, handed to the client effects object.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEEnergySplash final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEEnergySplash"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override {}
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
	bool m_bExplosive = false;
};

void PlayEnergySplash(const Vector &position, const Vector &direction, bool bExplosive);
C_TEEnergySplash &TEEnergySplashReceiver();
