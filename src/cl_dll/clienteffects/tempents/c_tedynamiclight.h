// The receiver of a dynamic light: every light of this kind shares one key of
// the engine's dynamic lights, so a new one replaces the last. Colour and
// exponent are kept as one byte each (the low byte of the integer); the light
// dies the given seconds after the client's current time.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEDynamicLight final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEDynamicLight"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int r = 0;
	int g = 0;
	int b = 0;
	int exponent = 0;
	float m_fRadius = 0.0f;
	float m_fTime = 0.0f;
	float m_fDecay = 0.0f;
};

// The key every light of this kind is allocated with.
constexpr int TEMPENT_DYNAMIC_LIGHT_KEY = 0x10000000;

void PlayDynamicLight(const Vector &origin, int red, int green, int blue, int exponent, float radius, float time,
					  float decay);
C_TEDynamicLight &TEDynamicLightReceiver();
