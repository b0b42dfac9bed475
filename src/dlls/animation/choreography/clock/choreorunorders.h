// CChoreoRunOrders: the orders a scene's clock gave the runs of equal start of
// its steps, kept while the scene's events stay as they are (the scene drops
// them whenever it reads its events again). A run holds the same events for
// many steps in a row, until one of them starts or ends, and ordering a long
// run costs far more than seeing that it did not change.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class CChoreoEvent;

class CChoreoRunOrders
{
public:
	// The order kept for the run of this start whose events (run's positions in
	// events, in scene order) are these: the run's positions in the order; null
	// when none is kept.
	const std::vector<size_t> *Find(float start, const std::vector<CChoreoEvent *> &events,
									const std::vector<size_t> &run) const;
	// Keeps the order (the run's positions) of the run of this start, in place of any before.
	void Keep(float start, const std::vector<CChoreoEvent *> &events, const std::vector<size_t> &run,
			  std::vector<size_t> order);
	void Clear() { m_Runs.clear(); }

private:
	struct Run_t
	{
		std::vector<const CChoreoEvent *> m_Events;
		std::vector<size_t> m_Order;
	};

	std::unordered_map<float, Run_t> m_Runs;
};
