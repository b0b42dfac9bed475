// CNamedSoundEmitter: a sound-script reader whose entries are a list of names,
// numbered in list order, under a checksum the test chooses.
#pragma once

#include "support/qsoundemitterstub.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport
{
// Answers sound-script lookups from a plain list held in memory. A name resolves to its position
// in the list, and that position resolves back to the name, while parameter and wave queries
// report that there is no data.
class CNamedSoundEmitter final : public CQSoundEmitterStub
{
public:
	CNamedSoundEmitter(std::vector<std::string> names, unsigned int nChecksum)
		: m_Names(std::move(names)), m_nChecksum(nChecksum)
	{
	}

	bool Init(InterfaceFactory) override { return true; }
	void Shutdown() override {}
	unsigned int GetSoundScriptsChecksum() override { return m_nChecksum; }
	int GetSoundIndex(const char *pszName) override
	{
		// The match is exact and the first hit wins: with the names "a", "b", "a", looking up "a"
		// gives 0.
		for (size_t i = 0; i < m_Names.size(); ++i)
		{
			if (m_Names[i] == pszName)
				return static_cast<int>(i);
		}
		return -1;
	}
	bool IsValidIndex(int nIndex) override { return nIndex >= 0 && static_cast<size_t>(nIndex) < m_Names.size(); }
	// The pointer refers to the string inside m_Names, so it lasts only while that entry is
	// unchanged. The -1 of a failed lookup gives null.
	const char *GetSoundName(int nIndex) override { return IsValidIndex(nIndex) ? m_Names[nIndex].c_str() : nullptr; }
	bool GetParametersForSound(const char *, SoundScriptParameters_t &) override { return false; }
	int GetWaveCount(int) override { return 0; }
	const char *GetWaveName(int, int) override { return nullptr; }

	std::vector<std::string> m_Names;
	unsigned int m_nChecksum;
};
} // namespace testsupport
