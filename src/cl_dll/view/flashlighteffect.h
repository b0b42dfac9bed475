// CFlashlightEffect: the light a player carries. Each frame its owner hands it
// the eye position and view axes and it places a light there: a projected,
// textured light made through the shadow manager, or (with "r_newflashlight"
// 0) the engine's older dynamic point light. Near a wall the projected light
// backs away smoothly so its frustum still opens onto what it lights.
#pragma once

#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/vector.h"

struct DynamicLight_t;
struct FlashlightState_t;

class CFlashlightEffect
{
public:
	// Off, holding no light; forces the dynamic light on hardware that cannot
	// project one.
	explicit CFlashlightEffect(int entityIndex);
	virtual ~CFlashlightEffect();
	CFlashlightEffect(const CFlashlightEffect &) = delete;
	CFlashlightEffect &operator=(const CFlashlightEffect &) = delete;

	void SwitchOn();
	// Puts the light out, whichever kind it is.
	void SwitchOff();
	// Nothing while off.
	virtual void PlaceLight(const Vector &position, const Vector &forward, const Vector &right, const Vector &up,
							int distance);

	bool IsOn() const { return m_bOn; }
	int OwnerIndex() const { return m_nOwnerIndex; }
	float PullBack() const { return m_flPullBack; }
	ClientShadowHandle_t ProjectedLight() const { return m_hProjectedLight; }
	const DynamicLight_t *DynamicLight() const { return m_pDynamicLight; }

protected:
	// Creates the projected light, or updates the one held unless its position
	// is locked; then projects it.
	void ShineProjectedLight(const FlashlightState_t &state, bool bHonourLock);

private:
	void PlaceProjectedLight(const Vector &position, const Vector &forward, const Vector &up);
	void PlaceDynamicLight(const Vector &position, const Vector &forward, int distance);
	// The dynamic light dies now when it is still this owner's; either way it
	// is forgotten.
	void RemoveDynamicLight();
	void RemoveProjectedLight();
	void RemoveLight();

	bool m_bOn = false;
	int m_nOwnerIndex;
	ClientShadowHandle_t m_hProjectedLight = CLIENTSHADOW_INVALID_HANDLE;
	DynamicLight_t *m_pDynamicLight = nullptr;
	float m_flPullBack = 1.0f;
};
