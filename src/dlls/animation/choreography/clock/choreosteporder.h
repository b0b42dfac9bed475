// The order in which one step of the scene clock handles its events.
#pragma once

#include <cstddef>
#include <vector>

class CChoreoEvent;
class CChoreoRunOrders;

// Earlier start first; equal starts with end times: the later end first; then
// events of one actor's channel are equivalent; otherwise the smaller name first.
// It is no strict weak order (events of one channel are equivalent to each
// other but not to others), so it ranks events by insertion only.
bool ChoreoClockEventLess(const CChoreoEvent *pA, const CChoreoEvent *pB);

// The positions of the events (given in scene order) in the order that stable
// insertion gives: each event goes after the nearest earlier one, counting from
// the back, that it is not less than. Events are first split by start time,
// which the order sorts strictly; runs of equal start where the order is a
// strict weak one are sorted, short others inserted one by one and long ones
// placed through a tree (CChoreoRunInserter) to the same order.
std::vector<size_t> ChoreoStepOrder(const std::vector<CChoreoEvent *> &events);
// The same, with the events' starts given (one for each event), reusing the
// orders kept for runs of the same events of one start and keeping those it
// finds afresh. The caller drops the kept orders whenever an event's start,
// end, name, actor or channel may have changed.
std::vector<size_t> ChoreoStepOrder(const std::vector<CChoreoEvent *> &events, const std::vector<float> &starts,
									CChoreoRunOrders &orders);
// The same for events whose starts are all numbers, given sorted by start
// already (byStart: their positions, equal starts in scene order).
std::vector<size_t> ChoreoStepOrderOfSorted(const std::vector<CChoreoEvent *> &events, const std::vector<float> &starts,
											std::vector<size_t> byStart, CChoreoRunOrders &orders);
