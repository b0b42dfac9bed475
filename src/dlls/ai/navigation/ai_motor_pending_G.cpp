#include "dlls/ai/navigation/ai_motor.h"

#include "dlls/ai/ai_basenpc.h"

void CAI_Motor::SetIdealYawToTarget(const Vector &position, float yawSpeed)
{
	SetIdealYawAndSpeed(GetOuter()->CalcIdealYaw(position), yawSpeed);
}

float CAI_Motor::StoppingDistance(float minimum)
{
	// This motor keeps no deceleration: the NPC stops where it stands.
	return minimum;
}
