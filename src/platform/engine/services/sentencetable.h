// The sentence file ("scripts/sentences.txt"): one sentence a line, its name
// first, then the words it speaks. Blank lines and lines beginning with "//"
// are skipped; a sentence's index is its place among the others, from 0.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

constexpr const char *SENTENCES_FILE = "scripts/sentences.txt";

class CSentenceTable
{
public:
	void Clear();
	// Adds the sentences of the text; a name given again keeps its first index.
	void Parse(const std::string &text);
	// -1 for an unknown or missing name; letter case is ignored.
	int Find(const char *pszName) const;
	// Null outside the table.
	const char *Name(int index) const;
	int Count() const { return static_cast<int>(m_Names.size()); }

private:
	std::vector<std::string> m_Names;
	std::unordered_map<std::string, int> m_Index;
};
