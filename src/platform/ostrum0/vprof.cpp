/*
 * Gathers calls and seconds per scope name in a flat node table, beside a stack of open scopes
 * that refer to nodes by index. EnterScope pushes and ExitScope pops, so scopes must close in
 * reverse order of opening. Stop and Reset detach open scopes from their nodes instead of popping
 * them, since their exits still follow. CFastTimer shares none of this: it scales counter
 * differences by a factor measured once.
 */
#include "ostrum0/vprof.h"

#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

CVProfile g_VProfCurrentProfile;

void CVProfile::Stop()
{
	m_bEnabled = false;
	UncountOpenScopes();
}

void CVProfile::StopRecording()
{
	if (m_nRecording > 0)
		--m_nRecording;
}

void CVProfile::UncountOpenScopes()
{
	for (OpenScope &scope : m_Stack)
		scope.m_iNode = UNCOUNTED;
}

// The name alone is the key: a name met again under another budget group keeps its first group.
// Nodes hold the caller's pointers, so the strings must outlive them.
size_t CVProfile::FindOrAddNode(const char *pszName, const char *pszBudgetGroup)
{
	for (size_t i = 0; i < m_Nodes.size(); ++i)
	{
		const Node &node = m_Nodes[i];
		if (node.m_pszName == pszName || strcmp(node.m_pszName, pszName) == 0)
			return i;
	}
	m_Nodes.push_back({pszName, pszBudgetGroup, 0, 0.0});
	return m_Nodes.size() - 1;
}

void CVProfile::EnterScope(const char *pszName, const char *pszBudgetGroup, int)
{
	if (!m_bEnabled)
	{
		// Pushed so that InnermostScope can name it and its exit has an entry to pop.
		if (m_nRecording > 0)
			m_Stack.push_back({pszName, UNCOUNTED, 0.0});
		return;
	}
	size_t iNode = FindOrAddNode(pszName, pszBudgetGroup);
	m_Nodes[iNode].m_nCalls++;
	m_Stack.push_back({pszName, iNode, Plat_FloatTime()});
}

void CVProfile::ExitScope()
{
	if (m_Stack.empty())
		return;
	OpenScope scope = m_Stack.back();
	m_Stack.pop_back();
	// Time includes nested scopes: entered at 1.0 s and left at 1.5 s adds 0.5 s, whatever ran
	// inside.
	if (scope.m_iNode != UNCOUNTED)
		m_Nodes[scope.m_iNode].m_flSeconds += Plat_FloatTime() - scope.m_flStart;
}

void CVProfile::Reset()
{
	m_Nodes.clear();
	// The indices on the stack refer to the nodes just cleared.
	UncountOpenScopes();
}

void CVProfile::OutputReport() const
{
	// Sorting a copy keeps the indices held by open scopes valid.
	std::vector<Node> sorted = m_Nodes;
	std::sort(sorted.begin(), sorted.end(),
			  [](const Node &a, const Node &b) { return a.m_flSeconds > b.m_flSeconds; });
	Msg("%-40s %-20s %10s %12s\n", "scope", "budget group", "calls", "ms");
	for (const Node &node : sorted)
	{
		Msg("%-40s %-20s %10llu %12.3f\n", node.m_pszName, node.m_pszBudgetGroup,
			static_cast<unsigned long long>(node.m_nCalls), node.m_flSeconds * 1000.0);
	}
}

namespace
{
uint64_t ReadTimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
	return __rdtsc();
#else
	return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

double MeasureMillisecondsPerCycle()
{
	using Clock = std::chrono::steady_clock;
	Clock::time_point start = Clock::now();
	uint64_t startCycles = ReadTimeStampCounter();
	std::this_thread::sleep_for(std::chrono::milliseconds(5));
	uint64_t cycles = ReadTimeStampCounter() - startCycles;
	double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	// For example, 5 ms over 10,000,000 cycles gives 0.0000005 ms per cycle.
	return cycles ? ms / static_cast<double>(cycles) : 0.0;
}
} // namespace

double GetClockSpeedMillisecondsMultiplier()
{
	// The first call sleeps about 5 ms to measure; later calls reuse the result.
	static const double s_flMultiplier = MeasureMillisecondsPerCycle();
	return s_flMultiplier;
}

void CFastTimer::Start()
{
	m_nStart = ReadTimeStampCounter();
	// Until End is called the duration reads as zero.
	m_nEnd = m_nStart;
}

void CFastTimer::End()
{
	m_nEnd = ReadTimeStampCounter();
}

double CFastTimer::GetDurationInMilliseconds() const
{
	return static_cast<double>(GetCycles()) * GetClockSpeedMillisecondsMultiplier();
}
