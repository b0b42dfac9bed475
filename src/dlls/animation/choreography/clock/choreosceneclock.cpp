// The scene's playback clock: which events start, run and stop in a step of
// scene time, pauses at sections and events with a resume condition, and
// speech started early by the speech latency.
#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/animation/choreography/clock/choreostepsections.h"
#include "dlls/animation/choreography/clock/choreosteporder.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

#include <algorithm>
#include <cmath>

namespace
{
float ChoreoClockEnd(const CChoreoEvent *pEvent)
{
	return pEvent->HasEndTime() ? pEvent->GetEndTime() : pEvent->GetStartTime();
}
} // namespace

void ChoreoScene::ResetPlayback(bool bForward, float rangeStart, float rangeEnd)
{
	m_ActivePauses.clear();
	m_SectionEvents.clear();
	for (CChoreoEvent *pEvent : m_Events)
	{
		pEvent->ResetProcessing();
		if (pEvent->GetType() == SECTION)
			m_SectionEvents.push_back(pEvent);
	}
	m_flEarliestTime = ComputeEarliestTime();
	m_flLatestTime = ComputeLatestTime();
	m_flCurrentTime = bForward ? m_flEarliestTime : m_flLatestTime;
	m_nActiveEvents = GetEventCount();
	m_flPlayRange[0] = rangeStart;
	m_flPlayRange[1] = rangeEnd;
}

// The event itself is looked at only when a section holds it back.
ChoreoScene::EChoreoStepState ChoreoScene::StepState(const ChoreoClockEntry_t &entry, CChoreoEvent *pEvent, float t0,
													 float t1, bool &bActive, CChoreoStepSections &step)
{
	bActive = false;
	const bool bForward = t1 - t0 >= 0.0f;
	const float lower = std::min(t0, t1);
	const float upper = std::max(t0, t1);
	float start = entry.m_flStart;
	const float end = entry.m_flEnd;

	// A speech line starting before the step can only be held by a section
	// whose start is no number: every other section it looks at starts before
	// the step too.
	const bool bMayBeHeld = !(entry.m_flStart < lower) || step.Finder().HasStartWithoutNumber();
	if (entry.m_Type == SPEAK && bForward && bMayBeHeld)
	{
		start -= m_flSpeechLatency;
		CChoreoEvent *pSection = step.HoldingSection(m_SectionEvents, start, entry.m_flStart);
		if (pSection && !(pSection->GetStartTime() < lower))
		{
			step.Hold(pSection, pEvent);
			return entry.m_bProcessing ? EChoreoStepState::Stop : EChoreoStepState::None;
		}
	}
	if (entry.m_Type == SUBSCENE && m_bNested)
		return entry.m_bProcessing ? EChoreoStepState::Stop : EChoreoStepState::None;

	if (entry.m_bProcessing)
	{
		if (lower > end || lower < start)
			return EChoreoStepState::Stop;
		bActive = true;
		return EChoreoStepState::Run;
	}
	if (start <= lower && lower <= end)
	{
		bActive = true;
		return entry.m_bResumeCondition ? EChoreoStepState::StartWithPause : EChoreoStepState::Start;
	}
	if (!entry.m_bHasEnd && start >= lower && start <= upper)
	{
		bActive = true;
		return EChoreoStepState::Start;
	}
	return EChoreoStepState::None;
}

// Without an event whose start is no number, the table's events sorted by
// start give the step's own.
std::vector<size_t> ChoreoScene::StepOrder(const std::vector<ChoreoStepEntry> &step,
										   const std::vector<CChoreoEvent *> &stepEvents,
										   const std::vector<float> &stepStarts)
{
	CChoreoRunOrders &orders = m_ClockTable.RunOrders();
	if (std::any_of(stepStarts.begin(), stepStarts.end(), [](float start) { return std::isnan(start); }))
		return ChoreoStepOrder(stepEvents, stepStarts, orders);
	std::vector<size_t> positions;
	positions.reserve(step.size());
	for (const ChoreoStepEntry &entry : step)
		positions.push_back(entry.position);
	return ChoreoStepOrderOfSorted(stepEvents, stepStarts, m_ClockTable.SortByStart(positions), orders);
}

