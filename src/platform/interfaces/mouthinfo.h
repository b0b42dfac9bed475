// CMouthInfo: how far an entity's mouth is open while it speaks. The engine's
// sound system writes the level of the voice it plays from the entity; the
// entity's animation reads it to open the mouth of its model.
#pragma once

class CMouthInfo
{
public:
	// Mouth-open level 0..255 of the voice playing now.
	unsigned char m_nMouthOpen = 0;
	// Set when the model has a mouth to drive, so the voice's envelope is wanted.
	bool m_bNeedsEnvelope = false;

	void ClearAll()
	{
		m_nMouthOpen = 0;
		m_bNeedsEnvelope = false;
	}
};
