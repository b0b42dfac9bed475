// ITrainControls: what a train a player drives tells the player's train
// control, so the HUD's speed class can be worked out from the train's speed.
#pragma once

class CBaseEntity;

class ITrainControls
{
public:
	// The train's top speed; its current speed is its m_flSpeed.
	virtual float MaxSpeed() const = 0;

protected:
	~ITrainControls() = default;
};

// The top speed of the train; 0 for an entity that tells none.
float TrainMaxSpeed(const CBaseEntity *pTrain);

// The speed class of m_iTrain for a train going at speed, of at most maxSpeed.
int TrainSpeedClass(float speed, float maxSpeed);
