// C_AnimationLayer: one sequence the client blends into an animated entity's
// pose beside its main sequence: an overlay layer, or a sequence fading out
// after a sequence change.
#pragma once

#include <cstdint>

// One layer as the client holds it.
struct C_AnimationLayer
{
	// Every field 0.
	void Init() { *this = C_AnimationLayer(); }

	int32_t m_nSequence = 0;
	float m_flPrevCycle = 0.0f;
	float m_flWeight = 0.0f;
	// 0..14; 15 when the layer takes no part.
	int32_t m_nOrder = 0;
	// Not sent: the client's own layers set it.
	float m_flPlaybackRate = 0.0f;
	float m_flCycle = 0.0f;
	// When the layer's sequence started, and its fade-out time (the sequence
	// transitions read both).
	float m_flLayerAnimtime = 0.0f;
	float m_flLayerFadeOuttime = 0.0f;
};
