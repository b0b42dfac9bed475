// The profiler: labelled scopes in budget groups that count calls and time while
// profiling is on. While recording is on (the renderer's draw lists ask which
// scope each draw was made in) scopes keep their stack without counting; with
// both off a scope costs one test of a flag.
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

	// Recording nests: each StartRecording is ended by one StopRecording.
	void StartRecording() { ++m_nRecording; }
	void StopRecording();
	bool IsRecording() const { return m_nRecording > 0; }
	// Whether a scope opened now enters: profiling or recording is on.
	bool IsActive() const { return m_bEnabled || m_nRecording > 0; }
	// The name of the innermost open scope; null when none is open.
	const char *InnermostScope() const { return m_Stack.empty() ? nullptr : m_Stack.back().m_pszName; }

	void EnterScope(const char *pszName, const char *pszBudgetGroup, int flags = 0);
	void ExitScope();

	// Forgets every node gathered so far.
	void Reset();
	const std::vector<Node> &GetNodes() const { return m_Nodes; }
	// Prints one line per node through Msg, the most expensive first.
	void OutputReport() const;

private:
	// m_iNode of a scope that counts nothing: opened while only recording, or
	// left open by Stop or Reset.
	static constexpr size_t UNCOUNTED = static_cast<size_t>(-1);

	struct OpenScope
	{
		const char *m_pszName;
		size_t m_iNode;
		double m_flStart;
	};

	// The open scopes stay on the stack (their exits are still to come) but
	// count nothing more.
	void UncountOpenScopes();

	size_t FindOrAddNode(const char *pszName, const char *pszBudgetGroup);

	bool m_bEnabled = false;
	int m_nRecording = 0;
	std::vector<Node> m_Nodes;
	std::vector<OpenScope> m_Stack;
};

OSTRUM0_API extern CVProfile g_VProfCurrentProfile;

// Opens a profiler scope for its lifetime; a scope opened while profiling and
// recording were off stays closed even if either starts before it ends.
class CVProfScope
{
public:
	CVProfScope(const char *pszName, const char *pszBudgetGroup, int flags = 0)
		: m_bEntered(g_VProfCurrentProfile.IsActive())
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
