// CDynamicProp ("prop_dynamic"): an animated model that does not move
// physically. It plays a default or randomly chosen idle sequence, switches
// sequences on input, reports when a sequence begins and ends, collides as a
// box, as nothing or through bone followers, and breaks like any breakable
// prop.
#pragma once

#include "dlls/physics/props/bonefollowerset.h"
#include "dlls/physics/props/breakableprop.h"

#include <memory>

struct inputparams_t;

class CDynamicProp : public CBreakableProp
{
public:
	CLASS_ALIASES(CDynamicProp, CBreakableProp);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flag: the client sizes the render box from the hitboxes.
	static constexpr int SF_DYNAMICPROP_USEHITBOX_FOR_RENDERBOX = 0x0040;
	// Animation event whose option text names an input the prop sends itself.
	static constexpr int DYNAMICPROP_EVENT_FIRE_INPUT = 1100;

	CDynamicProp();
	~CDynamicProp() override;

	void Spawn() override;
	void OnRestore() override;
	void UpdateOnRemove() override;
	// The bone followers the model names, else a static body for a solid prop;
	// false when neither was made.
	bool CreatePhysics() override;
	void OnAnimationEvent(AnimationEventRecord *pEvent) override;
	bool OverridesPropData() override;
	IPhysicsObject *GetBreakPhysicsObject() override;

	// Plays the named sequence and fires "OnAnimationBegun"; an unknown name
	// prints a message and shows sequence 0.
	void PlayNamedSequence(const char *pszSequenceName);
	// Restarts the given sequence and thinks "AnimThink" shortly.
	void PlaySequence(int sequence);

	// Starts random idles, reports finished sequences, returns to the default
	// animation, drives the bone followers and advances the animation.
	void AnimThink();

	void InputSetAnimation(inputparams_t &params);
	void InputSetDefaultAnimation(inputparams_t &params);
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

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

private:
	// The next random idle's start: now plus a time between the minimum and maximum.
	float NextRandomAnimationTime() const;
	// One follower per bone the model's "bone_followers" key block names; false
	// when the model has no such block.
	bool CreateBoneFollowers();
};
