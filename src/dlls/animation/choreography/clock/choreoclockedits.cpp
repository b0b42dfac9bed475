/*
 * Keeps one process-wide edit counter; relaxed atomics make each increment count but order no
 * other memory.
 */
#include "dlls/animation/choreography/clock/choreoclockedits.h"

#include <atomic>

namespace
{
std::atomic<unsigned> g_nChoreoClockEdits{0};
} // namespace

unsigned ChoreoClockEditCount()
{
	return g_nChoreoClockEdits.load(std::memory_order_relaxed);
}

void NoteChoreoClockEdit()
{
	g_nChoreoClockEdits.fetch_add(1, std::memory_order_relaxed);
}
