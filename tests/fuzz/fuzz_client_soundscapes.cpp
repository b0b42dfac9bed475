// The client's soundscapes from game data: a manifest and a soundscape file of
// any bytes, read by the reader both libraries share, must give blocks the
// client system can start and stop one after the other, each with its loops
// faded and its random sounds played, without crashing or hanging; a stop
// leaves no loop and no random sound behind.
// Input: the manifest text, a zero byte, then the soundscape file's text (as
// the server's soundscape target reads it).
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/soundscapesystem.h"
#include "fuzzentrypoints.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginesoundclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/random.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
SpewRetval_t ClientSoundscapesQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Takes every sound and checks the names it is given are texts.
class CFuzzSoundscapeSound final : public IEngineSoundClient
{
public:
	bool PrecacheSound(const char *, bool) override { return true; }
	bool IsSoundPrecached(const char *) override { return true; }
	void PrefetchSound(const char *) override {}
	float GetSoundDuration(const char *) override { return 0.0f; }
	void EmitSound(int, int, const char *pszSample, float, int, int, int, const Vector *, float, int) override
	{
		Touch(pszSample);
	}
	void EmitAmbientSound(const char *pszSample, float, int, int, float) override { Touch(pszSample); }
	void StopSound(int, int, const char *pszSample) override { Touch(pszSample); }
	void SetRoomType(IRecipientFilter &, int) override {}
	void SetPlayerDSP(IRecipientFilter &, int, bool) override {}

private:
	static void Touch(const char *pszSample)
	{
		if (!pszSample)
			std::abort();
		volatile size_t length = std::strlen(pszSample);
		(void)length;
	}
};

// A fixed walk through the draws, so that a run repeats.
class CFuzzSoundscapeRandom final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	float RandomFloat(float flMinVal, float flMaxVal) override { return flMinVal + Next() * (flMaxVal - flMinVal); }
	int RandomInt(int iMinVal, int iMaxVal) override
	{
		if (iMaxVal <= iMinVal)
			return iMinVal;
		return iMinVal + static_cast<int>(Next() * static_cast<float>(iMaxVal - iMinVal));
	}
	float RandomFloatExp(float flMinVal, float flMaxVal, float) override { return RandomFloat(flMinVal, flMaxVal); }
	void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = RandomFloat(pMins[i], pMaxs[i]);
	}

private:
	float Next()
	{
		m_nStep = (m_nStep + 7) % 16;
		return static_cast<float>(m_nStep) / 16.0f;
	}
	int m_nStep = 0;
};

CFuzzSoundscapeSound g_FuzzSoundscapeSound;
CFuzzSoundscapeRandom g_FuzzSoundscapeRandom;
CSharedFrameState g_FuzzSoundscapeGlobals;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	SpewOutputFunc(ClientSoundscapesQuietSpew);
	g_pEngineSound = &g_FuzzSoundscapeSound;
	g_pEngineRandom = &g_FuzzSoundscapeRandom;
	g_pFrameState = &g_FuzzSoundscapeGlobals;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string input(reinterpret_cast<const char *>(pData), size);
	const size_t split = input.find('\0');
	const std::string manifest = input.substr(0, split);
	const std::string script = split == std::string::npos ? std::string() : input.substr(split + 1);

	C_SoundscapeSystem system;
	CSoundscapeScripts &scripts = system.Scripts();
	int nFiles = 0;
	CSoundscapeScripts::ReadManifestText(CSoundscapeScripts::MANIFEST_FILE, manifest.c_str(), "C_SoundscapeSystem",
										 [&nFiles](const char *pszFile) {
											 if (!pszFile)
												 std::abort();
											 ++nFiles;
										 });
	scripts.LoadScriptText("scripts/soundscapes_fuzz.txt", script.c_str());
	scripts.LoadScriptText("scripts/soundscapes_fuzz_manifest.txt", manifest.c_str());

	// Every position valid, so positional entries play too.
	audioparams_t positions;
	positions.soundscapeIndex = -1;
	positions.localBits = 0xFF;
	for (int i = 0; i < NUM_AUDIO_LOCAL_SOUNDS; ++i)
		positions.localSound[i] = Vector(static_cast<float>(i) * 16.0f, 0.0f, 0.0f);
	system.ApplyAudioParams(positions);

	for (int index = 0; index < scripts.BlockCount(); ++index)
	{
		KeyValues *pSoundscape = scripts.Block(index);
		if (!pSoundscape || scripts.FindBlock(scripts.BlockName(index)) < index)
			std::abort();
		system.BeginSoundscape(pSoundscape);
		for (int frame = 0; frame < 4; ++frame)
		{
			g_FuzzSoundscapeGlobals.m_flCurTime += 5.0f;
			system.Update(1.5f);
		}
		system.BeginSoundscape(nullptr);
		if (!system.Loops().empty() || !system.Randoms().empty())
			std::abort();
	}
	system.PrintSoundscapes();
	system.Shutdown();
	if (scripts.BlockCount() != 0 || nFiles < 0)
		std::abort();
	return 0;
}
