// CChoreoClockTable: what the scene clock reads of each event of a scene, side
// by side in one array (the events themselves are large and lie apart, so a
// step reading them all would wait on memory for every one), with the finder
// over the scene's sections and the orders kept for runs of equal start. Read from the events again after any change the
// edit count notes (choreoclockedits.h); the clock's own starts and stops are
// no such change, it writes them here itself.
#pragma once

#include "dlls/animation/choreography/clock/choreorunorders.h"
#include "dlls/animation/choreography/clock/choreosectionfinder.h"
#include "dlls/animation/choreography/events/choreoeventtypes.h"

#include <cstddef>
#include <memory>
#include <vector>

class CChoreoEvent;

struct ChoreoClockEntry_t
{
	float m_flStart;
	// The end time, or the start for an event without one.
	float m_flEnd;
	ChoreoEventType m_Type;
	bool m_bHasEnd;
	bool m_bResumeCondition;
	bool m_bProcessing;
};

class CChoreoClockTable
{
public:
	// Whether the table still says what the scene's events say.
	bool IsCurrent(size_t eventCount) const;
	// Reads every event, in scene order, and the sections.
	void Read(const std::vector<CChoreoEvent *> &events, const std::vector<CChoreoEvent *> &sections);

	const ChoreoClockEntry_t &Entry(size_t position) const { return m_Entries[position]; }
	const CChoreoSectionFinder &Finder() const { return *m_pFinder; }
	CChoreoRunOrders &RunOrders() { return m_RunOrders; }
	// The events at these positions (increasing, each with a start that is a
	// number) by start, equal starts in scene order: indices into positions.
	std::vector<size_t> SortByStart(const std::vector<size_t> &positions);
	// The clock started (or stopped) the event at the position.
	void SetProcessing(size_t position, bool bProcessing) { m_Entries[position].m_bProcessing = bProcessing; }

private:
	std::vector<ChoreoClockEntry_t> m_Entries;
	// The positions of the events whose start is a number, by start (stable).
	std::vector<size_t> m_ByStart;
	// For SortByStart: one more than an event's index among the positions asked about, else 0.
	std::vector<size_t> m_StepMarks;
	std::unique_ptr<CChoreoSectionFinder> m_pFinder;
	CChoreoRunOrders m_RunOrders;
	unsigned m_nEditsSeen = 0;
};
