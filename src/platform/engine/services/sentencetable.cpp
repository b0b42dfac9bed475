/*
 * Turns sentence text into a table searchable by name and by group. Parse reads line by line
 * through a tokenizer and goes over to single tokens when a line opens a track, which may span
 * lines; both paths end in AddSentence. Only that method adds entries, and it fills the list, the
 * name index and the groups in step, so that the numbers in the maps stay positions in the
 * vectors. Searches fold letter case the same way as the stored keys.
 */
#include "engine/services/sentencetable.h"

#include "ostrum0/dbg.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace
{
std::string SentenceKey(const std::string &name)
{
	std::string key = name;
	// The cast is needed because a char may be negative, and tolower is undefined for such values.
	for (char &c : key)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return key;
}

std::string SentenceGroupOf(const std::string &name)
{
	// "GUIDE12" shrinks from 7 to 5 characters and gives "GUIDE"; "123" shrinks to 0 and keeps its
	// whole name, so its group is not nameless.
	size_t end = name.size();
	while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
		--end;
	return end > 0 ? name.substr(0, end) : name;
}

// Blanks, and the zero byte, which no name or word may hold.
bool SentenceBlank(char c)
{
	return c == '\0' || std::isspace(static_cast<unsigned char>(c));
}

bool SentenceKeyword(const std::string &token, const char *pszKeyword)
{
	return strcasecmp(token.c_str(), pszKeyword) == 0;
}

// The tokens of the text, each cut to the longest a token may be.
class CSentenceTokens
{
public:
	explicit CSentenceTokens(const std::string &text) : m_Text(text) {}

	// False at the end of the text.
	bool Next(std::string &token)
	{
		while (m_Position < m_Text.size() && SentenceBlank(m_Text[m_Position]))
			Advance();
		if (m_Position >= m_Text.size())
			return false;
		token.clear();
		while (m_Position < m_Text.size() && !SentenceBlank(m_Text[m_Position]))
		{
			// Characters past the limit are dropped but still passed over, so the tail of a long
			// run does not become a second token.
			if (token.size() < CSentenceTable::MAX_TOKEN_LENGTH)
				token.push_back(m_Text[m_Position]);
			Advance();
		}
		return true;
	}
	// The tokens of the rest of the current line; false at the end of the text.
	bool NextLine(std::vector<std::string> &tokens)
	{
		tokens.clear();
		if (m_Position >= m_Text.size())
			return false;
		const size_t end = m_Text.find('\n', m_Position);
		const size_t stop = end == std::string::npos ? m_Text.size() : end;
		// The inner tokenizer holds only a reference, so the line needs a string that outlives it.
		const std::string lineText = m_Text.substr(m_Position, stop - m_Position);
		CSentenceTokens line(lineText);
		std::string token;
		while (line.Next(token))
			tokens.push_back(token);
		m_Position = stop;
		if (m_Position < m_Text.size())
			Advance();
		return true;
	}
	int Line() const { return m_nLine; }

private:
	void Advance()
	{
		if (m_Text[m_Position] == '\n')
			++m_nLine;
		++m_Position;
	}

	const std::string &m_Text;
	size_t m_Position = 0;
	int m_nLine = 1;
};

// Reads a track's tokens after its opening brace up to the brace that closes
// it; the words are the plain text. False when the track is not version 1 or
// is never closed.
bool ReadSentenceTrack(CSentenceTokens &tokens, std::string &words, std::string &problem)
{
	std::vector<std::string> track;
	std::string token;
	// Starts at 1 because the caller has already read the opening brace.
	int depth = 1;
	while (depth > 0)
	{
		if (!tokens.Next(token))
		{
			problem = "the track is never closed";
			return false;
		}
		if (token == "{")
			++depth;
		else if (token == "}")
			--depth;
		if (depth > 0)
			track.push_back(token);
	}
	// Checked only after the whole track is read, so that parsing goes on behind a refused track
	// and not inside it.
	if (track.size() < 2 || !SentenceKeyword(track[0], "VERSION") || std::atof(track[1].c_str()) != 1.0)
	{
		problem = "the track is not of version 1";
		return false;
	}
	words.clear();
	size_t at = 2;
	while (at + 1 < track.size() && track[at + 1] == "{")
	{
		const bool bPlainText = SentenceKeyword(track[at], "PLAINTEXT");
		at += 2;
		for (int nested = 1; at < track.size(); ++at)
		{
			if (track[at] == "{")
				++nested;
			else if (track[at] == "}" && --nested == 0)
				break;
			else if (bPlainText && nested == 1 && words.size() + track[at].size() < CSentenceTable::MAX_WORDS_LENGTH)
				words += (words.empty() ? "" : " ") + track[at];
		}
		++at;
	}
	return true;
}
} // namespace

