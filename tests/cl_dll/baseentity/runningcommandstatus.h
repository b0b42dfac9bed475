// CRunningCommandStatus: the prediction object as the entity layer sees it
// while player 1's command runs, for tests of entities created by prediction.
#pragma once

#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"

namespace baseentitytest
{
class CRunningCommandStatus final : public IPredictionStatus
{
public:
	bool InPrediction() override { return true; }
	bool IsFirstTimePredicted() override { return m_bFirstTime; }
	int GetIncomingPacketNumber() override { return m_nPacket; }
	bool GetRunningCommand(int &playerIndex, int &commandNumber) override
	{
		playerIndex = 1;
		commandNumber = m_nCommand;
		return true;
	}
	bool m_bFirstTime = true;
	int m_nPacket = 0;
	int m_nCommand = 100;
};
} // namespace baseentitytest
