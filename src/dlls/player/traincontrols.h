// ITrainControls: what a train a player drives tells the player's train
// control, so the HUD's speed class can be worked out from the train's speed.
#pragma once

class ITrainControls
{
public:
	// The train's top speed; its current speed is its m_flSpeed.
	virtual float MaxSpeed() const = 0;

protected:
	~ITrainControls() = default;
};
