// The sentence file ("scripts/sentences.txt"): one sentence a line, its name
// first, then the words it speaks. Blank lines and lines beginning with "//"
// are skipped; a sentence's index is its place among the others, from 0.
//
// Instead of the words a sentence may hold a lip-sync track in the track text
// form: its name followed by "{", then "VERSION 1.0" and the track's sections
// ("PLAINTEXT { ... }", "WORDS { ... }", "EMPHASIS { ... }", "OPTIONS { ... }"
// and others), then the "}" that closes the first brace, on any later line.
// Tokens are runs of non-blank characters of at most 255 characters (longer
// ones are cut); keywords ignore letter case. The plain text becomes the
// sentence's words; a track of another version, or one never closed, is
// reported and skipped.
//
// Sentences form groups by their names without the trailing digits: "GUIDE0"
// and "GUIDE1" are the group "GUIDE", in file order.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

constexpr const char *SENTENCES_FILE = "scripts/sentences.txt";

class CSentenceTable
{
public:
	static constexpr size_t MAX_TOKEN_LENGTH = 255;
	static constexpr size_t MAX_WORDS_LENGTH = 4096;
	// Sentences past this count are reported and skipped.
	static constexpr int MAX_SENTENCES = 16384;

	void Clear();
	// Adds the sentences of the text; a name given again keeps its first index.
	// Faulty entries are reported on the console and skipped.
	void Parse(const std::string &text);
	// -1 for an unknown or missing name; letter case is ignored.
	int Find(const char *pszName) const;
	// Null outside the table.
	const char *Name(int index) const;
	int Count() const { return static_cast<int>(m_Sentences.size()); }
	// The words, joined by single blanks; null outside the table.
	const char *Words(int index) const;

	int GroupCount() const { return static_cast<int>(m_Groups.size()); }
	// -1 for an unknown or missing group; letter case is ignored.
	int FindGroup(const char *pszGroup) const;
	// Null outside the groups.
	const char *GroupName(int group) const;
	// 0 outside the groups.
	int GroupSize(int group) const;
	// The sentence index at the position within the group, -1 outside.
	int GroupSentence(int group, int position) const;

private:
	struct Sentence_t
	{
		std::string m_Name;
		std::string m_Words;
	};
	struct Group_t
	{
		std::string m_Name;
		std::vector<int> m_Sentences;
	};
	void AddSentence(const std::string &name, const std::string &words);

	std::vector<Sentence_t> m_Sentences;
	std::unordered_map<std::string, int> m_Index;
	std::vector<Group_t> m_Groups;
	std::unordered_map<std::string, int> m_GroupIndex;
};
