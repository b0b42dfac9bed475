/*
 * Holds the installed prediction object and answers with fixed defaults while there is none, so
 * users of the three query functions need no null check. The pointer is borrowed, never deleted
 * here.
 */
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"

namespace
{
IPredictionStatus *g_pPredictionStatus = nullptr;
} // namespace

void SetPredictionStatus(IPredictionStatus *pStatus)
{
	g_pPredictionStatus = pStatus;
}

IPredictionStatus *GetPredictionStatus()
{
	return g_pPredictionStatus;
}

bool PredictionInProgress()
{
	return g_pPredictionStatus && g_pPredictionStatus->InPrediction();
}

bool PredictionIsFirstTimePredicted()
{
	return !g_pPredictionStatus || g_pPredictionStatus->IsFirstTimePredicted();
}

int PredictionIncomingPacketNumber()
{
	return g_pPredictionStatus ? g_pPredictionStatus->GetIncomingPacketNumber() : 0;
}
