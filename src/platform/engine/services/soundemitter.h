// CSoundEmitter: the host's "QSoundEmitter001", the reader of the game's sound
// scripts. At start it reads the manifest "scripts/game_sounds_manifest.txt",
// whose "file" keys name the script files, each a list of entries:
//
//   "BaseGrenade.Explode"
//   {
//       "channel"     "CHAN_WEAPON"      // CHAN_AUTO .. CHAN_STATIC, or a number
//       "volume"      "1.0"              // 0 .. 1, or VOL_NORM
//       "pitch"       "100"              // percent, or PITCH_NORM
//       "soundlevel"  "SNDLVL_140dB"     // SNDLVL_NORM, SNDLVL_NONE, SNDLVL_<n>dB, or a number
//       "delay_msec"  "0"
//       "precache"    "1"                // 1: made ready at every level start
//       "wave"        "weapons/explode3.wav"   // or "rndwave" { "wave" "..." "wave" "..." }
//   }
//
// A wave may say "$gender": an actor's model whose name holds "female" (else
// "male") plays it with that word there; without an actor it is "male".
//
// A missing manifest or script file, or a bad key, gives one line and the
// entries that could be read stay known.
#pragma once

#include "game_shared/stringpool/foldedtext.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum1/checksum/checksum_crc.h"

#include <string>
#include <unordered_map>
#include <vector>

class IQFileSystem;
class KeyValues;

class CSoundEmitter : public IQSoundEmitter
{
public:
	static constexpr const char *MANIFEST_FILE = "scripts/game_sounds_manifest.txt";

	bool Init(InterfaceFactory engineFactory) override;
	void Shutdown() override;
	unsigned int GetSoundScriptsChecksum() override;
	int GetSoundIndex(const char *pszName) override;
	bool IsValidIndex(int nIndex) override;
	const char *GetSoundName(int nIndex) override;
	bool GetParametersForSound(const char *pszName, SoundScriptParameters_t &params) override;
	int GetWaveCount(int nIndex) override;
	const char *GetWaveName(int nIndex, int nWave) override;
	int GetSoundCount() override;
	int GetFirstSoundIndex() override;
	int GetNextSoundIndex(int nIndex) override;
	int GetInvalidSoundIndex() override;
	const char *GetSourceFileForSound(int nIndex) override;
	const SoundScriptEntry_t *GetEntryForIndex(int nIndex) override;
	const char *GetWaveNameForHandle(int nHandle) override;
	bool GetParametersForGender(const char *pszName, SoundScriptParameters_t &params, int nGender,
								bool bIsBeingEmitted) override;
	int GetActorGender(const char *pszModelName) override;
	const char *GetWaveForActor(const char *pszName, const char *pszModelName) override;
	const char *GetWaveForGender(const char *pszName, int nGender) override;
	int LookupSoundLevel(const char *pszName) override;
	// A wave is missing when "sound/WAVE" is not in the game directory.
	int CountMissingWaveFiles(bool bVerbose) override;
	// The model form of a name is the name itself: actors differ only in
	// their "$gender" waves.
	const char *GetNameForActor(const char *pszModelName, const char *pszName, char *pszBuffer,
								int nBufferSize) override;

	// The game directory the scripts are read from; without one none are read.
	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }
	bool IsStarted() const { return m_bStarted; }
	int EntryCount() const { return static_cast<int>(m_Entries.size()); }
	// Adds the entries of a script's text (source names it in messages); the
	// number of entries it held.
	int AddScriptText(const std::string &source, const std::string &text);
	// The entry whose parameters last picked this wave, for the sound log; null
	// when none did.
	const char *EntryLastPlaying(const std::string &wave) const;

private:
	struct SoundEntry_t
	{
		std::string m_Name;
		std::string m_Source;
		SoundScriptParameters_t m_Params;
		std::vector<std::string> m_Waves;
		// Where each wave says "$gender" (any letter case), npos where it does not.
		std::vector<size_t> m_GenderMarks;
		// Each wave's place in m_LastEntryOfWave, made with the entry; null for
		// a wave with "$gender".
		std::vector<int *> m_LastEntrySlots;
		SoundScriptEntry_t m_Record;
	};

	// The entry's wave, with "$gender" replaced (kept in m_GenderedWave) when it has one.
	const std::string &WaveForGender(const SoundEntry_t &entry, size_t wave, int nGender);
	void NoteLastEntry(const SoundEntry_t &entry, size_t wave, const std::string &waveName, int nIndex);

	void LoadScripts();
	void LoadScriptFile(const std::string &name);
	bool ParseEntry(KeyValues *pBlock, const std::string &source, SoundEntry_t &entry) const;
	void AddEntry(SoundEntry_t entry, const std::string &source);

	bool m_bStarted = false;
	IQFileSystem *m_pFileSystem = nullptr;
	std::vector<SoundEntry_t> m_Entries;
	// Entry names in lower case to their index, looked up as they are emitted,
	// letter case ignored, without being copied.
	std::unordered_map<std::string, int, FoldedTextHash, FoldedTextEqual> m_Index;
	CRC32_t m_Checksum = 0;
	// Wave names to the index of the entry that last picked them, -1 for none.
	std::unordered_map<std::string, int> m_LastEntryOfWave;
	// The wave file names the entries' wave handles stand for.
	std::vector<std::string> m_WaveHandles;
	std::string m_GenderedWave;
};

CSoundEmitter &SoundEmitter();
