#include "engine/services/voiceplayback.h"

#include "engine/console/hostconsole.h"
#include "engine/host/gamefiles.h"
#include "engine/services/engineclient.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundspatializer.h"
#include "interfaces/icliententity.h"
#include "interfaces/icliententitylist.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
constexpr float VOICE_PLAYBACK_MOST_SECONDS = 600.0f;
constexpr long VOICE_PLAYBACK_MOST_CODE = 65535;

// A whole word as a finite number within the file's time range; false otherwise.
bool VoiceNumber(const std::string &word, float &flValue)
{
	char *pszEnd = nullptr;
	const double value = strtod(word.c_str(), &pszEnd);
	if (word.empty() || *pszEnd != '\0' || !std::isfinite(value) || std::fabs(value) > VOICE_PLAYBACK_MOST_SECONDS)
		return false;
	flValue = static_cast<float>(value);
	return true;
}

// The line's words, its comment left out.
std::vector<std::string> VoiceLineWords(std::string line)
{
	const size_t comment = line.find("//");
	if (comment != std::string::npos)
		line.erase(comment);
	std::istringstream words(line);
	std::vector<std::string> result;
	for (std::string word; words >> word;)
		result.push_back(word);
	return result;
}

// The reason a line is refused, "" when it was taken into the sentence.
std::string TakeVoiceLine(const std::vector<std::string> &words, CSentence &sentence)
{
	if (words.size() != 3)
		return "needs three words";
	if (words[0] == "intensity")
	{
		SentenceEmphasis_t point;
		if (!VoiceNumber(words[1], point.m_flTime) || !VoiceNumber(words[2], point.m_flValue) ||
			point.m_flTime < 0.0f || point.m_flValue < 0.0f || point.m_flValue > 1.0f)
			return "intensity needs a time from 0 and a value from 0 to 1";
		if (!sentence.m_Emphasis.empty() && point.m_flTime < sentence.m_Emphasis.back().m_flTime)
			return "intensity points go in rising time order";
		sentence.m_Emphasis.push_back(point);
		return "";
	}
	SentencePhoneme_t phoneme;
	char *pszEnd = nullptr;
	const long code = strtol(words[2].c_str(), &pszEnd, 10);
	if (!VoiceNumber(words[0], phoneme.m_flStart) || !VoiceNumber(words[1], phoneme.m_flEnd) ||
		phoneme.m_flStart < 0.0f || phoneme.m_flEnd < phoneme.m_flStart)
		return "a phoneme needs a start from 0 and an end not before it";
	if (*pszEnd != '\0' || code < 0 || code > VOICE_PLAYBACK_MOST_CODE)
		return "a phoneme code is a whole number from 0 to 65535";
	phoneme.m_nCode = static_cast<unsigned short>(code);
	sentence.m_Phonemes.push_back(phoneme);
	return "";
}

// The emphasis at a time: the curve followed linearly, 1 without one.
float VoiceEmphasis(const CSentence &sentence, float flTime)
{
	if (sentence.m_Emphasis.empty())
		return 1.0f;
	const auto after = std::find_if(sentence.m_Emphasis.begin(), sentence.m_Emphasis.end(),
									[flTime](const SentenceEmphasis_t &point) { return point.m_flTime > flTime; });
	if (after == sentence.m_Emphasis.begin())
		return after->m_flValue;
	const SentenceEmphasis_t &before = *(after - 1);
	if (after == sentence.m_Emphasis.end())
		return before.m_flValue;
	const float t = (flTime - before.m_flTime) / (after->m_flTime - before.m_flTime);
	return before.m_flValue + (after->m_flValue - before.m_flValue) * t;
}
} // namespace

CVoicePlayback &VoicePlayback()
{
	static CVoicePlayback s_VoicePlayback;
	return s_VoicePlayback;
}

CSentence CVoicePlayback::ParsePhonemeText(const std::string &name, const std::string &text)
{
	CSentence sentence;
	std::istringstream lines(text);
	std::string line;
	for (int nLine = 1; std::getline(lines, line); ++nLine)
	{
		const std::vector<std::string> words = VoiceLineWords(line);
		if (words.empty())
			continue;
		if (sentence.m_Phonemes.size() + sentence.m_Emphasis.size() >= MAX_LINES)
		{
			Warning("%s:%d: more than %zu steps; the rest is left out\n", name.c_str(), nLine, MAX_LINES);
			break;
		}
		const std::string reason = TakeVoiceLine(words, sentence);
		if (!reason.empty())
			Warning("%s:%d: %s; line skipped\n", name.c_str(), nLine, reason.c_str());
	}
	return sentence;
}

float CVoicePlayback::SentenceLength(const CSentence &sentence)
{
	float flLength = 0.0f;
	for (const SentencePhoneme_t &phoneme : sentence.m_Phonemes)
		flLength = std::max(flLength, phoneme.m_flEnd);
	for (const SentenceEmphasis_t &point : sentence.m_Emphasis)
		flLength = std::max(flLength, point.m_flTime);
	return flLength;
}

