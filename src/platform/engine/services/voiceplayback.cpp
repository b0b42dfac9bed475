/*
 * Keeps sentence tracks as timed voices and turns them into mouth openings on client entities. The
 * voice_play command reads a track, ReadSentence parses and checks it, and Speak stores it with
 * its start time under a new source number. UpdateMouths then has AdvanceMouths drop the ended
 * voices and gather one mouth record per entity, and copies these to the entities. The times given
 * to Speak and UpdateMouths must come from the same clock.
 */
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
#include <utility>

namespace
{
bool VoiceSeconds(float flValue)
{
	return std::isfinite(flValue) && flValue >= 0.0f && flValue <= CVoicePlayback::MOST_SECONDS;
}

// Why the track's times cannot be spoken, "" when they can.
std::string VoiceTrackFault(const SentenceTrack &sentence)
{
	for (int i = 0; i < sentence.RuntimePhonemeCount(); ++i)
	{
		const RuntimePhoneme &phoneme = sentence.RuntimePhonemeAt(i);
		if (!VoiceSeconds(phoneme.m_flStart) || !VoiceSeconds(phoneme.m_flEnd) || phoneme.m_flEnd < phoneme.m_flStart)
			return "a phoneme needs a start from 0 and an end not before it, within 600 seconds";
	}
	for (int i = 0; i < sentence.EmphasisCount(); ++i)
	{
		const EmphasisPoint &point = *sentence.EmphasisSample(i);
		// Written as a negated range so that a NaN value, which fails every comparison, is refused
		// too.
		if (!VoiceSeconds(point.m_flTime) || !(point.m_flValue >= 0.0f && point.m_flValue <= 1.0f))
			return "an emphasis point needs a time from 0 to 600 and a value from 0 to 1";
	}
	return "";
}

// The emphasis at a time: the curve followed linearly, 1 without one.
float VoiceEmphasis(const SentenceTrack &sentence, float flTime)
{
	// The points must be in time order, which ReadSentence sees to. Before the first point and
	// after the last, the curve stays at that point's value.
	const int nCount = sentence.EmphasisCount();
	if (nCount == 0)
		return 1.0f;
	int after = 0;
	while (after < nCount && sentence.EmphasisSample(after)->m_flTime <= flTime)
		++after;
	if (after == 0)
		return sentence.EmphasisSample(0)->m_flValue;
	const EmphasisPoint &before = *sentence.EmphasisSample(after - 1);
	if (after == nCount)
		return before.m_flValue;
	const EmphasisPoint &next = *sentence.EmphasisSample(after);
	// The divisor is above zero, as before is at or earlier than flTime and next is later. With
	// points 0.2 at 0 s and 0.8 at 1 s, time 0.25 gives 0.35.
	const float t = (flTime - before.m_flTime) / (next.m_flTime - before.m_flTime);
	return before.m_flValue + (next.m_flValue - before.m_flValue) * t;
}
} // namespace

CVoicePlayback &VoicePlayback()
{
	static CVoicePlayback s_VoicePlayback;
	return s_VoicePlayback;
}

bool CVoicePlayback::ReadSentence(const std::string &name, const std::string &text, SentenceTrack &sentence)
{
	if (!sentence.ParseText(text.data(), static_cast<int>(text.size())))
	{
		Warning("%s: not a whole sentence track (it starts with \"VERSION 1.0\" and closes every section)\n",
				name.c_str());
		return false;
	}
	// Both steps come before the check and before any MouthLevel call: these read the runtime
	// phonemes, and the emphasis curve needs sorted points.
	sentence.BuildRuntimePhonemes();
	sentence.SortEmphasis();
	const std::string fault = VoiceTrackFault(sentence);
	if (!fault.empty())
	{
		Warning("%s: %s\n", name.c_str(), fault.c_str());
		return false;
	}
	return true;
}

float CVoicePlayback::SentenceLength(const SentenceTrack &sentence)
{
	// Emphasis points count as well, so a voice can last beyond its final phoneme; an empty track
	// has length 0.
	float flLength = 0.0f;
	for (int i = 0; i < sentence.RuntimePhonemeCount(); ++i)
		flLength = std::max(flLength, sentence.RuntimePhonemeAt(i).m_flEnd);
	for (int i = 0; i < sentence.EmphasisCount(); ++i)
		flLength = std::max(flLength, sentence.EmphasisSample(i)->m_flTime);
	return flLength;
}

