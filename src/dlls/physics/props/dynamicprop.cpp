/*
 * Spawns an animated prop, settles how it collides and starts its first sequence; a think then
 * carries the animation on. Spawn either sets a time for a random idle or plays the default
 * sequence, and AnimThink later advances frames, reports endings and picks what follows.
 * PlayNamedSequence is the shared entry for the default animation and the SetAnimation input.
 * CreatePhysics, used by Spawn and OnRestore, prefers bone followers to a static body. Level
 * settings and the Enable and Disable inputs share the hidden effect flag.
 */
#include "dlls/physics/props/dynamicprop.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/animation/activity.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BreakableProp;

namespace
{
// How often a dynamic prop looks at its animation.
constexpr float DYNAMICPROP_THINK_INTERVAL = 0.1f;
// A non-looping sequence counts as finished from this cycle on.
constexpr float DYNAMICPROP_CYCLE_DONE = 0.999f;
constexpr const char *DYNAMICPROP_CLASSNAME = "prop_dynamic";
constexpr const char *DYNAMICPROP_OVERRIDE_CLASSNAME = "prop_dynamic_override";
constexpr const char *DYNAMICPROP_OLD_CLASSNAME = "dynamic_prop";

} // namespace

ENTITY_FACTORY(prop_dynamic, CDynamicProp);
ENTITY_FACTORY(dynamic_prop, CDynamicProp);
ENTITY_FACTORY(prop_dynamic_override, CDynamicProp);

// Enable and Disable are second names for the TurnOn and TurnOff handlers. The bone follower set
// is not described here, so OnRestore has to deal with its absence.
DATADESC_BEGIN(CDynamicProp)
	DATADESC_OUTPUT(m_pOutputAnimBegun, "OnAnimationBegun"),
	DATADESC_OUTPUT(m_pOutputAnimOver, "OnAnimationDone"),
	DATADESC_KEY(m_iszDefaultAnim, FIELD_STRING, "DefaultAnim"),
	DATADESC_KEY(m_bRandomAnimator, FIELD_BOOLEAN, "RandomAnimation"),
	DATADESC_MEMBER(m_flNextRandAnim, FIELD_TIME),
	DATADESC_KEY(m_flMinRandAnimTime, FIELD_FLOAT, "MinAnimTime"),
	DATADESC_KEY(m_flMaxRandAnimTime, FIELD_FLOAT, "MaxAnimTime"),
	DATADESC_KEY(m_bStartDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_MEMBER(m_bUseHitboxesForRenderBox, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetAnimation", InputSetAnimation),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetDefaultAnimation", InputSetDefaultAnimation),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputTurnOff),
	DATADESC_THINK(AnimThink),
DATADESC_END(CDynamicProp)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_DynamicProp)
	MakeSendPropDataTable("baseclass", 0, &DT_BreakableProp),
	MakeSendPropInt("m_bUseHitboxesForRenderBox", static_cast<int>(offsetof(CDynamicProp, m_bUseHitboxesForRenderBox)),
					sizeof(bool), 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_DynamicProp);

// The warning is muted just around the table, because offsetof is applied there to a class that is
// not of standard layout.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CDynamicProp, DT_DynamicProp)

CDynamicProp::CDynamicProp() = default;

CDynamicProp::~CDynamicProp() = default;

