// The receivers of metal sparks and of a bullet glancing off armour: each hands
// its position and direction to the client effects object (metal sparks; the
// ricochet adds its sound). The armour ricochet receives the same values.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEMetalSparks : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEMetalSparks"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override {}
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
};

class C_TEArmorRicochet final : public C_TEMetalSparks
{
public:
	const char *GetClientClassName() override { return "C_TEArmorRicochet"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;
};

// The local forms, and the two receivers.
void PlayMetalSparks(const Vector &position, const Vector &direction);
void PlayArmorRicochet(const Vector &position, const Vector &direction);
C_TEMetalSparks &TEMetalSparksReceiver();
C_TEArmorRicochet &TEArmorRicochetReceiver();
