// CQSoundEmitterStub: a sound-script reader for tests that fake only the
// lookups they need: the rest answers as a reader without entries would.
#pragma once

#include "interfaces/iqsoundemitter.h"

namespace testsupport
{
// Answers sound-script queries with empty lists, nulls and fixed values, leaving
// GetParametersForSound to the derived test class along with the lookups that test cares about.
class CQSoundEmitterStub : public IQSoundEmitter
{
public:
	int GetSoundCount() override { return 0; }
	// Equals GetInvalidSoundIndex, so a walk over the entries ends before its first step.
	int GetFirstSoundIndex() override { return -1; }
	int GetNextSoundIndex(int) override { return -1; }
	int GetInvalidSoundIndex() override { return -1; }
	const char *GetSourceFileForSound(int) override { return nullptr; }
	const SoundScriptEntry_t *GetEntryForIndex(int) override { return nullptr; }
	const char *GetWaveNameForHandle(int) override { return nullptr; }
	// The int and the bool are dropped, so a test that fakes the plain lookup has this one
	// answered too.
	bool GetParametersForGender(const char *pszName, SoundScriptParameters_t &params, int, bool) override
	{
		return GetParametersForSound(pszName, params);
	}
	int GetActorGender(const char *) override { return SOUND_GENDER_NONE; }
	const char *GetWaveForActor(const char *, const char *) override { return nullptr; }
	const char *GetWaveForGender(const char *, int) override { return nullptr; }
	int LookupSoundLevel(const char *) override { return 75; }
	int CountMissingWaveFiles(bool) override { return 0; }
	const char *GetNameForActor(const char *, const char *pszName, char *pszBuffer, int nBufferSize) override
	{
		if (pszBuffer && nBufferSize > 0)
		{
			int i = 0;
			// Stops one short of the size to leave room for the terminator: with a size of 4,
			// "abcdef" becomes "abc". A null name gives an empty string.
			for (; pszName && pszName[i] && i < nBufferSize - 1; ++i)
				pszBuffer[i] = pszName[i];
			pszBuffer[i] = '\0';
		}
		return pszBuffer;
	}
};
} // namespace testsupport
