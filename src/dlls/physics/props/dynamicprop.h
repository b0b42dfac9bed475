// CDynamicProp ("prop_dynamic"): an animated model that does not move
// physically. It plays a default or randomly chosen idle sequence, switches
// sequences on input, reports when a sequence begins and ends, collides as a
// box, as nothing or through bone followers, and breaks like any breakable
// prop.
#pragma once

#include "dlls/physics/props/bonefollowerset.h"
#include "dlls/physics/props/breakableprop.h"

#include <memory>

class CDynamicProp : public CBreakableProp
{
public:
	CLASS_ALIASES(CDynamicProp, CBreakableProp);

	CDynamicProp();
	~CDynamicProp() override;

	void Spawn() override;
	bool CreatePhysics() override;

	// Plays the named sequence and fires "OnAnimationBegun"; an unknown name
	// prints a message and shows sequence 0.
	void PlayNamedSequence(const char *pszSequenceName);
	// Restarts the given sequence and thinks "AnimThink" shortly.
	void PlaySequence(int sequence);

	COutputNoValue m_pOutputAnimBegun;
	COutputNoValue m_pOutputAnimOver;
	string_t m_iszDefaultAnim = STRING_NONE;
	bool m_bRandomAnimator = false;
	float m_flNextRandAnim = 0.0f;
	float m_flMinRandAnimTime = 0.0f;
	float m_flMaxRandAnimTime = 0.0f;
	bool m_bStartDisabled = false;
	bool m_bUseHitboxesForRenderBox = false;
	std::unique_ptr<BoneFollowerSet> m_pBoneFollowerManager;
};
