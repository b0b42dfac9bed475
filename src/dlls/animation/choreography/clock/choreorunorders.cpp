#include "dlls/animation/choreography/clock/choreorunorders.h"

#include <utility>

const std::vector<size_t> *CChoreoRunOrders::Find(float start, const std::vector<CChoreoEvent *> &events,
												  const std::vector<size_t> &run) const
{
	const auto it = m_Runs.find(start);
	if (it == m_Runs.end() || it->second.m_Events.size() != run.size())
		return nullptr;
	for (size_t i = 0; i < run.size(); ++i)
	{
		if (it->second.m_Events[i] != events[run[i]])
			return nullptr;
	}
	return &it->second.m_Order;
}

void CChoreoRunOrders::Keep(float start, const std::vector<CChoreoEvent *> &events, const std::vector<size_t> &run,
							std::vector<size_t> order)
{
	Run_t &kept = m_Runs[start];
	kept.m_Events.clear();
	for (size_t index : run)
		kept.m_Events.push_back(events[index]);
	kept.m_Order = std::move(order);
}
