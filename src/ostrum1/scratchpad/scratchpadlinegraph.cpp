/*
 * Draws a graph piece by piece, adding to what is already on the pad and never redrawing it.
 * AddSample lengthens the axes when a sample passes the highest time or value so far, adds the
 * time labels that have come due, and joins the sample to the previous one of its line. The
 * highest values and the label count are shared by all lines, so a sample on one line can extend
 * the ticks seen by the others.
 */
#include "ostrum1/scratchpad/scratchpadlinegraph.h"

#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>

namespace
{
const Vector s_White(1.0f, 1.0f, 1.0f);
// One sample draws at most this many of the labels due: a tiny spacing would
// otherwise write millions of commands at once.
constexpr int MAX_LABELS_PER_SAMPLE = 100;
// A graph stops labelling here, which keeps the label counter far from overflow
// and bounds the ticks a new highest value extends.
constexpr int MAX_TIME_LABELS = 1000;
} // namespace

// Both highest values start at the origin, so each axis has no length until a sample goes beyond
// it. The pad is used but not released here, and must outlive the graph.
CScratchPadLineGraph::CScratchPadLineGraph(IScratchPad3D *pPad, const Vector &vecTimeAxis, float flTimeScale,
										   const Vector &vecTimeAxisColour, float flTimeOrigin,
										   float flSecondsPerLabel, const Vector &vecValueAxis, float flValueScale,
										   const Vector &vecValueAxisColour, float flValueOrigin)
	: m_pPad(pPad), m_vecTimeAxis(vecTimeAxis), m_flTimeScale(flTimeScale), m_vecTimeAxisColour(vecTimeAxisColour),
	  m_flTimeOrigin(flTimeOrigin), m_flSecondsPerLabel(flSecondsPerLabel), m_vecValueAxis(vecValueAxis),
	  m_flValueScale(flValueScale), m_vecValueAxisColour(vecValueAxisColour), m_flValueOrigin(flValueOrigin),
	  m_flHighestTime(flTimeOrigin), m_flHighestValue(flValueOrigin)
{
}

int CScratchPadLineGraph::AddLine(const Vector &vecColour)
{
	m_Lines.push_back({true, 0.0f, 0.0f, vecColour});
	return static_cast<int>(m_Lines.size()) - 1;
}

// The graph's origin maps to the pad's (0, 0, 0). With time origin 10 and time scale 2, time 13
// lies 6 times vecTimeAxis from there.
Vector CScratchPadLineGraph::Position(float flTime, float flValue) const
{
	return m_vecTimeAxis * ((flTime - m_flTimeOrigin) * m_flTimeScale) +
		   m_vecValueAxis * ((flValue - m_flValueOrigin) * m_flValueScale);
}

void CScratchPadLineGraph::DrawGraphLine(float flTime0, float flValue0, float flTime1, float flValue1,
										 const Vector &vecColour)
{
	m_pPad->DrawLine(ScratchPadVertex(Position(flTime0, flValue0), vecColour),
					 ScratchPadVertex(Position(flTime1, flValue1), vecColour));
}

void CScratchPadLineGraph::DrawTimeLabel()
{
	// Computed from the label's index instead of by repeated addition, so rounding errors do not
	// build up.
	float flLabelTime = m_nTimeLabels * m_flSecondsPerLabel + m_flTimeOrigin;
	char text[64];
	Q_snprintf(text, sizeof(text), "time: %.2f", flLabelTime);
	ScratchPadTextParams params;
	params.m_vecPos = Position(flLabelTime, m_flValueOrigin - 5.0f);
	params.m_flLetterSize = 3.0f;
	m_pPad->DrawText(text, params);
	DrawGraphLine(flLabelTime, m_flValueOrigin, flLabelTime, m_flHighestValue, s_White);
	++m_nTimeLabels;
}

void CScratchPadLineGraph::AddSample(int iLine, float flTime, float flValue)
{
	if (iLine < 0 || iLine >= static_cast<int>(m_Lines.size()))
		return;

	if (flTime > m_flHighestTime)
	{
		DrawGraphLine(m_flHighestTime, m_flValueOrigin, flTime, m_flValueOrigin, m_vecTimeAxisColour);
		m_flHighestTime = flTime;
	}

	if (flValue > m_flHighestValue)
	{
		DrawGraphLine(m_flTimeOrigin, m_flHighestValue, m_flTimeOrigin, flValue, m_vecValueAxisColour);
		// The existing ticks gain just the stretch from the old highest value to the new one, so
		// this must run before m_flHighestValue changes. Labels come later, so that new ticks
		// start at full height.
		for (int i = 0; i < m_nTimeLabels; ++i)
		{
			float flLabelTime = i * m_flSecondsPerLabel + m_flTimeOrigin;
			DrawGraphLine(flLabelTime, m_flHighestValue, flLabelTime, flValue, s_White);
		}
		m_flHighestValue = flValue;
	}

	// Without a positive label spacing there are no labels (and no endless loop).
	if (m_flSecondsPerLabel > 0.0f)
	{
		// A label is due once time passes the midpoint before it. With spacing 5 and origin 0,
		// time 2 gives ceil(0.9) = 1 label, and time 3 gives ceil(1.1) = 2, the second at time 5.
		// The result stays a float because a huge value might not fit an int.
		const float flDue = std::ceil((flTime - m_flTimeOrigin) / m_flSecondsPerLabel + 0.5f);
		// Labels beyond this sample's share are left for later samples to draw.
		const int nLimit = std::min(m_nTimeLabels + MAX_LABELS_PER_SAMPLE, MAX_TIME_LABELS);
		while (m_nTimeLabels < nLimit && m_nTimeLabels < flDue)
			DrawTimeLabel();
	}

	Line &line = m_Lines[iLine];
	// The first sample has no predecessor to join, so it is just remembered.
	if (!line.m_bFirstSample)
		DrawGraphLine(line.m_flLastTime, line.m_flLastValue, flTime, flValue, line.m_vecColour);
	line.m_flLastTime = flTime;
	line.m_flLastValue = flValue;
	line.m_bFirstSample = false;
}