unsigned char CVoicePlayback::MouthLevel(const CSentence &sentence, float flTime)
{
	const bool bSounding =
		std::any_of(sentence.m_Phonemes.begin(), sentence.m_Phonemes.end(), [flTime](const SentencePhoneme_t &p) {
			return p.m_flStart <= flTime && flTime < p.m_flEnd;
		});
	if (!bSounding)
		return 0;
	return static_cast<unsigned char>(std::lround(std::clamp(VoiceEmphasis(sentence, flTime), 0.0f, 1.0f) * 255.0f));
}

void CVoicePlayback::RegisterCommands(CHostConsole &console)
{
	console.RegisterCommand(
		"voice_play", "Makes the client entity of INDEX speak sound/phonemes/NAME.txt.",
		[this](const CCommandArgs &args) {
			char *pszEnd = nullptr;
			const long index = args.ArgC() == 3 ? strtol(args.Arg(1), &pszEnd, 10) : -1;
			if (args.ArgC() != 3 || *pszEnd != '\0' || index < 1 || index > 0xFFFF)
			{
				Msg("voice_play <index> <name>: the entity of that index speaks sound/phonemes/<name>.txt\n");
				return;
			}
			const std::string name = args.Arg(2);
			const std::string path = "sound/phonemes/" + name + ".txt";
			std::string text, reason;
			if (name.find_first_of("/\\") != std::string::npos || !ReadGameFile(m_pFileSystem, path, text, reason))
			{
				Warning("voice_play: cannot read %s: %s\n", path.c_str(),
						reason.empty() ? "a name without a path is wanted" : reason.c_str());
				return;
			}
			Speak(static_cast<int>(index), "phonemes/" + name + ".wav", ParsePhonemeText(path, text),
				  EngineClient().Time());
		});
}

bool CVoicePlayback::Speak(int nEntityIndex, const std::string &sample, CSentence sentence, float flNow)
{
	if (m_Voices.size() >= MAX_VOICES)
	{
		Warning("voice_play: %zu voices play already\n", MAX_VOICES);
		return false;
	}
	Voice_t voice;
	voice.m_nEntityIndex = nEntityIndex;
	voice.m_flStartTime = flNow;
	voice.m_flLength = SentenceLength(sentence);
	voice.m_pSentence = std::make_unique<CSentence>(std::move(sentence));
	m_Voices.emplace(m_nNextSource++, std::move(voice));
	SoundSpatializer().SoundStarted(sample, nEntityIndex, VOICE_CHANNEL, nullptr);
	EngineSoundServer().LogClientSound(
		{false, sample, "", nEntityIndex, VOICE_CHANNEL, 1.0f, 75, 0, 100, false, Vector(0, 0, 0), {}});
	return true;
}

std::map<int, CMouthInfo> CVoicePlayback::AdvanceMouths(float flNow)
{
	// Every entity that spoke gets a record, also the one whose last voice ends now.
	std::map<int, CMouthInfo> mouths;
	for (auto it = m_Voices.begin(); it != m_Voices.end();)
	{
		const Voice_t &voice = it->second;
		CMouthInfo &mouth = mouths[voice.m_nEntityIndex];
		const float flElapsed = flNow - voice.m_flStartTime;
		if (flElapsed > voice.m_flLength + VOICE_TAIL_SECONDS)
		{
			it = m_Voices.erase(it);
			continue;
		}
		mouth.m_nMouthOpen = std::max(mouth.m_nMouthOpen, MouthLevel(*voice.m_pSentence, flElapsed));
		if (mouth.m_nVoices < CMouthInfo::MAX_VOICES)
			mouth.m_Voices[mouth.m_nVoices++] = {it->first, flElapsed};
		++it;
	}
	return mouths;
}

void CVoicePlayback::UpdateMouths(IClientEntityList *pEntityList, float flNow)
{
	const std::map<int, CMouthInfo> mouths = AdvanceMouths(flNow);
	if (!pEntityList)
		return;
	for (const auto &[nEntityIndex, spoken] : mouths)
	{
		IClientEntity *pEntity = pEntityList->GetClientEntity(nEntityIndex);
		CMouthInfo *pMouth = pEntity ? pEntity->GetMouth() : nullptr;
		if (!pMouth)
			continue;
		pMouth->m_nMouthOpen = spoken.m_nMouthOpen;
		pMouth->m_nVoices = spoken.m_nVoices;
		std::copy(spoken.m_Voices, spoken.m_Voices + spoken.m_nVoices, pMouth->m_Voices);
	}
}

const CSentence *CVoicePlayback::SentenceOfSource(int nSource, float &flLength) const
{
	const auto it = m_Voices.find(nSource);
	flLength = it == m_Voices.end() ? 0.0f : it->second.m_flLength;
	return it == m_Voices.end() ? nullptr : it->second.m_pSentence.get();
}
