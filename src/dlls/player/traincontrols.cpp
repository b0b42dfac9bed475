// The train a player drives: its top speed and the speed class the HUD shows.
#include "dlls/player/traincontrols.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/player/playerthinkbits.h"

float TrainMaxSpeed(const CBaseEntity *pTrain)
{
	const auto *pControls = dynamic_cast<const ITrainControls *>(pTrain);
	return pControls ? pControls->MaxSpeed() : 0.0f;
}

int TrainSpeedClass(float speed, float maxSpeed)
{
	if (speed < 0.0f)
		return PlayerThinkBits::TRAINSTATE_BACKWARDS;
	if (speed == 0.0f)
		return PlayerThinkBits::TRAINSTATE_NEUTRAL;
	if (maxSpeed <= 0.0f)
		return PlayerThinkBits::TRAINSTATE_FAST;
	const float ratio = speed / maxSpeed;
	if (ratio < 0.33f)
		return PlayerThinkBits::TRAINSTATE_SLOW;
	if (ratio < 0.66f)
		return PlayerThinkBits::TRAINSTATE_MEDIUM;
	return PlayerThinkBits::TRAINSTATE_FAST;
}
