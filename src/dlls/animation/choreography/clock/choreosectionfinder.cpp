#include "dlls/animation/choreography/clock/choreosectionfinder.h"

#include "dlls/animation/choreography/events/choreoevent.h"

#include <algorithm>
#include <cmath>
#include <limits>

CChoreoSectionFinder::CChoreoSectionFinder(const std::vector<CChoreoEvent *> &sections)
{
	m_Positions.reserve(sections.size());
	for (size_t i = 0; i < sections.size(); ++i)
	{
		const int position = static_cast<int>(i);
		m_Positions.emplace(sections[i], position);
		const float start = sections[i]->GetStartTime();
		if (!std::isnan(start))
			m_ByStart.emplace_back(start, position);
		else if (m_nFirstWithoutNumber < 0)
			m_nFirstWithoutNumber = position;
	}
	std::sort(m_ByStart.begin(), m_ByStart.end());
	if (m_ByStart.empty())
		return;
	std::vector<int> level(m_ByStart.size());
	for (size_t i = 0; i < m_ByStart.size(); ++i)
		level[i] = m_ByStart[i].second;
	m_MinPositions.push_back(std::move(level));
	for (size_t width = 1; width * 2 <= m_ByStart.size(); width *= 2)
	{
		const std::vector<int> &previous = m_MinPositions.back();
		std::vector<int> next(previous.size() - width);
		for (size_t i = 0; i < next.size(); ++i)
			next[i] = std::min(previous[i], previous[i + width]);
		m_MinPositions.push_back(std::move(next));
	}
}

int CChoreoSectionFinder::SmallestPosition(size_t first, size_t last) const
{
	size_t k = 0;
	while ((size_t{2} << k) <= last - first)
		++k;
	return std::min(m_MinPositions[k][first], m_MinPositions[k][last - (size_t{1} << k)]);
}

int CChoreoSectionFinder::FirstWithin(float from, float to) const
{
	const float lower = std::isnan(from) ? -std::numeric_limits<float>::infinity() : from;
	const float upper = std::isnan(to) ? std::numeric_limits<float>::infinity() : to;
	const auto first = std::lower_bound(m_ByStart.begin(), m_ByStart.end(), lower,
										[](const std::pair<float, int> &entry, float t) { return entry.first < t; });
	const auto last = std::upper_bound(m_ByStart.begin(), m_ByStart.end(), upper,
									   [](float t, const std::pair<float, int> &entry) { return t < entry.first; });
	int position = m_nFirstWithoutNumber;
	if (first < last)
	{
		const int smallest = SmallestPosition(static_cast<size_t>(first - m_ByStart.begin()),
											  static_cast<size_t>(last - m_ByStart.begin()));
		position = position < 0 ? smallest : std::min(position, smallest);
	}
	return position;
}

int CChoreoSectionFinder::PositionOf(const CChoreoEvent *pSection) const
{
	const auto it = m_Positions.find(pSection);
	return it == m_Positions.end() ? -1 : it->second;
}
