/*
 * Reads sound scripts into a table of entries and answers lookups by name, index or wave handle.
 * The manifest lists the script files; each file's text is added to a checksum and parsed into
 * entries, which are stored with an index by name and a flat list of waves. Playing a sound picks
 * one of its waves at random, fills in the gender where the wave name asks for it, and notes which
 * entry last used that wave. The tables refer to each other by index and pointer, so they are
 * cleared together.
 */
#include "engine/services/soundemitter.h"

#include "engine/host/gamefiles.h"
#include "engine/services/enginerandom.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
// The object behind both SoundEmitter() and the interface published at the end, so both see the
// same tables.
CSoundEmitter g_SoundEmitter;

constexpr int MAX_SOUND_LEVEL = 255;
constexpr int MAX_PITCH = 255;
constexpr int MAX_DELAY_MSEC = 60000;
constexpr const char *GENDER_MARK = "$gender";

std::string Lower(const char *pszText)
{
	std::string text(pszText ? pszText : "");
	std::transform(text.begin(), text.end(), text.begin(),
				   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

// A whole decimal number within [low, high].
bool ParseInt(const char *pszText, int low, int high, int &value)
{
	// Text without digits or with anything after them fails, so "12x" is refused. On overflow
	// strtol returns a limit of long, which the range check rejects. The value is written only on
	// success, so a caller's default survives a bad one.
	char *pszEnd = nullptr;
	long parsed = strtol(pszText, &pszEnd, 10);
	if (pszEnd == pszText || *pszEnd || parsed < low || parsed > high)
		return false;
	value = static_cast<int>(parsed);
	return true;
}

bool ParseChannel(const char *pszText, int &channel)
{
	// A name's place in this table is its channel number, so the order matters: CHAN_VOICE gives
	// 2.
	static const char *const s_Names[] = {"CHAN_AUTO", "CHAN_WEAPON", "CHAN_VOICE", "CHAN_ITEM",
										  "CHAN_BODY", "CHAN_STREAM", "CHAN_STATIC"};
	for (int i = 0; i < static_cast<int>(std::size(s_Names)); ++i)
	{
		if (Q_stricmp(pszText, s_Names[i]) == 0)
		{
			channel = i;
			return true;
		}
	}
	return ParseInt(pszText, 0, 255, channel);
}

bool ParseVolume(const char *pszText, float &volume)
{
	if (Q_stricmp(pszText, "VOL_NORM") == 0)
	{
		volume = 1.0f;
		return true;
	}
	char *pszEnd = nullptr;
	float parsed = strtof(pszText, &pszEnd);
	// Written as a negated range test so that NaN, which fails both comparisons, is refused as
	// well.
	if (pszEnd == pszText || *pszEnd || !(parsed >= 0.0f && parsed <= 1.0f))
		return false;
	volume = parsed;
	return true;
}

bool ParsePitch(const char *pszText, int &pitch)
{
	if (Q_stricmp(pszText, "PITCH_NORM") == 0)
	{
		pitch = 100;
		return true;
	}
	return ParseInt(pszText, 1, MAX_PITCH, pitch);
}

bool ParseSoundLevel(const char *pszText, int &level)
{
	if (Q_stricmp(pszText, "SNDLVL_NORM") == 0)
	{
		level = 75;
		return true;
	}
	if (Q_stricmp(pszText, "SNDLVL_NONE") == 0)
	{
		level = 0;
		return true;
	}
	std::string text(pszText);
	// The prefix takes 7 characters and the suffix 2, so a length above 9 leaves at least one for
	// the number. "SNDLVL_80dB" has 11 characters, and the 2 from position 7 give 80.
	if (text.size() > 9 && Q_strnicmp(text.c_str(), "SNDLVL_", 7) == 0 &&
		Q_stricmp(text.c_str() + text.size() - 2, "dB") == 0)
		return ParseInt(text.substr(7, text.size() - 9).c_str(), 0, MAX_SOUND_LEVEL, level);
	return ParseInt(pszText, 0, MAX_SOUND_LEVEL, level);
}
} // namespace

CSoundEmitter &SoundEmitter()
{
	return g_SoundEmitter;
}

bool CSoundEmitter::Init(InterfaceFactory engineFactory)
{
	// The factory is only tested for null, not called. Starting succeeds even if no script can be
	// read; the table is then empty.
	m_bStarted = engineFactory != nullptr;
	if (m_bStarted)
		LoadScripts();
	return m_bStarted;
}

void CSoundEmitter::Shutdown()
{
	m_bStarted = false;
	// The entries hold pointers into m_LastEntryOfWave, so the two have to be emptied together.
	m_Entries.clear();
	m_Index.clear();
	m_LastEntryOfWave.clear();
	m_WaveHandles.clear();
	m_Checksum = 0;
}

void CSoundEmitter::LoadScripts()
{
	// Everything is emptied before the first possible return, so a failed reload leaves no old
	// entries and a checksum of 0.
	m_Entries.clear();
	m_Index.clear();
	m_LastEntryOfWave.clear();
	m_WaveHandles.clear();
	m_Checksum = 0;
	if (!m_pFileSystem)
	{
		Warning("Sound scripts: no game directory to read %s from; no sound-script entries\n", MANIFEST_FILE);
		return;
	}
	std::string text;
	std::string reason;
	if (!ReadGameFile(m_pFileSystem, MANIFEST_FILE, text, reason))
	{
		Warning("Sound scripts: cannot read %s (%s); no sound-script entries\n", MANIFEST_FILE, reason.c_str());
		return;
	}
	KeyValues *pManifest = new KeyValues("game_sounds_manifest");
	std::vector<std::string> files;
	if (!pManifest->LoadFromBuffer(MANIFEST_FILE, text.c_str()))
		Warning("Sound scripts: %s is not key-value text; no sound-script entries\n", MANIFEST_FILE);
	else
	{
		for (KeyValues *pKey = pManifest->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		{
			// A "file" key that holds a block instead of a value is ignored with the same warning
			// as an unknown key.
			if (Q_stricmp(pKey->GetName(), "file") == 0 && pKey->GetValueType() != KeyValues::TYPE_NONE)
				files.emplace_back(pKey->GetString());
			else
				Warning("Sound scripts: %s: key \"%s\" is not a \"file\"; it is ignored\n", MANIFEST_FILE,
						pKey->GetName());
		}
	}
	// The paths were copied into strings above, so the tree can go before the files are read.
	pManifest->Destroy();

	// The checksum covers the text of the script files in manifest order, not the manifest itself;
	// reordering the files can therefore change it.
	Crc32Begin(&m_Checksum);
	for (const std::string &file : files)
		LoadScriptFile(file);
	Crc32End(&m_Checksum);
}

void CSoundEmitter::LoadScriptFile(const std::string &name)
{
	std::string text;
	std::string reason;
	if (!ReadGameFile(m_pFileSystem, name, text, reason))
	{
		Warning("Sound scripts: cannot read %s (%s); its entries are missing\n", name.c_str(), reason.c_str());
		return;
	}
	// The raw text is added before parsing, so a script that fails to parse still counts towards
	// the checksum. An unreadable file returns above and adds nothing.
	Crc32Update(&m_Checksum, text.data(), static_cast<int>(text.size()));
	AddScriptText(name, text);
}

// Returns how many entries were accepted, counting redefinitions, so the table may grow by less.
// The checksum is not touched here.
int CSoundEmitter::AddScriptText(const std::string &source, const std::string &text)
{
	int nEntries = 0;
	KeyValues *pRoot = new KeyValues("sounds");
	if (!pRoot->LoadFromBuffer(source.c_str(), text.c_str()))
		Warning("Sound scripts: %s is not key-value text; its entries are missing\n", source.c_str());
	else
	{
		// The top-level blocks of a script are siblings, with the root node as the first, so the
		// walk starts at pRoot and not at its children.
		for (KeyValues *pBlock = pRoot; pBlock; pBlock = pBlock->GetNextKey())
		{
			SoundEntry_t entry;
			if (ParseEntry(pBlock, source, entry))
			{
				AddEntry(std::move(entry), source);
				++nEntries;
			}
		}
	}
	pRoot->Destroy();
	return nEntries;
}

bool CSoundEmitter::ParseEntry(KeyValues *pBlock, const std::string &source, SoundEntry_t &entry) const
{
	entry.m_Name = pBlock->GetName();
	SoundScriptParameters_t &params = entry.m_Params;
	for (KeyValues *pKey = pBlock->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		const char *pszKey = pKey->GetName();
		if (Q_stricmp(pszKey, "rndwave") == 0)
		{
			// The names of the keys inside the block do not matter; each non-empty value adds a
			// wave, and empty ones are passed over without a warning.
			for (KeyValues *pWave = pKey->GetFirstSubKey(); pWave; pWave = pWave->GetNextKey())
			{
				if (pWave->GetValueType() != KeyValues::TYPE_NONE && pWave->GetString()[0])
					entry.m_Waves.emplace_back(pWave->GetString());
			}
			continue;
		}
		// A block where a value is expected is read as empty text, which the checks below refuse.
		const char *pszValue = pKey->GetValueType() == KeyValues::TYPE_NONE ? "" : pKey->GetString();
		bool bValid = true;
		if (Q_stricmp(pszKey, "wave") == 0)
		{
			bValid = pszValue[0] != '\0';
			if (bValid)
				entry.m_Waves.emplace_back(pszValue);
		}
		else if (Q_stricmp(pszKey, "channel") == 0)
			bValid = ParseChannel(pszValue, params.m_nChannel);
		else if (Q_stricmp(pszKey, "volume") == 0)
			bValid = ParseVolume(pszValue, params.m_flVolume);
		else if (Q_stricmp(pszKey, "pitch") == 0)
			bValid = ParsePitch(pszValue, params.m_nPitch);
		else if (Q_stricmp(pszKey, "soundlevel") == 0)
			bValid = ParseSoundLevel(pszValue, params.m_SoundLevel);
		else if (Q_stricmp(pszKey, "delay_msec") == 0)
			bValid = ParseInt(pszValue, 0, MAX_DELAY_MSEC, params.m_nDelayMsec);
		else if (Q_stricmp(pszKey, "play_to_owner_only") == 0)
		{
			int ownerOnly = 0;
			bValid = ParseInt(pszValue, 0, 1, ownerOnly);
			params.m_bPlayToOwnerOnly = ownerOnly != 0;
		}
		else if (Q_stricmp(pszKey, "precache") == 0)
		{
			int precache = 0;
			bValid = ParseInt(pszValue, 0, 1, precache);
			entry.m_Record.m_bPrecacheAtLevelStart = precache != 0;
		}
		else
		{
			Warning("Sound scripts: %s: entry \"%s\" has unknown key \"%s\"; it is ignored\n", source.c_str(),
					entry.m_Name.c_str(), pszKey);
			continue;
		}
		if (!bValid)
			Warning("Sound scripts: %s: entry \"%s\" has a bad %s \"%s\"; the default is kept\n", source.c_str(),
					entry.m_Name.c_str(), pszKey, pszValue);
	}
	// Accepted entries have at least one wave. The random pick and the lookup of wave 0 rely on
	// this and do not check again.
	if (entry.m_Waves.empty())
	{
		Warning("Sound scripts: %s: entry \"%s\" names no wave; it is left out\n", source.c_str(),
				entry.m_Name.c_str());
		return false;
	}
	return true;
}

void CSoundEmitter::AddEntry(SoundEntry_t entry, const std::string &source)
{
	entry.m_Source = source;
	entry.m_Record.m_nChannel = entry.m_Params.m_nChannel;
	for (const std::string &wave : entry.m_Waves)
	{
		// A handle is the wave's place in m_WaveHandles, so it is taken before the push: with 5
		// waves stored, the next one gets handle 5.
		entry.m_Record.m_WaveHandles.push_back(static_cast<int>(m_WaveHandles.size()));
		m_WaveHandles.push_back(wave);
		// The mark is found without regard to case in a lowered copy; lowering keeps the length,
		// so the position also fits the original name.
		const size_t at = Lower(wave.c_str()).find(GENDER_MARK);
		entry.m_GenderMarks.push_back(at);
		// A plain wave gets its slot now, with -1 for not played yet, which spares a lookup at
		// each play. A wave with a gender mark gets null, since its final name is known only at
		// play time.
		entry.m_LastEntrySlots.push_back(at == std::string::npos ? &m_LastEntryOfWave.try_emplace(wave, -1).first->second
																   : nullptr);
	}
	std::string key = Lower(entry.m_Name.c_str());
	auto found = m_Index.find(key);
	if (found != m_Index.end())
	{
		Warning("Sound scripts: %s: entry \"%s\" is defined again; the later one is used\n", source.c_str(),
				entry.m_Name.c_str());
		// The new entry takes over the old one's index, so m_Index stays right. The old waves
		// remain in m_WaveHandles, so handles already given out keep their meaning.
		m_Entries[static_cast<size_t>(found->second)] = std::move(entry);
		return;
	}
	// The size before the push is the index the new entry will have.
	m_Index.emplace(std::move(key), static_cast<int>(m_Entries.size()));
	m_Entries.push_back(std::move(entry));
}

unsigned int CSoundEmitter::GetSoundScriptsChecksum()
{
	return m_Checksum;
}

int CSoundEmitter::GetSoundIndex(const char *pszName)
{
	// A string_view cannot be built from a null pointer.
	if (!pszName)
		return -1;
	auto found = m_Index.find(std::string_view(pszName));
	return found == m_Index.end() ? -1 : found->second;
}

bool CSoundEmitter::IsValidIndex(int nIndex)
{
	return nIndex >= 0 && nIndex < static_cast<int>(m_Entries.size());
}

const char *CSoundEmitter::GetSoundName(int nIndex)
{
	return IsValidIndex(nIndex) ? m_Entries[static_cast<size_t>(nIndex)].m_Name.c_str() : nullptr;
}

bool CSoundEmitter::GetParametersForSound(const char *pszName, SoundScriptParameters_t &params)
{
	// Counts as an emission, so it updates the last-played record; with no gender given, a marked
	// wave takes its male form.
	return GetParametersForGender(pszName, params, SOUND_GENDER_NONE, true);
}

bool CSoundEmitter::GetParametersForGender(const char *pszName, SoundScriptParameters_t &params, int nGender,
										   bool bIsBeingEmitted)
{
	int index = GetSoundIndex(pszName);
	if (index < 0)
		return false;
	const SoundEntry_t &entry = m_Entries[static_cast<size_t>(index)];
	// Overwrites all of the caller's parameters; for an unknown name the return above leaves them
	// untouched.
	params = entry.m_Params;
	int wave = EngineRandom().RandomInt(0, static_cast<int>(entry.m_Waves.size()) - 1);
	const std::string &waveName = WaveForGender(entry, static_cast<size_t>(wave), nGender);
	// A name too long for the buffer is cut, with one byte kept for the terminator. The
	// last-played record below uses the full name.
	const size_t length = std::min(waveName.size(), sizeof(params.m_szWave) - 1);
	memcpy(params.m_szWave, waveName.data(), length);
	params.m_szWave[length] = '\0';
	if (bIsBeingEmitted)
		NoteLastEntry(entry, static_cast<size_t>(wave), waveName, index);
	return true;
}

void CSoundEmitter::NoteLastEntry(const SoundEntry_t &entry, size_t wave, const std::string &waveName, int nIndex)
{
	// A wave with a gender mark has no slot and is recorded under its completed name:
	// "vo/$gender/hi.wav" played as male goes under "vo/male/hi.wav".
	if (int *pSlot = entry.m_LastEntrySlots[wave])
		*pSlot = nIndex;
	else
		m_LastEntryOfWave[waveName] = nIndex;
}

const std::string &CSoundEmitter::WaveForGender(const SoundEntry_t &entry, size_t wave, int nGender)
{
	const size_t at = entry.m_GenderMarks[wave];
	if (at == std::string::npos)
		return entry.m_Waves[wave];
	// The completed name lives in a shared member, so the returned reference holds only until the
	// next marked wave is completed. Waves without a mark are returned straight from the entry.
	m_GenderedWave = entry.m_Waves[wave];
	m_GenderedWave.replace(at, strlen(GENDER_MARK), nGender == SOUND_GENDER_FEMALE ? "female" : "male");
	return m_GenderedWave;
}


int CSoundEmitter::GetSoundCount()
{
	return static_cast<int>(m_Entries.size());
}

int CSoundEmitter::GetFirstSoundIndex()
{
	return m_Entries.empty() ? GetInvalidSoundIndex() : 0;
}

int CSoundEmitter::GetNextSoundIndex(int nIndex)
{
	// The test for nIndex >= 0 matters for -1: its successor 0 may be valid, and without the test
	// a walk continued from the invalid index would start over.
	return IsValidIndex(nIndex + 1) && nIndex >= 0 ? nIndex + 1 : GetInvalidSoundIndex();
}

int CSoundEmitter::GetInvalidSoundIndex()
{
	return -1;
}

const char *CSoundEmitter::GetSourceFileForSound(int nIndex)
{
	return IsValidIndex(nIndex) ? m_Entries[static_cast<size_t>(nIndex)].m_Source.c_str() : nullptr;
}

const SoundScriptEntry_t *CSoundEmitter::GetEntryForIndex(int nIndex)
{
	return IsValidIndex(nIndex) ? &m_Entries[static_cast<size_t>(nIndex)].m_Record : nullptr;
}

const char *CSoundEmitter::GetWaveNameForHandle(int nHandle)
{
	return nHandle >= 0 && nHandle < static_cast<int>(m_WaveHandles.size())
			   ? m_WaveHandles[static_cast<size_t>(nHandle)].c_str()
			   : nullptr;
}

int CSoundEmitter::GetActorGender(const char *pszModelName)
{
	const std::string model = Lower(pszModelName);
	// Any non-empty model name without "female" in it counts as male, whether or not it contains
	// "male"; only an empty or null name gives no gender.
	if (model.find("female") != std::string::npos)
		return SOUND_GENDER_FEMALE;
	return model.empty() ? SOUND_GENDER_NONE : SOUND_GENDER_MALE;
}

const char *CSoundEmitter::GetWaveForActor(const char *pszName, const char *pszModelName)
{
	return GetWaveForGender(pszName, GetActorGender(pszModelName));
}

const char *CSoundEmitter::GetWaveForGender(const char *pszName, int nGender)
{
	const int index = GetSoundIndex(pszName);
	if (index < 0)
		return nullptr;
	// Takes the first wave instead of a random one, and records no play. For a marked wave the
	// pointer is into the shared buffer and changes with the next completed name.
	return WaveForGender(m_Entries[static_cast<size_t>(index)], 0, nGender).c_str();
}

int CSoundEmitter::LookupSoundLevel(const char *pszName)
{
	const int index = GetSoundIndex(pszName);
	// An unknown sound gets 75, the same level SNDLVL_NORM stands for.
	return index < 0 ? 75 : m_Entries[static_cast<size_t>(index)].m_Params.m_SoundLevel;
}

int CSoundEmitter::CountMissingWaveFiles(bool bVerbose)
{
	int nMissing = 0;
	for (const SoundEntry_t &entry : m_Entries)
	{
		for (size_t wave = 0; wave < entry.m_Waves.size(); ++wave)
		{
			// Only the male form of a marked wave is looked for, so a missing female file is not
			// counted.
			const std::string path = "sound/" + WaveForGender(entry, wave, SOUND_GENDER_MALE);
			// Without a file system, every wave counts as missing.
			if (m_pFileSystem && m_pFileSystem->FileExists(path.c_str(), "GAME"))
				continue;
			++nMissing;
			if (bVerbose)
				Msg("Missing wave %s (%s: %s)\n", entry.m_Waves[wave].c_str(), entry.m_Source.c_str(),
					entry.m_Name.c_str());
		}
	}
	return nMissing;
}

const char *CSoundEmitter::GetNameForActor(const char *, const char *pszName, char *pszBuffer, int nBufferSize)
{
	// The name is copied unchanged, as the model name is not used; a null name gives an empty
	// string.
	if (pszBuffer && nBufferSize > 0)
		Q_strncpy(pszBuffer, pszName ? pszName : "", nBufferSize);
	return pszBuffer;
}

int CSoundEmitter::GetWaveCount(int nIndex)
{
	return IsValidIndex(nIndex) ? static_cast<int>(m_Entries[static_cast<size_t>(nIndex)].m_Waves.size()) : 0;
}

const char *CSoundEmitter::GetWaveName(int nIndex, int nWave)
{
	// GetWaveCount gives 0 for an invalid entry index, so this one test covers both arguments
	// before the vectors are indexed.
	if (nWave < 0 || nWave >= GetWaveCount(nIndex))
		return nullptr;
	return m_Entries[static_cast<size_t>(nIndex)].m_Waves[static_cast<size_t>(nWave)].c_str();
}

const char *CSoundEmitter::EntryLastPlaying(const std::string &wave) const
{
	// Uses find so that asking about an unknown wave adds nothing to the map. A wave that is known
	// but not yet played holds -1 and also gives null.
	auto found = m_LastEntryOfWave.find(wave);
	if (found == m_LastEntryOfWave.end() || found->second < 0 ||
		found->second >= static_cast<int>(m_Entries.size()))
		return nullptr;
	return m_Entries[static_cast<size_t>(found->second)].m_Name.c_str();
}

PUBLISH_INTERFACE_OBJECT(CSoundEmitter, IQSoundEmitter, QSOUNDEMITTER_INTERFACE_VERSION, g_SoundEmitter);