unsigned char CVoicePlayback::MouthLevel(const SentenceTrack &sentence, float flTime)
{
	bool bSounding = false;
	for (int i = 0; i < sentence.RuntimePhonemeCount() && !bSounding; ++i)
	{
		const RuntimePhoneme &phoneme = sentence.RuntimePhonemeAt(i);
		// The end is exclusive, so a phoneme whose start equals its end never sounds.
		bSounding = phoneme.m_flStart <= flTime && flTime < phoneme.m_flEnd;
	}
	if (!bSounding)
		return 0;
	// Emphasis scales the opening: 0.5 gives 127.5, rounded to 128.
	return static_cast<unsigned char>(std::lround(std::clamp(VoiceEmphasis(sentence, flTime), 0.0f, 1.0f) * 255.0f));
}

void CVoicePlayback::RegisterCommands(CHostConsole &console)
{
	console.RegisterCommand(
		"voice_play", "Makes the client entity of INDEX speak sound/phonemes/NAME.txt.",
		[this](const CCommandArgs &args) {
			char *pszEnd = nullptr;
			const long index = args.ArgC() == 3 ? strtol(args.Arg(1), &pszEnd, 10) : -1;
			// The count is tested first because pszEnd is still null when strtol was not called.
			// An empty index parses as 0 and is refused by the range.
			if (args.ArgC() != 3 || *pszEnd != '\0' || index < 1 || index > 0xFFFF)
			{
				Msg("voice_play <index> <name>: the entity of that index speaks sound/phonemes/<name>.txt\n");
				return;
			}
			const std::string name = args.Arg(2);
			const std::string path = "sound/phonemes/" + name + ".txt";
			std::string text, reason;
			// A name with a slash is refused before any read, which leaves reason empty and so
			// selects the other message below.
			if (name.find_first_of("/\\") != std::string::npos || !ReadGameFile(m_pFileSystem, path, text, reason))
			{
				Warning("voice_play: cannot read %s: %s\n", path.c_str(),
						reason.empty() ? "a name without a path is wanted" : reason.c_str());
				return;
			}
			SentenceTrack sentence;
			if (ReadSentence(path, text, sentence))
				Speak(static_cast<int>(index), "phonemes/" + name + ".wav", std::move(sentence), EngineClient().Time());
		});
}

bool CVoicePlayback::Speak(int nEntityIndex, const std::string &sample, SentenceTrack sentence, float flNow)
{
	if (m_Voices.size() >= MAX_VOICES)
	{
		Warning("voice_play: %zu voices play already\n", MAX_VOICES);
		return false;
	}
	Voice_t voice;
	voice.m_nEntityIndex = nEntityIndex;
	voice.m_flStartTime = flNow;
	// Measured before the next line moves the sentence away.
	voice.m_flLength = SentenceLength(sentence);
	voice.m_pSentence = std::make_unique<SentenceTrack>(std::move(sentence));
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
		// During the tail the voice stays listed for its entity, but its mouth level is 0, since
		// no phoneme ends after m_flLength.
		if (flElapsed > voice.m_flLength + VOICE_TAIL_SECONDS)
		{
			it = m_Voices.erase(it);
			continue;
		}
		// With several voices on one entity the widest opening wins. Voices beyond the record's
		// room still count here, though they are not listed.
		mouth.m_nMouthOpen = std::max(mouth.m_nMouthOpen, MouthLevel(*voice.m_pSentence, flElapsed));
		if (mouth.m_nVoices < CMouthInfo::MAX_VOICES)
			mouth.m_Voices[mouth.m_nVoices++] = {it->first, flElapsed};
		++it;
	}
	return mouths;
}

void CVoicePlayback::UpdateMouths(IClientEntityList *pEntityList, float flNow)
{
	// Runs before the null test so that voices also end while there is no entity list.
	const std::map<int, CMouthInfo> mouths = AdvanceMouths(flNow);
	if (!pEntityList)
		return;
	for (const auto &[nEntityIndex, spoken] : mouths)
	{
		IClientEntity *pEntity = pEntityList->GetClientEntity(nEntityIndex);
		CMouthInfo *pMouth = pEntity ? pEntity->GetMouth() : nullptr;
		if (!pMouth)
			continue;
		// An entity whose last voice just ended gets its blank record here once, which closes its
		// mouth; later calls leave it alone.
		pMouth->m_nMouthOpen = spoken.m_nMouthOpen;
		pMouth->m_nVoices = spoken.m_nVoices;
		std::copy(spoken.m_Voices, spoken.m_Voices + spoken.m_nVoices, pMouth->m_Voices);
	}
}

const SentenceTrack *CVoicePlayback::SentenceOfSource(int nSource, float &flLength) const
{
	const auto it = m_Voices.find(nSource);
	flLength = it == m_Voices.end() ? 0.0f : it->second.m_flLength;
	// The track belongs to the voice, so the pointer holds only until AdvanceMouths erases that
	// voice.
	return it == m_Voices.end() ? nullptr : it->second.m_pSentence.get();
}
