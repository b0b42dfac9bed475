/*
 * Grows a tree of byte edges in m_Nodes, with node 0 as the root, and links it so that a subject
 * is read once without backing up. AddPattern adds the paths, Build then gives each node its
 * failure link, and ForEachOccurring passes each subject byte through Step and Report. Build has
 * to run after the last AddPattern and before the first subject, since new nodes have no links
 * until then.
 */
#include "dlls/animation/choreography/scene/choreosubstringmatcher.h"

#include <algorithm>

CChoreoSubstringMatcher::CChoreoSubstringMatcher() : m_Nodes(1)
{
}

int CChoreoSubstringMatcher::Child(int node, unsigned char c) const
{
	const auto &children = m_Nodes[node].m_Children;
	auto it = std::lower_bound(children.begin(), children.end(), c,
							   [](const std::pair<unsigned char, int> &child, unsigned char b) { return child.first < b; });
	return it != children.end() && it->first == c ? it->second : -1;
}

int CChoreoSubstringMatcher::AddChild(int node, unsigned char c)
{
	const int existing = Child(node, c);
	if (existing >= 0)
		return existing;
	const int child = static_cast<int>(m_Nodes.size());
	m_Nodes.emplace_back();
	// This reference is taken only after the new node exists: emplace_back can move m_Nodes and
	// would leave an earlier one dangling.
	auto &children = m_Nodes[node].m_Children;
	auto it = std::lower_bound(children.begin(), children.end(), c,
							   [](const std::pair<unsigned char, int> &entry, unsigned char b) { return entry.first < b; });
	children.insert(it, {c, child});
	return child;
}

int CChoreoSubstringMatcher::AddPattern(std::string_view text)
{
	int node = 0;
	for (char c : text)
		node = AddChild(node, static_cast<unsigned char>(c));
	if (m_Nodes[node].m_nPattern < 0)
		m_Nodes[node].m_nPattern = m_nPatternCount++;
	return m_Nodes[node].m_nPattern;
}

int CChoreoSubstringMatcher::Step(int node, unsigned char c) const
{
	for (;;)
	{
		const int child = Child(node, c);
		if (child >= 0)
			return child;
		if (node == 0)
			return 0;
		node = m_Nodes[node].m_nFail;
	}
}

void CChoreoSubstringMatcher::Build()
{
	// Breadth first, so that every failure target is finished before it is used.
	std::vector<int> queue = {0};
	for (size_t head = 0; head < queue.size(); ++head)
	{
		const int node = queue[head];
		for (const auto &[c, child] : m_Nodes[node].m_Children)
		{
			// The root's children fail to the root; calling Step from the root here would return
			// the child itself and make it its own failure link.
			const int fail = node == 0 ? 0 : Step(m_Nodes[node].m_nFail, c);
			m_Nodes[child].m_nFail = fail;
			// With the patterns "she" and "he", the node for "she" fails to the one for "he", so
			// reaching it reports both.
			m_Nodes[child].m_nNextMatch =
				fail != 0 && m_Nodes[fail].m_nPattern >= 0 ? fail : m_Nodes[fail].m_nNextMatch;
			queue.push_back(child);
		}
	}
}

void CChoreoSubstringMatcher::Report(int node, std::vector<int> &found)
{
	if (node == 0)
		return;
	int match = m_Nodes[node].m_nPattern >= 0 ? node : m_Nodes[node].m_nNextMatch;
	// A node reported for this subject has had its whole chain reported.
	while (match >= 0 && m_Nodes[match].m_nStamp != m_nSubject)
	{
		m_Nodes[match].m_nStamp = m_nSubject;
		found.push_back(m_Nodes[match].m_nPattern);
		match = m_Nodes[match].m_nNextMatch;
	}
}
