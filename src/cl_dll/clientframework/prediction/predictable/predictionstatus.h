// What the entity layer asks the client's prediction object while it re-runs
// commands. The prediction object installs itself at start-up; until one does,
// nothing is being predicted, every command counts as predicted for the first
// time and the incoming packet is 0.
#pragma once

class IPredictionStatus
{
public:
	virtual bool InPrediction() = 0;
	virtual bool IsFirstTimePredicted() = 0;
	// The world-update packet the last entity packet belonged to.
	virtual int GetIncomingPacketNumber() = 0;
	// The command being run: its player's entity index and its command number;
	// false between commands.
	virtual bool GetRunningCommand(int &playerIndex, int &commandNumber) = 0;

protected:
	~IPredictionStatus() = default;
};

// Null uninstalls.
void SetPredictionStatus(IPredictionStatus *pStatus);
IPredictionStatus *GetPredictionStatus();

bool PredictionInProgress();
bool PredictionIsFirstTimePredicted();
int PredictionIncomingPacketNumber();
