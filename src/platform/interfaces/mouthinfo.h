// CMouthInfo: how far an entity's mouth is open while it speaks. The engine's
// sound system writes the level of the voice it plays from the entity; the
// entity's animation reads it to open the mouth of its model.
#pragma once

// A voice the entity speaks: the engine's number of its sound source (which
// the engine client turns into the voice's sentence) and the seconds since it started.
struct MouthVoice_t
{
	int m_nSource = 0;
	float m_flElapsed = 0.0f;
};

class CMouthInfo
{
public:
	static constexpr int MAX_VOICES = 4;

	// Mouth-open level 0..255 of the voice playing now.
	unsigned char m_nMouthOpen = 0;
	// Set when the model has a mouth to drive, so the voice's envelope is wanted.
	bool m_bNeedsEnvelope = false;
	// The voices speaking now, m_nVoices of them.
	int m_nVoices = 0;
	MouthVoice_t m_Voices[MAX_VOICES] = {};

	void ClearAll()
	{
		m_nMouthOpen = 0;
		m_bNeedsEnvelope = false;
		m_nVoices = 0;
	}
};