void CDynamicProp::Spawn()
{
	// Renamed before the base spawn so that the box fallback below covers the old name too.
	if (ClassMatches(DYNAMICPROP_OLD_CLASSNAME))
		SetClassname(DYNAMICPROP_CLASSNAME);
	// A prop without a solid type gets a box that touches nothing. The type is no longer
	// SOLIDTYPE_NONE, so CreatePhysics can still make a static body from it.
	if (ClassMatches(DYNAMICPROP_CLASSNAME) && CollisionProp()->GetSolid() == SOLIDTYPE_NONE)
	{
		SetSolid(SOLIDTYPE_ORIENTED_BOX);
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	}

	BaseClass::Spawn();
	if (IsMarkedForDeletion())
		return;
	// The override name has to last through the base spawn, since OverridesPropData answers by
	// comparing it.
	if (ClassMatches(DYNAMICPROP_OLD_CLASSNAME) || ClassMatches(DYNAMICPROP_OVERRIDE_CLASSNAME))
		SetClassname(DYNAMICPROP_CLASSNAME);

	// Assume no animation; the flag is taken off again as soon as one is chosen.
	AddFlag(FL_NO_SEQUENCE);
	if (m_bRandomAnimator || m_iszDefaultAnim != STRING_NONE)
	{
		RemoveFlag(FL_NO_SEQUENCE);
		// Random idles win over a default animation when the level sets both.
		if (m_bRandomAnimator)
		{
			SetThink(&CDynamicProp::AnimThink);
			m_flNextRandAnim = NextRandomAnimationTime();
			// The think comes slightly after the chosen time because AnimThink tests with a strict
			// less-than. With a time of 15, it runs at 15.1 and 15 < 15.1 starts the idle.
			SetNextThink(m_flNextRandAnim + DYNAMICPROP_THINK_INTERVAL);
		}
		else
		{
			PlayNamedSequence(STRING(m_iszDefaultAnim));
		}
	}

	CreatePhysics();
	if (m_bStartDisabled)
		AddEffects(EF_HIDDEN);
	if (!m_bBlockLOSSetByPropData)
		UpdateBlocksLOSFromSize();
	m_bUseHitboxesForRenderBox = HasSpawnFlags(SF_DYNAMICPROP_USEHITBOX_FOR_RENDERBOX);
}

// A prop on bone followers may have no body of its own, and the follower set is not saved, so
// CreatePhysics runs again and rebuilds the followers.
void CDynamicProp::OnRestore()
{
	BaseClass::OnRestore();
	if (!GetPhysicsObject())
		CreatePhysics();
}

void CDynamicProp::UpdateOnRemove()
{
	// The followers are separate entities, so they are destroyed along with the prop.
	if (m_pBoneFollowerManager)
		m_pBoneFollowerManager->Destroy();
	BaseClass::UpdateOnRemove();
}

bool CDynamicProp::CreatePhysics()
{
	if (CreateBoneFollowers())
		return true;
	if (CollisionProp()->GetSolid() != SOLIDTYPE_NONE)
		PhysicsInitStatic();
	return GetPhysicsObject() != nullptr;
}

bool CDynamicProp::CreateBoneFollowers()
{
	std::vector<std::string> bones;
	if (!ModelBoneFollowerNames(GetModelIndex(), bones))
		return false;
	// The followers do the colliding from here on; the prop's own box must not collide as well.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	// Made on demand: a null pointer means the prop has no followers, and the other methods test
	// for that.
	if (!m_pBoneFollowerManager)
		m_pBoneFollowerManager = std::make_unique<BoneFollowerSet>();
	for (const std::string &bone : bones)
		m_pBoneFollowerManager->Add(this, bone.c_str());
	return true;
}

// With event 1100 and the option "TurnOff", the prop sends itself that input and InputTurnOff
// hides it. An event without option text is ignored.
void CDynamicProp::OnAnimationEvent(AnimationEventRecord *pEvent)
{
	if (pEvent->m_nEvent == DYNAMICPROP_EVENT_FIRE_INPUT && pEvent->m_pszOptions)
		AcceptInput(pEvent->m_pszOptions, this, this, variant_t(), 0);
}

bool CDynamicProp::OverridesPropData()
{
	return ClassMatches(DYNAMICPROP_OVERRIDE_CLASSNAME);
}

