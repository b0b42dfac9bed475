// Sound scripts are game data: any bytes must give entries (or none) whose
// parameters and waves can then be read.
#include "engine/services/soundemitter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pData), size);
	CSoundEmitter emitter;
	emitter.AddScriptText("fuzz.txt", text);
	for (int index = 0; emitter.IsValidIndex(index); ++index)
	{
		SoundScriptParameters_t params;
		emitter.GetParametersForSound(emitter.GetSoundName(index), params);
		for (int wave = 0; wave < emitter.GetWaveCount(index); ++wave)
			emitter.GetWaveName(index, wave);
	}
	return 0;
}
