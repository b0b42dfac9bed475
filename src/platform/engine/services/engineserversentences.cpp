// The engine server's sentences: the sentence file read into the table, and
// the sentences of a group picked at random or in sequence.
#include "engine/host/gamefiles.h"
#include "engine/services/enginerandom.h"
#include "engine/services/engineserver.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Writes "!" and the sentence's name, cut to the buffer; "" for no sentence.
void WriteSentenceReference(const char *pszSentence, char *pszName, int nNameLength)
{
	// The null and length tests come first because the cut below subtracts one from nNameLength,
	// which must not be zero or negative there.
	if (!pszName || nNameLength <= 0)
		return;
	pszName[0] = '\0';
	if (!pszSentence)
		return;
	const std::string reference = std::string("!") + pszSentence;
	// One byte is held back for the terminator: with an 8 byte buffer, "!HG_ALERT" is cut to
	// "!HG_ALE".
	const size_t length = std::min(reference.size(), static_cast<size_t>(nNameLength - 1));
	memcpy(pszName, reference.data(), length);
	pszName[length] = '\0';
}
} // namespace

bool CEngineServer::PrecacheSentenceFile(const char *pszFile, int)
{
	// The table is emptied before anything can fail, so a failed read leaves no sentences rather
	// than the previous file's.
	m_Sentences.Clear();
	std::string text;
	std::string reason;
	if (!m_pFileSystem)
		return false;
	if (!pszFile || !ReadGameFile(m_pFileSystem, pszFile, text, reason))
	{
		Warning("Sentences: cannot read %s\n", pszFile ? pszFile : "(no file)");
		return false;
	}
	m_Sentences.Parse(text);
	return true;
}

int CEngineServer::SentenceIndexFromName(const char *pszName)
{
	return m_Sentences.Find(pszName);
}

const char *CEngineServer::SentenceNameFromIndex(int nSentenceIndex)
{
	return m_Sentences.Name(nSentenceIndex);
}

int CEngineServer::SentenceGroupIndexFromName(const char *pszGroup)
{
	return m_Sentences.FindGroup(pszGroup);
}

const char *CEngineServer::SentenceGroupNameFromIndex(int nGroupIndex)
{
	return m_Sentences.GroupName(nGroupIndex);
}

int CEngineServer::SentenceGroupPick(int nGroupIndex, char *pszName, int nNameLength)
{
	// Empties the caller's buffer first, so a return of -1 never leaves an earlier pick in it.
	WriteSentenceReference(nullptr, pszName, nNameLength);
	const int size = m_Sentences.GroupSize(nGroupIndex);
	if (size <= 0)
		return -1;
	const int position = EngineRandom().RandomInt(0, size - 1);
	WriteSentenceReference(m_Sentences.Name(m_Sentences.GroupSentence(nGroupIndex, position)), pszName, nNameLength);
	// The result is one past the picked position: a group of three gives 1 to 3, and -1 stays free
	// for failure.
	return position + 1;
}

int CEngineServer::SentenceGroupPickSequential(int nGroupIndex, char *pszName, int nNameLength, int nPosition,
											   bool bReset)
{
	WriteSentenceReference(nullptr, pszName, nNameLength);
	const int size = m_Sentences.GroupSize(nGroupIndex);
	if (size <= 0)
		return -1;
	// The caller passes back the last result to walk the group. With three sentences, 0, 1 and 2
	// return 1, 2 and 3; then 3 is out of range, so bReset starts over at the first sentence and
	// returns 1, while without it the walk ends with -1 and an empty name.
	if (nPosition < 0 || nPosition >= size)
	{
		if (!bReset)
			return -1;
		nPosition = 0;
	}
	WriteSentenceReference(m_Sentences.Name(m_Sentences.GroupSentence(nGroupIndex, nPosition)), pszName,
						   nNameLength);
	return nPosition + 1;
}
