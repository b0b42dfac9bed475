#include "dlls/animation/choreography/clock/choreosteporder.h"

#include "dlls/animation/choreography/clock/choreoruninserter.h"
#include "dlls/animation/choreography/clock/choreorunorders.h"
#include "dlls/animation/choreography/events/choreoevent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace
{
using StepRun_t = std::vector<size_t>;

// Stable insertion of the run's events, one by one.
void ChoreoInsertRun(const std::vector<CChoreoEvent *> &events, StepRun_t &run)
{
	StepRun_t ordered;
	ordered.reserve(run.size());
	for (size_t index : run)
	{
		size_t position = ordered.size();
		while (position > 0 && ChoreoClockEventLess(events[index], events[ordered[position - 1]]))
			--position;
		ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(position), index);
	}
	run = std::move(ordered);
}

using ChoreoChannelKey_t = std::pair<const void *, const void *>;

ChoreoChannelKey_t ChoreoChannelOf(const CChoreoEvent *pEvent)
{
	return {pEvent->GetActor(), pEvent->GetChannel()};
}

// Whether the events, among which the order compares by channel and name only,
// are all of one channel or each of its own: then the order is a strict weak one.
bool ChoreoChannelsUniformOrDistinct(const std::vector<const CChoreoEvent *> &group)
{
	std::vector<ChoreoChannelKey_t> channels;
	channels.reserve(group.size());
	for (const CChoreoEvent *pEvent : group)
		channels.push_back(ChoreoChannelOf(pEvent));
	std::sort(channels.begin(), channels.end());
	const bool bOne = channels.front() == channels.back();
	return bOne || std::adjacent_find(channels.begin(), channels.end()) == channels.end();
}

// Whether the order is a strict weak one over a run of equal starts: all
// events with end times (no end a NaN) or all without, and within each group
// that compares by channel and name (equal ends, or no ends) one channel or
// distinct channels.
bool ChoreoRunIsWeaklyOrdered(const std::vector<CChoreoEvent *> &events, const StepRun_t &run)
{
	const bool bEnds = events[run.front()]->HasEndTime();
	std::map<float, std::vector<const CChoreoEvent *>> groups;
	for (size_t index : run)
	{
		const CChoreoEvent *pEvent = events[index];
		if (pEvent->HasEndTime() != bEnds || (bEnds && std::isnan(pEvent->GetEndTime())))
			return false;
		groups[bEnds ? pEvent->GetEndTime() : 0.0f].push_back(pEvent);
	}
	return std::all_of(groups.begin(), groups.end(),
					   [](const auto &group) { return ChoreoChannelsUniformOrDistinct(group.second); });
}

void ChoreoOrderRunAfresh(const std::vector<CChoreoEvent *> &events, StepRun_t &run)
{
	// Short runs cost little inserted one by one, less than building the tree.
	constexpr size_t SHORT_RUN = 64;
	if (run.size() <= SHORT_RUN)
	{
		ChoreoInsertRun(events, run);
		return;
	}
	if (!ChoreoRunIsWeaklyOrdered(events, run))
	{
		std::vector<CChoreoEvent *> runEvents;
		runEvents.reserve(run.size());
		for (size_t index : run)
			runEvents.push_back(events[index]);
		const StepRun_t placed = CChoreoRunInserter(runEvents).Order();
		StepRun_t ordered;
		ordered.reserve(run.size());
		for (size_t position : placed)
			ordered.push_back(run[position]);
		run = std::move(ordered);
		return;
	}
	std::stable_sort(run.begin(), run.end(),
					 [&events](size_t a, size_t b) { return ChoreoClockEventLess(events[a], events[b]); });
}

