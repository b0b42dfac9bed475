// Soundscape scripts are game data: a manifest and a soundscape file of any
// bytes must register their blocks (or none) without crashing or hanging, and
// a shutdown must forget every name.
// Input: the manifest text, a zero byte, then the soundscape file's text.
#include "dlls/effects/sound/soundscapesystem.h"
#include "fuzzentrypoints.h"
#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
SpewRetval_t SoundscapesQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	SpewOutputFunc(SoundscapesQuietSpew);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string input(reinterpret_cast<const char *>(pData), size);
	const size_t split = input.find('\0');
	const std::string manifest = input.substr(0, split);
	const std::string script = split == std::string::npos ? std::string() : input.substr(split + 1);

	CSoundscapeSystem system;
	system.LoadManifestText(CSoundscapeSystem::MANIFEST_FILE, manifest.c_str());
	system.RegisterScriptText("scripts/soundscapes_fuzz.txt", script.c_str());
	system.RegisterScriptText("scripts/soundscapes_fuzz_manifest.txt", manifest.c_str());
	system.PrintSoundscapes();
	if (system.ScriptCount() < 0)
		std::abort();
	system.Shutdown();
	if (system.ScriptCount() != 0 || system.LookupSoundscape("anything") != -1)
		std::abort();
	return 0;
}
