// CBaseAnimatingOverlay: an animated entity that can blend overlay layers (a
// gesture over a walk) on top of its main sequence. This first form keeps the
// layers and their settings; the level's models have no sequences to blend.
#pragma once

#include "dlls/entities/animation/baseanimating.h"

#include <vector>

// One overlay layer of an animated entity.
struct CAnimationLayer
{
	enum
	{
		STATE_ACTIVE = 0x1,
	};
	int m_fFlags = 0;
	bool m_bSequenceFinished = false;
	bool m_bLooping = false;
	int m_nSequence = 0;
	float m_flCycle = 0.0f;
	float m_flPrevCycle = 0.0f;
	float m_flPlaybackRate = 1.0f;
	float m_flWeight = 0.0f;
	float m_flBlendIn = 0.0f;
	float m_flBlendOut = 0.0f;
	float m_flKillRate = 100.0f;
	float m_flKillDelay = 0.0f;
	int m_nActivity = ACT_INVALID;
	int m_nPriority = 0;
	int m_nOrder = 0;
	float m_flLastEventCheck = 0.0f;
	float m_flLastAccess = 0.0f;

	bool IsActive() const { return (m_fFlags & STATE_ACTIVE) != 0; }
};

class CBaseAnimatingOverlay : public CBaseAnimating
{
public:
	DECLARE_CLASS(CBaseAnimatingOverlay, CBaseAnimating);

	// Grows the list with default layers or drops layers from its end.
	void SetNumLayers(int count);
	int GetNumAnimOverlays() const { return static_cast<int>(m_AnimOverlay.size()); }
	// The layer of the index clamped to the list; null while there is no layer.
	CAnimationLayer *GetLayerClamped(int index);

private:
	std::vector<CAnimationLayer> m_AnimOverlay;
};
