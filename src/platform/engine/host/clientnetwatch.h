// CClientNetWatch: the host's commands that compare the client's world with
// the server's: "net_watch INDEX" prints, every client frame, where the
// server and the client have the entity of that index (0 ends it);
// "net_predcheck 1" compares prediction's view origin for each outgoing
// command, as prediction leaves it before the render stage interpolates the
// player, with the server's player origin once the server has run that
// command, and prints a summary when the host ends.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <map>

class CHostConsole;
class IClientEntityList;
class IPrediction;

class CClientNetWatch
{
public:
	// The largest distance counted as agreeing.
	static constexpr float PREDICTION_TOLERANCE = 0.5f;
	// Predictions older than this many commands are forgotten unchecked.
	static constexpr int KEPT_PREDICTIONS = 90;

	void RegisterCommands(CHostConsole &console);
	void SetClient(IClientEntityList *pEntityList, IPrediction *pPrediction);

	// After prediction's update, before the render stage: the newest command
	// the server has run and the newest the client has made.
	void AfterPrediction(int nAcknowledged, int nOutgoing);
	// After a client frame.
	void AfterFrame(int nFrame);
	// The prediction check's summary, when it ran.
	void PrintSummary() const;

private:
	void CheckAcknowledged(int nAcknowledged);

	IClientEntityList *m_pEntityList = nullptr;
	IPrediction *m_pPrediction = nullptr;
	int m_nWatched = 0;
	bool m_bPredCheck = false;
	// Prediction's view origin by command number.
	std::map<int, Vector> m_Predicted;
	int m_nChecked = 0;
	int m_nOff = 0;
	float m_flLargestError = 0.0f;
};