IPhysicsObject *CDynamicProp::GetBreakPhysicsObject()
{
	// Falls back to the prop's own body when there is no follower set, no first entry, or the
	// follower entity is gone.
	const BoneFollowerEntry *pEntry = m_pBoneFollowerManager ? m_pBoneFollowerManager->GetEntry(0) : nullptr;
	CBaseEntity *pFollower = pEntry ? pEntry->hFollower.Get() : nullptr;
	return pFollower ? pFollower->GetPhysicsObject() : GetPhysicsObject();
}

void CDynamicProp::PlayNamedSequence(const char *pszSequenceName)
{
	const int sequence = FindSequence(pszSequenceName);
	if (sequence < 0)
	{
		Msg("Dynamic prop %s: no sequence named:%s\n", GetDebugName(), pszSequenceName);
		// The fallback pose returns before PlaySequence, so it schedules no think and fires no
		// output.
		SetSequence(0);
		return;
	}
	PlaySequence(sequence);
	m_pOutputAnimBegun.FireOutput(nullptr, this);
}

// Rewinding the cycle lets the sequence already playing start over. The think is set here as well,
// since a prop that spawned without an animation has none yet.
void CDynamicProp::PlaySequence(int sequence)
{
	SetCycle(0.0f);
	SetAnimTime(CurrentTime());
	ResetSequence(sequence);
	ToggleClientSideFrameReset();
	RemoveFlag(FL_NO_SEQUENCE);
	SetThink(&CDynamicProp::AnimThink);
	SetNextThink(CurrentTime() + DYNAMICPROP_THINK_INTERVAL);
}

void CDynamicProp::AnimThink()
{
	if (m_bRandomAnimator && m_flNextRandAnim < CurrentTime())
	{
		SetCycle(0.0f);
		ResetSequence(SelectSequenceForActivity(ACT_IDLE));
		ToggleClientSideFrameReset();
		m_pOutputAnimBegun.FireOutput(nullptr, this);
		m_flNextRandAnim = NextRandomAnimationTime();
	}

	// Frames advance at the end of this method, so the cycle tested here predates this think's
	// advance. Looping sequences are excluded and never report an end.
	if (GetCycle() >= DYNAMICPROP_CYCLE_DONE && !IsSequenceLooping(GetSequence()))
	{
		m_pOutputAnimOver.FireOutput(nullptr, this);
		// A random animator sleeps until its next idle is due. Otherwise the default sequence
		// starts, again if it was the one that just ended. With neither, no think is scheduled and
		// the prop rests until PlaySequence is called.
		if (m_bRandomAnimator)
			SetNextThink(m_flNextRandAnim + DYNAMICPROP_THINK_INTERVAL);
		else if (m_iszDefaultAnim != STRING_NONE)
			PlayNamedSequence(STRING(m_iszDefaultAnim));
	}
	else
	{
		SetNextThink(CurrentTime() + DYNAMICPROP_THINK_INTERVAL);
	}

	if (m_pBoneFollowerManager)
		m_pBoneFollowerManager->Update();
	StudioFrameAdvance();
	FireAnimationEvents(this);
}

// At time 100 with limits 5 and 10, the result lies between 105 and 110.
float CDynamicProp::NextRandomAnimationTime() const
{
	return CurrentTime() + EngineRandomFloat(m_flMinRandAnimTime, m_flMaxRandAnimTime);
}

void CDynamicProp::InputSetAnimation(inputparams_t &params)
{
	PlayNamedSequence(params.value.String());
}

// Just stores the name: the running sequence goes on, and AnimThink picks up the new default when
// a non-looping one ends.
void CDynamicProp::InputSetDefaultAnimation(inputparams_t &params)
{
	m_iszDefaultAnim = params.value.StringID();
}

void CDynamicProp::InputTurnOn(inputparams_t &)
{
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
}

// Sets the effect flag and nothing else; no call here stops the think or changes collision.
void CDynamicProp::InputTurnOff(inputparams_t &)
{
	AddEffects(EF_HIDDEN);
}
