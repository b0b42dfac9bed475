// The scene's section events as one clock step looks them up: which section
// holds back a speech event starting early, and where a started section stands
// in the list.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

class CChoreoEvent;

class CChoreoSectionFinder
{
public:
	// The sections in scene order; their times are read once, here.
	explicit CChoreoSectionFinder(const std::vector<CChoreoEvent *> &sections);

	// The position of the first section in scene order whose start lies in
	// [from, to]: a bound that is no number leaves that side open, and a section
	// whose start is no number lies in every span. -1 for none.
	int FirstWithin(float from, float to) const;
	// The first position of the section in the list; -1 when absent.
	int PositionOf(const CChoreoEvent *pSection) const;
	// Whether some section's start is no number.
	bool HasStartWithoutNumber() const { return m_nFirstWithoutNumber >= 0; }

private:
	int SmallestPosition(size_t first, size_t last) const;

	// (start, position) of the sections whose start is a number, by start.
	std::vector<std::pair<float, int>> m_ByStart;
	// m_MinPositions[k][i]: the smallest position among m_ByStart[i, i + 2^k).
	std::vector<std::vector<int>> m_MinPositions;
	int m_nFirstWithoutNumber = -1;
	std::unordered_map<const CChoreoEvent *, int> m_Positions;
};
