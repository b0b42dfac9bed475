// CChoreoSubstringMatcher: finds which of a set of texts occur inside a
// subject text, all of them in one reading of the subject (a keyword automaton
// with failure links), so that many texts can be looked for in many subjects
// without comparing each with each.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class CChoreoSubstringMatcher
{
public:
	CChoreoSubstringMatcher();

	// The text's number, from 0; equal texts share one. Patterns may be added
	// until Build.
	int AddPattern(std::string_view text);
	void Build();

	// Calls found(pattern number) once for each pattern occurring in the subject
	// (the empty text occurs in every subject).
	template <class F> void ForEachOccurring(const char *pszSubject, F &&found);

private:
	struct Node_t
	{
		// Children by byte, sorted by byte.
		std::vector<std::pair<unsigned char, int>> m_Children;
		int m_nFail = 0;
		// The nearest node on the failure chain that ends a pattern (not the root); -1 for none.
		int m_nNextMatch = -1;
		int m_nPattern = -1;
		// The subject this node was last reported for.
		uint32_t m_nStamp = 0;
	};

	int Child(int node, unsigned char c) const;
	int AddChild(int node, unsigned char c);
	// The node reading c leads to from the node.
	int Step(int node, unsigned char c) const;
	void Report(int node, std::vector<int> &found);

	std::vector<Node_t> m_Nodes;
	int m_nPatternCount = 0;
	uint32_t m_nSubject = 0;
	std::vector<int> m_Found;
};

template <class F> void CChoreoSubstringMatcher::ForEachOccurring(const char *pszSubject, F &&found)
{
	++m_nSubject;
	m_Found.clear();
	if (m_Nodes[0].m_nPattern >= 0)
		m_Found.push_back(m_Nodes[0].m_nPattern);
	int node = 0;
	for (const char *p = pszSubject; p && *p; ++p)
	{
		node = Step(node, static_cast<unsigned char>(*p));
		Report(node, m_Found);
	}
	for (int pattern : m_Found)
		found(pattern);
}