void CSentenceTable::Clear()
{
	m_Sentences.clear();
	m_Index.clear();
	m_Groups.clear();
	m_GroupIndex.clear();
}

void CSentenceTable::AddSentence(const std::string &name, const std::string &words)
{
	if (Count() >= MAX_SENTENCES)
	{
		Warning("Sentences: more than %d sentences; \"%s\" skipped\n", MAX_SENTENCES, name.c_str());
		return;
	}
	// Count() is read before the sentence is pushed, so it is the index the sentence will get; for
	// a known name emplace changes nothing.
	if (!m_Index.emplace(SentenceKey(name), Count()).second)
		return;
	const std::string group = SentenceGroupOf(name);
	auto [it, bNew] = m_GroupIndex.emplace(SentenceKey(group), GroupCount());
	if (bNew)
		m_Groups.push_back({group, {}});
	// With "GUIDE0" and "GUIDE1" first in the file, the second finds group 0 and makes its list 0,
	// 1.
	m_Groups[static_cast<size_t>(it->second)].m_Sentences.push_back(Count());
	m_Sentences.push_back({name, words});
}

void CSentenceTable::Parse(const std::string &text)
{
	CSentenceTokens tokens(text);
	std::vector<std::string> line;
	while (true)
	{
		// Read before NextLine moves on, so a warning names the line on which the entry starts,
		// even when its track covers many.
		const int lineNumber = tokens.Line();
		if (!tokens.NextLine(line))
			break;
		if (line.empty() || line[0].compare(0, 2, "//") == 0)
			continue;
		const std::string &name = line[0];
		if (line.size() >= 2 && line[1] == "{")
		{
			if (line.size() > 2)
			{
				Warning("Sentences line %d: \"%s\": the track must begin on the next line; skipped\n", lineNumber,
						name.c_str());
				continue;
			}
			std::string words;
			std::string problem;
			if (ReadSentenceTrack(tokens, words, problem))
				AddSentence(name, words);
			else
				Warning("Sentences line %d: \"%s\": %s; skipped\n", lineNumber, name.c_str(), problem.c_str());
			continue;
		}
		std::string words;
		// Stops at the first word that does not fit. The joining blank is not counted in the test:
		// 4090 characters and a word of 5 pass (4095) and give 4096.
		for (size_t word = 1; word < line.size() && words.size() + line[word].size() < MAX_WORDS_LENGTH; ++word)
			words += (words.empty() ? "" : " ") + line[word];
		AddSentence(name, words);
	}
}

int CSentenceTable::Find(const char *pszName) const
{
	if (!pszName)
		return -1;
	auto it = m_Index.find(SentenceKey(pszName));
	return it == m_Index.end() ? -1 : it->second;
}

const char *CSentenceTable::Name(int index) const
{
	return index >= 0 && index < Count() ? m_Sentences[static_cast<size_t>(index)].m_Name.c_str() : nullptr;
}

const char *CSentenceTable::Words(int index) const
{
	return index >= 0 && index < Count() ? m_Sentences[static_cast<size_t>(index)].m_Words.c_str() : nullptr;
}

int CSentenceTable::FindGroup(const char *pszGroup) const
{
	if (!pszGroup)
		return -1;
	auto it = m_GroupIndex.find(SentenceKey(pszGroup));
	return it == m_GroupIndex.end() ? -1 : it->second;
}

const char *CSentenceTable::GroupName(int group) const
{
	return group >= 0 && group < GroupCount() ? m_Groups[static_cast<size_t>(group)].m_Name.c_str() : nullptr;
}

int CSentenceTable::GroupSize(int group) const
{
	return group >= 0 && group < GroupCount() ? static_cast<int>(m_Groups[static_cast<size_t>(group)].m_Sentences.size())
											  : 0;
}

int CSentenceTable::GroupSentence(int group, int position) const
{
	// An unknown group has size 0, so this one test refuses it along with a bad position.
	if (position < 0 || position >= GroupSize(group))
		return -1;
	return m_Groups[static_cast<size_t>(group)].m_Sentences[static_cast<size_t>(position)];
}
