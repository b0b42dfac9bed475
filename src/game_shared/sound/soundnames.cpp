// Sound names and the texts of the sound scripts' values: the classing of a
// name, sound levels and channels by name, and the once-per-run report of a
// wave named directly instead of through a script entry.
#include "game_shared/sound/soundemittersystem.h"

#include "dlls/entities/util/asciicase.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

namespace
{
struct SoundNamesLevel_t
{
	const char *m_pszName;
	int m_nDecibels;
};

// In table order: a level turned back into text takes the first name it has.
constexpr SoundNamesLevel_t SOUND_LEVEL_NAMES[] = {
	{"SNDLVL_NONE", 0},		{"SNDLVL_20dB", 20},	 {"SNDLVL_25dB", 25},	 {"SNDLVL_30dB", 30},
	{"SNDLVL_35dB", 35},	{"SNDLVL_40dB", 40},	 {"SNDLVL_45dB", 45},	 {"SNDLVL_50dB", 50},
	{"SNDLVL_55dB", 55},	{"SNDLVL_IDLE", 60},	 {"SNDLVL_TALKING", 80}, {"SNDLVL_60dB", 60},
	{"SNDLVL_65dB", 65},	{"SNDLVL_STATIC", 66},	 {"SNDLVL_70dB", 70},	 {"SNDLVL_NORM", 75},
	{"SNDLVL_75dB", 75},	{"SNDLVL_80dB", 80},	 {"SNDLVL_85dB", 85},	 {"SNDLVL_90dB", 90},
	{"SNDLVL_95dB", 95},	{"SNDLVL_100dB", 100},	 {"SNDLVL_105dB", 105},	 {"SNDLVL_110dB", 110},
	{"SNDLVL_120dB", 120},	{"SNDLVL_130dB", 130},	 {"SNDLVL_GUNFIRE", 140}, {"SNDLVL_140dB", 140},
	{"SNDLVL_150dB", 150},	{"SNDLVL_180dB", 180},
};

constexpr const char *SOUND_CHANNEL_NAMES[] = {"CHAN_AUTO",	 "CHAN_WEAPON", "CHAN_VOICE", "CHAN_ITEM",
											   "CHAN_BODY",	 "CHAN_STREAM", "CHAN_STATIC"};

constexpr int SOUND_LEVEL_DEFAULT = 75;
constexpr int SOUND_LEVEL_HIGHEST = 180;

// A whole decimal number making up the whole text.
bool SoundNamesParseInt(const char *pszText, long &value)
{
	char *pszEnd = nullptr;
	value = strtol(pszText, &pszEnd, 10);
	return pszEnd != pszText && *pszEnd == '\0';
}

// Whether the text starts with the three lower-case characters of the
// extension, letter case aside; the end of the text matches none.
bool SoundNamesExtensionIs(const char *pszText, const char (&szExtension)[4])
{
	for (int i = 0; i < 3; ++i)
	{
		if (AsciiToLower(pszText[i]) != szExtension[i])
			return false;
	}
	return true;
}
} // namespace

// Asked for every sound emitted: only the name's dots are looked at.
bool IsRawSoundName(const char *pszName)
{
	if (!pszName)
		return false;
	for (const char *pszDot = strchr(pszName, '.'); pszDot; pszDot = strchr(pszDot + 1, '.'))
	{
		if (SoundNamesExtensionIs(pszDot + 1, "wav") || SoundNamesExtensionIs(pszDot + 1, "mp3"))
			return true;
	}
	return false;
}

bool IsRawOrSentenceName(const char *pszName)
{
	return pszName && (pszName[0] == '!' || IsRawSoundName(pszName));
}

int TextToSoundLevel(const char *pszText)
{
	if (!pszText)
		return SOUND_LEVEL_DEFAULT;
	for (const SoundNamesLevel_t &level : SOUND_LEVEL_NAMES)
	{
		if (Q_stricmp(pszText, level.m_pszName) == 0)
			return level.m_nDecibels;
	}
	long value = 0;
	if (Q_strnicmp(pszText, "SNDLVL_", 7) == 0 && SoundNamesParseInt(pszText + 7, value) && value >= 1 &&
		value <= SOUND_LEVEL_HIGHEST)
		return static_cast<int>(value);
	DevMsg("CSoundEmitterSystem:  Unknown sound level %s\n", pszText);
	return SOUND_LEVEL_DEFAULT;
}

int TextToChannel(const char *pszText)
{
	if (!pszText)
		return 0;
	if (Q_strnicmp(pszText, "chan_", 5) != 0)
		return atoi(pszText);
	for (int channel = 0; channel < static_cast<int>(std::size(SOUND_CHANNEL_NAMES)); ++channel)
	{
		if (Q_stricmp(pszText, SOUND_CHANNEL_NAMES[channel]) == 0)
			return channel;
	}
	DevMsg("CSoundEmitterSystem:  Warning, unknown channel type in sounds.txt (%s)\n", pszText);
	return 0;
}

const char *SoundLevelToText(int soundLevel, char *pszBuffer, int nBufferSize)
{
	for (const SoundNamesLevel_t &level : SOUND_LEVEL_NAMES)
	{
		if (level.m_nDecibels == soundLevel)
			return level.m_pszName;
	}
	Q_snprintf(pszBuffer, nBufferSize, "%i", soundLevel);
	return pszBuffer;
}

const char *ChannelToText(int nChannel, char *pszBuffer, int nBufferSize)
{
	if (nChannel >= 0 && nChannel < static_cast<int>(std::size(SOUND_CHANNEL_NAMES)))
		return SOUND_CHANNEL_NAMES[nChannel];
	Q_snprintf(pszBuffer, nBufferSize, "%i", nChannel);
	return pszBuffer;
}

void ReportDirectWaveReference(const char *pszReferrer, const char *pszWave)
{
	static std::unordered_set<std::string> s_ReportedWaves;
	if (pszWave && s_ReportedWaves.insert(pszWave).second)
		DevMsg("%s directly referenced wave %s (should use game_sounds.txt system instead)\n", pszReferrer, pszWave);
}

bool IsSoundChar(char c)
{
	switch (c)
	{
	case '!':
	case '#':
	case ')':
	case '*':
	case '<':
	case '>':
	case '?':
	case '@':
	case '^':
	case '}':
		return true;
	default:
		return false;
	}
}

const char *SkipSoundChars(const char *pszName)
{
	if (!pszName)
		return nullptr;
	for (int skipped = 0; skipped < 2 && IsSoundChar(*pszName); ++skipped)
		++pszName;
	return pszName;
}
