// A line graph drawn into a scratch pad as samples arrive: value over time, with
// axes that grow with the samples and a labelled tick every few seconds.
#pragma once

#include "ostrum1/scratchpad/iscratchpad3d.h"

#include <vector>

class CScratchPadLineGraph
{
public:
	CScratchPadLineGraph(IScratchPad3D *pPad, const Vector &vecTimeAxis, float flTimeScale,
						 const Vector &vecTimeAxisColour, float flTimeOrigin, float flSecondsPerLabel,
						 const Vector &vecValueAxis, float flValueScale, const Vector &vecValueAxisColour,
						 float flValueOrigin);

	// A new line of the graph; answers its index.
	int AddLine(const Vector &vecColour);
	// Extends line iLine to (flTime, flValue); unknown lines are ignored.
	void AddSample(int iLine, float flTime, float flValue);

private:
	struct Line
	{
		bool m_bFirstSample;
		float m_flLastTime;
		float m_flLastValue;
		Vector m_vecColour;
	};

	Vector Position(float flTime, float flValue) const;
	void DrawGraphLine(float flTime0, float flValue0, float flTime1, float flValue1, const Vector &vecColour);
	void DrawTimeLabel();

	IScratchPad3D *m_pPad;
	std::vector<Line> m_Lines;
	Vector m_vecTimeAxis;
	float m_flTimeScale;
	Vector m_vecTimeAxisColour;
	float m_flTimeOrigin;
	float m_flSecondsPerLabel;
	Vector m_vecValueAxis;
	float m_flValueScale;
	Vector m_vecValueAxisColour;
	float m_flValueOrigin;
	int m_nTimeLabels = 0;
	float m_flHighestTime;
	float m_flHighestValue;
};
