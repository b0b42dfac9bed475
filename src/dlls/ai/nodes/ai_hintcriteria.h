// HintCriteria: what a hint search asks of a hint: the search flags, a hint
// type or type range, a hint group and the zones the hint must lie inside or
// outside of.
#pragma once

#include "dlls/ai/ai_hintflags.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class HintCriteria
{
public:
	// A sphere given by its centre and its squared radius.
	struct Zone
	{
		Vector m_vecPosition;
		float m_flRadiusSqr;
	};

	int GetFlags() const { return m_nFlags; }
	bool HasFlag(int bits) const { return (m_nFlags & bits) != 0; }
	void SetFlag(int bits) { m_nFlags |= bits; }
	void ClearFlag(int bits) { m_nFlags &= ~bits; }

	// A range given backwards is stored the right way round, with a message;
	// a last type of 0 asks for the first type alone.
	void SetHintType(int first, int last = 0);
	int GetFirstHintType() const { return m_nTypeFirst; }
	int GetLastHintType() const { return m_nTypeLast; }
	// First -1: any type; last 0: the type must equal the first; otherwise
	// the type must lie in [first, last].
	bool MatchesHintType(int hintType) const;

	void SetGroup(string_t group) { m_strGroup = group; }
	string_t GetGroup() const { return m_strGroup; }

	void AddIncludePosition(const Vector &position, float radius);
	void AddExcludePosition(const Vector &position, float radius);
	bool HasIncludeZones() const { return !m_IncludeZones.empty(); }
	bool HasExcludeZones() const { return !m_ExcludeZones.empty(); }
	// Whether the point lies strictly inside any zone of the list.
	bool InIncludedZone(const Vector &point) const { return InZone(m_IncludeZones, point); }
	bool InExcludedZone(const Vector &point) const { return InZone(m_ExcludeZones, point); }

private:
	static bool InZone(const std::vector<Zone> &zones, const Vector &point);

	int m_nFlags = 0;
	int m_nTypeFirst = 0;
	int m_nTypeLast = 0;
	string_t m_strGroup = STRING_NONE;
	std::vector<Zone> m_IncludeZones;
	std::vector<Zone> m_ExcludeZones;
};
