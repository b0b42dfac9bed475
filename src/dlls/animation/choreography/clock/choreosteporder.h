// The order in which one step of the scene clock handles its events.
#pragma once

#include <cstddef>
#include <vector>

class CChoreoEvent;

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
