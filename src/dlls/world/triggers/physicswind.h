// CPhysicsWind: the motion callback of a "trigger_wind". It blows each attached
// object along the wind's yaw, swaying it by up to 30 degrees around it and
// lifting it, each object at its own rate.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqphysicscontrollers.h"

#include <array>

class CPhysicsWind : public IMotionEvent
{
public:
	CLASS_ALIASES_ROOT(CPhysicsWind);
	DATADESC_DECLARE();
	virtual ~CPhysicsWind() = default;

	// Nothing while the speed is 0; else a world force from the object's rate.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	int m_nWindYaw = 0;
	float m_flWindSpeed = 0.0f;

	// Objects sway at one of this many rates.
	static constexpr int WIND_RATE_COUNT = 15;

private:
	// The push of objects at a rate index, before the speed: worked out once
	// for the time and yaw, shared by every object at that rate.
	const Vector &SwayPush(int rateIndex);
	// Works out the push at a rate index for the noted time and yaw.
	void WorkOutSwayPush(int rateIndex);

	float m_flSwayTime = 0.0f;
	int m_nSwayYaw = 0;
	std::array<Vector, WIND_RATE_COUNT> m_SwayPushes{};
	std::array<bool, WIND_RATE_COUNT> m_bSwayKnown{};
};