void ChoreoScene::AdvanceTo(float t)
{
	const float previous = m_flCurrentTime;
	m_nActiveEvents = 0;
	ClearPauseDependencies();
	if (!m_ClockTable.IsCurrent(m_Events.size()))
		m_ClockTable.Read(m_Events, m_SectionEvents);

	CChoreoStepSections sections(m_ClockTable.Finder());
	std::vector<ChoreoStepEntry> step;
	std::vector<CChoreoEvent *> stepEvents;
	std::vector<float> stepStarts;
	for (size_t position = 0; position < m_Events.size(); ++position)
	{
		CChoreoEvent *pEvent = m_Events[position];
		bool bActive = false;
		const EChoreoStepState state =
			StepState(m_ClockTable.Entry(position), pEvent, previous, t, bActive, sections);
		if (bActive)
			++m_nActiveEvents;
		if (state == EChoreoStepState::None)
			continue;
		step.push_back(ChoreoStepEntry{pEvent, state, position});
		stepEvents.push_back(pEvent);
		stepStarts.push_back(m_ClockTable.Entry(position).m_flStart);
	}

	for (size_t index : StepOrder(step, stepEvents, stepStarts))
	{
		const ChoreoStepEntry &entry = step[index];
		CChoreoEvent *pEvent = entry.pEvent;
		switch (entry.state)
		{
		case EChoreoStepState::Start:
		case EChoreoStepState::StartWithPause:
		{
			m_ClockTable.SetProcessing(entry.position, true);
			pEvent->StartProcessingFromClock(m_pCallback, this, previous);
			if (entry.state == EChoreoStepState::StartWithPause)
				m_ActivePauses.push_back(pEvent);
			if (pEvent->GetType() == SECTION)
			{
				m_nCurrentSection = sections.Finder().PositionOf(pEvent);
			}
			break;
		}
		case EChoreoStepState::Run:
			pEvent->ContinueProcessing(m_pCallback, this, previous);
			break;
		case EChoreoStepState::Stop:
			m_ClockTable.SetProcessing(entry.position, false);
			pEvent->StopProcessingFromClock(m_pCallback, this, previous);
			break;
		case EChoreoStepState::None:
			break;
		}
	}
	m_flCurrentTime = t;
}

bool ChoreoScene::IsFinished() const
{
	if (m_flCurrentTime > m_flLatestTime)
		return m_nActiveEvents == 0;
	return m_flCurrentTime < m_flEarliestTime;
}

bool ChoreoScene::ArePausesComplete()
{
	for (CChoreoEvent *pEvent : m_ActivePauses)
	{
		if (!pEvent->CheckCondition(m_pCallback, this, m_flCurrentTime))
			return false;
	}
	return true;
}

void ChoreoScene::ResumeAfterPause()
{
	if (m_nCurrentSection >= 0 && m_nCurrentSection < static_cast<int>(m_SectionEvents.size()))
	{
		std::vector<CChoreoEvent *> dependents;
		m_SectionEvents[m_nCurrentSection]->GetDependentEvents(dependents);
		for (CChoreoEvent *pEvent : dependents)
			pEvent->StartProcessing(m_pCallback, this, m_flCurrentTime);
	}
	m_nCurrentSection = -1;
	m_ActivePauses.clear();
}

void ChoreoScene::GetPlayRange(float &start, float &end) const
{
	start = m_flPlayRange[0];
	end = m_flPlayRange[1];
}

float ChoreoScene::ComputeStopTime() const
{
	float stop = 0.0f;
	for (const CChoreoEvent *pEvent : m_Events)
		stop = std::max(stop, ChoreoClockEnd(pEvent));
	return stop;
}

float ChoreoScene::ComputeEarliestTime() const
{
	float earliest = 0.0f;
	for (const CChoreoEvent *pEvent : m_Events)
	{
		float start = pEvent->GetStartTime();
		if (pEvent->GetType() == SPEAK)
			start -= m_flSpeechLatency;
		earliest = std::min(earliest, start);
	}
	return earliest;
}

float ChoreoScene::ComputeLatestTime() const
{
	float latest = 0.0f;
	for (const CChoreoEvent *pEvent : m_Events)
	{
		float end = ChoreoClockEnd(pEvent);
		if (pEvent->GetType() == SPEAK)
			end += m_flSpeechLatency;
		latest = std::max(latest, end);
	}
	return latest;
}

bool ChoreoScene::HasPendingSpeech() const
{
	for (const CChoreoEvent *pEvent : m_Events)
	{
		if (pEvent->GetType() == SPEAK && pEvent->GetStartTime() > m_flCurrentTime)
			return true;
	}
	return false;
}

bool ChoreoScene::HasFlexAnimationNow() const
{
	for (const CChoreoEvent *pEvent : m_Events)
	{
		if (pEvent->GetType() == FLEXANIMATION && pEvent->GetStartTime() <= m_flCurrentTime &&
			m_flCurrentTime <= pEvent->GetEndTime())
			return true;
	}
	return false;
}

void ChoreoScene::ClearPauseDependencies()
{
	for (CChoreoEvent *pSection : m_SectionEvents)
		pSection->ClearDependentEvents();
}
