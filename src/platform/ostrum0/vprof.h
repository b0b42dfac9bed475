// The profiler: labelled scopes in budget groups that count calls and time while
// profiling is on and cost one test of a flag while it is off.
#pragma once

#include "ostrum0/ostrum0_api.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#define PROFILE_GROUP_UNACCOUNTED "Unaccounted"

class OSTRUM0_API CVProfile
{
public:
	struct Node
	{
		const char *m_pszName;
		const char *m_pszBudgetGroup;
		uint64_t m_nCalls;
		double m_flSeconds;
	};

	void Start() { m_bEnabled = true; }
	void Stop();
	bool IsEnabled() const { return m_bEnabled; }

	void EnterScope(const char *pszName, const char *pszBudgetGroup, int flags = 0);
	void ExitScope();

	// Forgets every node gathered so far.
	void Reset();
	const std::vector<Node> &GetNodes() const { return m_Nodes; }
	// Prints one line per node through Msg, the most expensive first.
	void OutputReport() const;

private:
	struct OpenScope
	{
		size_t m_iNode;
		double m_flStart;
	};

	size_t FindOrAddNode(const char *pszName, const char *pszBudgetGroup);

	bool m_bEnabled = false;
	std::vector<Node> m_Nodes;
	std::vector<OpenScope> m_Stack;
};

OSTRUM0_API extern CVProfile g_VProfCurrentProfile;

// Opens a profiler scope for its lifetime; a scope opened while profiling was off
// stays closed even if profiling starts before it ends.
class CVProfScope
{
public:
	CVProfScope(const char *pszName, const char *pszBudgetGroup, int flags = 0)
		: m_bEntered(g_VProfCurrentProfile.IsEnabled())
	{
		if (m_bEntered)
			g_VProfCurrentProfile.EnterScope(pszName, pszBudgetGroup, flags);
	}
	~CVProfScope()
	{
		if (m_bEntered)
			g_VProfCurrentProfile.ExitScope();
	}
	CVProfScope(const CVProfScope &) = delete;
	CVProfScope &operator=(const CVProfScope &) = delete;

private:
	bool m_bEntered;
};

#define PROFILE_CONCAT_INNER(a, b) a##b
#define PROFILE_CONCAT(a, b) PROFILE_CONCAT_INNER(a, b)
#define PROFILE_SCOPE_IN_GROUP(name, group) CVProfScope PROFILE_CONCAT(profileScope_, __LINE__)(name, group)
#define PROFILE_SCOPE(name) PROFILE_SCOPE_IN_GROUP(name, PROFILE_GROUP_UNACCOUNTED)

// A stopwatch on the processor's time-stamp counter.
class OSTRUM0_API CFastTimer
{
public:
	void Start();
	void End();
	uint64_t GetCycles() const { return m_nEnd - m_nStart; }
	double GetDurationInMilliseconds() const;

private:
	uint64_t m_nStart = 0;
	uint64_t m_nEnd = 0;
};

// Milliseconds per time-stamp-counter cycle, measured once per process.
OSTRUM0_API double GetClockSpeedMillisecondsMultiplier();
