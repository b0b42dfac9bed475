/*
 * Copies the clock's view of the events into flat arrays, stamped with the edit count. IsCurrent
 * compares that stamp, and Read rebuilds everything derived from the events together.
 */
#include "dlls/animation/choreography/clock/choreoclocktable.h"

#include "dlls/animation/choreography/clock/choreoclockedits.h"
#include "dlls/animation/choreography/events/choreoevent.h"

#include <algorithm>
#include <cmath>

bool CChoreoClockTable::IsCurrent(size_t eventCount) const
{
	return m_pFinder && m_Entries.size() == eventCount && m_nEditsSeen == ChoreoClockEditCount();
}

void CChoreoClockTable::Read(const std::vector<CChoreoEvent *> &events, const std::vector<CChoreoEvent *> &sections)
{
	m_nEditsSeen = ChoreoClockEditCount();
	m_Entries.clear();
	m_Entries.reserve(events.size());
	for (const CChoreoEvent *pEvent : events)
	{
		const bool bHasEnd = pEvent->HasEndTime();
		m_Entries.push_back(ChoreoClockEntry_t{pEvent->GetStartTime(),
											   bHasEnd ? pEvent->GetEndTime() : pEvent->GetStartTime(),
											   pEvent->GetType(), bHasEnd, pEvent->IsResumeCondition(),
											   pEvent->IsProcessing()});
	}
	m_ByStart.clear();
	for (size_t position = 0; position < m_Entries.size(); ++position)
	{
		// NaN compares false with everything, which would break the ordering the sort relies on.
		if (!std::isnan(m_Entries[position].m_flStart))
			m_ByStart.push_back(position);
	}
	std::stable_sort(m_ByStart.begin(), m_ByStart.end(),
					 [this](size_t a, size_t b) { return m_Entries[a].m_flStart < m_Entries[b].m_flStart; });
	m_StepMarks.assign(m_Entries.size(), 0);
	m_pFinder = std::make_unique<CChoreoSectionFinder>(sections);
	m_RunOrders.Clear();
}

std::vector<size_t> CChoreoClockTable::SortByStart(const std::vector<size_t> &positions)
{
	// For positions 2, 5, 7 with starts 3, 1, 1 the marks are 1, 2, 3; walking by start meets 5,
	// 7, 2 and returns 1, 2, 0.
	for (size_t i = 0; i < positions.size(); ++i)
		m_StepMarks[positions[i]] = i + 1;
	std::vector<size_t> sorted;
	sorted.reserve(positions.size());
	for (size_t position : m_ByStart)
	{
		if (m_StepMarks[position] == 0)
			continue;
		sorted.push_back(m_StepMarks[position] - 1);
		// Marks go back to zero for the next call, which is why each position asked about must be
		// in m_ByStart.
		m_StepMarks[position] = 0;
	}
	return sorted;
}
