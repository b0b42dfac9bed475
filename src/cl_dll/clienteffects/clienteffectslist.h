// The client effects list (effects drawn for a while, then gone). First form:
// the list holds no effects yet and counts its flushes and draws.
#pragma once

class CClientEffectsList
{
public:
	// Removes every effect.
	void Flush() { ++m_nFlushes; }
	int FlushCount() const { return m_nFlushes; }
	// Draws every effect for the frame time (there are none yet).
	void DrawEffects(float) { ++m_nDraws; }
	int DrawCount() const { return m_nDraws; }
	// Raised at the start of each network update, lowered once the scene has
	// drawn the effects.
	void SetEffectsFrameFlag(bool bFlag) { m_bFrameFlag = bFlag; }
	bool GetEffectsFrameFlag() const { return m_bFrameFlag; }

private:
	int m_nFlushes = 0;
	int m_nDraws = 0;
	bool m_bFrameFlag = false;
};

CClientEffectsList &ClientEffectsList();