// The run's order as the kept one of an earlier step, or found afresh and kept.
void ChoreoOrderRun(const std::vector<CChoreoEvent *> &events, float start, StepRun_t &run, CChoreoRunOrders &orders)
{
	if (run.size() < 2)
		return;
	StepRun_t ordered;
	ordered.reserve(run.size());
	if (const std::vector<size_t> *pOrder = orders.Find(start, events, run))
	{
		for (size_t position : *pOrder)
			ordered.push_back(run[position]);
		run = std::move(ordered);
		return;
	}
	ordered = run;
	ChoreoOrderRunAfresh(events, ordered);
	// The run is in scene order, so each event's position in it is found by its index.
	std::vector<size_t> order;
	order.reserve(run.size());
	for (size_t index : ordered)
		order.push_back(static_cast<size_t>(std::lower_bound(run.begin(), run.end(), index) - run.begin()));
	orders.Keep(start, events, run, std::move(order));
	run = std::move(ordered);
}

// Each run of equal start of a segment sorted by start ordered.
void ChoreoOrderRuns(const std::vector<CChoreoEvent *> &events, const std::vector<float> &starts, StepRun_t &segment,
					 CChoreoRunOrders &orders)
{
	for (size_t first = 0; first < segment.size();)
	{
		size_t last = first + 1;
		while (last < segment.size() && starts[segment[last]] == starts[segment[first]])
			++last;
		StepRun_t run(segment.begin() + static_cast<std::ptrdiff_t>(first),
					  segment.begin() + static_cast<std::ptrdiff_t>(last));
		ChoreoOrderRun(events, starts[segment[first]], run, orders);
		std::copy(run.begin(), run.end(), segment.begin() + static_cast<std::ptrdiff_t>(first));
		first = last;
	}
}

// The non-NaN starts of a segment: by start (stable), then each run of equal start ordered.
void ChoreoOrderSegment(const std::vector<CChoreoEvent *> &events, const std::vector<float> &starts,
						StepRun_t &segment, CChoreoRunOrders &orders)
{
	std::stable_sort(segment.begin(), segment.end(), [&starts](size_t a, size_t b) { return starts[a] < starts[b]; });
	ChoreoOrderRuns(events, starts, segment, orders);
}
} // namespace

bool ChoreoClockEventLess(const CChoreoEvent *pA, const CChoreoEvent *pB)
{
	if (pA->GetStartTime() != pB->GetStartTime())
		return pA->GetStartTime() < pB->GetStartTime();
	if (pA->HasEndTime() && pB->HasEndTime() && pA->GetEndTime() != pB->GetEndTime())
		return pA->GetEndTime() > pB->GetEndTime();
	if (pA->GetActor() == pB->GetActor() && pA->GetChannel() == pB->GetChannel())
		return false;
	return strcmp(pA->GetName(), pB->GetName()) < 0;
}

std::vector<size_t> ChoreoStepOrder(const std::vector<CChoreoEvent *> &events)
{
	// Each start read once: sorting compares them many times over.
	std::vector<float> starts;
	starts.reserve(events.size());
	for (const CChoreoEvent *pEvent : events)
		starts.push_back(pEvent->GetStartTime());
	CChoreoRunOrders orders;
	return ChoreoStepOrder(events, starts, orders);
}

std::vector<size_t> ChoreoStepOrder(const std::vector<CChoreoEvent *> &events, const std::vector<float> &starts,
									CChoreoRunOrders &orders)
{
	// An event whose start is no number is less than none and none is less than
	// it: nothing inserted later moves before it. It opens a segment of its own.
	std::vector<size_t> order;
	order.reserve(events.size());
	StepRun_t segment;
	for (size_t i = 0; i <= events.size(); ++i)
	{
		if (i < events.size() && !std::isnan(starts[i]))
		{
			segment.push_back(i);
			continue;
		}
		ChoreoOrderSegment(events, starts, segment, orders);
		order.insert(order.end(), segment.begin(), segment.end());
		segment.clear();
		if (i < events.size())
			order.push_back(i);
	}
	return order;
}

std::vector<size_t> ChoreoStepOrderOfSorted(const std::vector<CChoreoEvent *> &events, const std::vector<float> &starts,
											std::vector<size_t> byStart, CChoreoRunOrders &orders)
{
	ChoreoOrderRuns(events, starts, byStart, orders);
	return byStart;
}
