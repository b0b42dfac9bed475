// Sound scripts are game data: any bytes must give entries (or none) whose
// parameters, waves, records and actor forms can then be read.
#include "engine/services/soundemitter.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Loads the input as one script, then calls the emitter's getters for each index it walks. Results
// are not compared with expected values, so a failure shows only as a crash, a hang or a sanitizer
// report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	// The explicit length keeps zero bytes inside the text instead of ending it at the first one.
	const std::string text(reinterpret_cast<const char *>(pData), size);
	CSoundEmitter emitter;
	emitter.AddScriptText("fuzz.txt", text);
	// If the first index already equals this one, the loop body never runs.
	const int invalid = emitter.GetInvalidSoundIndex();
	for (int index = emitter.GetFirstSoundIndex(); index != invalid; index = emitter.GetNextSoundIndex(index))
	{
		const char *pszName = emitter.GetSoundName(index);
		SoundScriptParameters_t params;
		emitter.GetParametersForSound(pszName, params);
		for (int gender : {SOUND_GENDER_NONE, SOUND_GENDER_MALE, SOUND_GENDER_FEMALE})
		{
			emitter.GetParametersForGender(pszName, params, gender, false);
			emitter.GetWaveForGender(pszName, gender);
		}
		emitter.GetWaveForActor(pszName, "models/female_actor.mdl");
		emitter.LookupSoundLevel(pszName);
		emitter.GetSourceFileForSound(index);
		char szActorName[64];
		emitter.GetNameForActor("models/male.mdl", pszName, szActorName, static_cast<int>(sizeof(szActorName)));
		for (int wave = 0; wave < emitter.GetWaveCount(index); ++wave)
			emitter.GetWaveName(index, wave);
		// An index that gives no entry is skipped, not dereferenced.
		if (const SoundScriptEntry_t *pEntry = emitter.GetEntryForIndex(index))
		{
			for (int handle : pEntry->m_WaveHandles)
				emitter.GetWaveNameForHandle(handle);
		}
	}
	emitter.CountMissingWaveFiles(false);
	return 0;
}
