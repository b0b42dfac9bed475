// CVoicePlayback: the host's voices. "voice_play INDEX NAME" makes the client
// entity of that index speak the phoneme file sound/phonemes/NAME.txt: its
// sound starts on the entity's voice channel, and each client frame the
// entity's mouth record gets the mouth-open level and the voice's source and
// elapsed time, which the client turns into the voice's sentence through the
// engine client. A voice leaves the mouth record VOICE_TAIL_SECONDS after its
// sentence ends.
//
// A phoneme file is a sentence track in its text format (VERSION 1.0, then the
// PLAINTEXT, WORDS, EMPHASIS and OPTIONS sections); the host keeps its flat
// phoneme list. A file that does not read whole, or whose times are not
// seconds from 0 to 600 in order, is reported and not spoken.
#pragma once

#include "game_shared/sound/sentencetrack/sentencetrack.h"
#include "interfaces/mouthinfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CHostConsole;
class IClientEntityList;
class IQFileSystem;

class CVoicePlayback
{
public:
	static constexpr int VOICE_CHANNEL = 2;
	static constexpr float VOICE_TAIL_SECONDS = 2.0f;
	static constexpr float MOST_SECONDS = 600.0f;
	static constexpr size_t MAX_VOICES = 64;

	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }
	// Registers "voice_play".
	void RegisterCommands(CHostConsole &console);

	// Reads a phoneme file's text into a flattened track with its curve in time
	// order; false, with the fault reported against the name, for a bad file.
	static bool ReadSentence(const std::string &name, const std::string &text, SentenceTrack &sentence);
	// The sentence's length: its last phoneme's end or emphasis point.
	static float SentenceLength(const SentenceTrack &sentence);
	// The mouth-open level 0..255 at a time: the emphasis there (1 without a
	// curve) while a phoneme sounds, else 0.
	static unsigned char MouthLevel(const SentenceTrack &sentence, float flTime);

	// Starts the sentence on the entity at the client time; false when too many voices play.
	bool Speak(int nEntityIndex, const std::string &sample, SentenceTrack sentence, float flNow);
	// The mouth record of every entity that speaks at the time, or whose last
	// voice has just ended (an empty record); voices past their tail are dropped.
	std::map<int, CMouthInfo> AdvanceMouths(float flNow);
	// Writes the mouth record of every speaking entity the client has (once per client frame).
	void UpdateMouths(IClientEntityList *pEntityList, float flNow);
	// The sentence of a voice source and its length; null for an unknown source.
	const SentenceTrack *SentenceOfSource(int nSource, float &flLength) const;
	// Forgets every voice (the level ended).
	void Discard() { m_Voices.clear(); }

	int VoiceCount() const { return static_cast<int>(m_Voices.size()); }

private:
	struct Voice_t
	{
		int m_nEntityIndex = 0;
		float m_flStartTime = 0.0f;
		float m_flLength = 0.0f;
		std::unique_ptr<SentenceTrack> m_pSentence;
	};

	IQFileSystem *m_pFileSystem = nullptr;
	int m_nNextSource = 1;
	// By source number.
	std::map<int, Voice_t> m_Voices;
};

CVoicePlayback &VoicePlayback();
