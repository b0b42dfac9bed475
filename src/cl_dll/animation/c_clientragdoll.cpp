/*
 * Runs a ragdoll entity on the client: it stills the face, passes hits on to the physics, ramps
 * the joint friction, fades the body out and carries it through a save. ClientThink drives it,
 * handling a pending release first and then friction and fading. Removal takes several thinks:
 * SUB_Remove starts the fade, FadeOut requests the release once alpha reaches 0, and the next
 * think releases the entity with its effect. OnSave copies the flame's fires into saved members,
 * from which OnRestore rebuilds the flame after it has resumed or remade the physics.
 */
#include "cl_dll/animation/c_clientragdoll.h"

#include "cl_dll/animation/c_baseanimatingconvars.h"
#include "cl_dll/animation/flexrenderoutput.h"
#include "cl_dll/clienteffects/entities/c_entityflame.h"
#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"
#include "cl_dll/clienteffects/entities/flameclientragdoll.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "game_shared/animation/activity.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
// The object capability a saved ragdoll adds: it is saved with its physics.
constexpr int CLIENT_RAGDOLL_SAVE_CAPS = 0x400;
// Damage of a blast: pushes the whole ragdoll.
constexpr int CLIENT_RAGDOLL_BLAST_DAMAGE = 64;
constexpr float CLIENT_RAGDOLL_BLAST_IMPULSE = 500.0f;
constexpr float CLIENT_RAGDOLL_HIT_IMPULSE = 4000.0f;
// The render mode of a fading ragdoll.
constexpr int CLIENT_RAGDOLL_FADE_RENDER_MODE = 4;
// The most flexes a ragdoll stills, and how far ahead its eyes look.
constexpr int RAGDOLL_STILL_FLEXES = 128;
constexpr float RAGDOLL_EYE_TARGET_DISTANCE = 1000.0f;

// The friction the fraction of the way from the least to the most, in whole
// units however far apart the model puts them.
int FrictionBetween(int least, int most, float fraction)
{
	// The subtraction is done in long long because the span of two ints can exceed an int. From 10
	// to 30, a fraction of 0.25 gives 10 + 5 = 15.
	const float span = static_cast<float>(static_cast<long long>(most) - least);
	return SaturatedSum(least, FloatToIntTruncated(span * fraction));
}

float ClientRagdollNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// A record saved with the entity that lies behind a pointer member: the
// ragdoll the class map makes for a restore to read into.
fielddesc_t ClientRagdollRecordBehindPointer(fielddesc_t field)
{
	field.m_nFlags |= FIELDFLAG_POINTER;
	return field;
}
} // namespace

ENTITY_FACTORY(client_ragdoll, C_ClientRagdoll);

DATADESC_BEGIN(C_ClientRagdoll)
	DATADESC_MEMBER(m_bFadeOut, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iCurrentFriction, FIELD_INTEGER),
	DATADESC_MEMBER(m_iMinFriction, FIELD_INTEGER),
	DATADESC_MEMBER(m_iMaxFriction, FIELD_INTEGER),
	DATADESC_MEMBER(m_flFrictionModTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFrictionTime, FIELD_TIME),
	DATADESC_MEMBER(m_iFrictionAnimState, FIELD_INTEGER),
	DATADESC_MEMBER(m_bReleaseRagdoll, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nBody, FIELD_INTEGER),
	DATADESC_MEMBER(m_nSkin, FIELD_INTEGER),
	DATADESC_MEMBER(m_nRenderFX, FIELD_INTEGER),
	DATADESC_MEMBER(m_nRenderMode, FIELD_INTEGER),
	DATADESC_MEMBER(m_clrRender, FIELD_COLOR32),
	DATADESC_MEMBER(m_flEffectTime, FIELD_TIME),
	DATADESC_MEMBER(m_bFadingOut, FIELD_BOOLEAN),
	DATADESC_ARRAY(m_flScaleEnd, FIELD_FLOAT, RAGDOLL_FLAME_SLOTS),
	DATADESC_ARRAY(m_flScaleTimeStart, FIELD_FLOAT, RAGDOLL_FLAME_SLOTS),
	DATADESC_ARRAY(m_flScaleTimeEnd, FIELD_FLOAT, RAGDOLL_FLAME_SLOTS),
	ClientRagdollRecordBehindPointer(
		DataDescEmbedded("m_pRagdoll", offsetof(DataDescClass, m_pRagdoll), &CRagdoll::m_DataMap, sizeof(CRagdoll *))),
DATADESC_END(C_ClientRagdoll)

C_ClientRagdoll::C_ClientRagdoll(bool bMakeRagdoll)
{
	if (bMakeRagdoll)
		m_pRagdoll = new CRagdoll;
	SetClassnameText("client_ragdoll");
}

void C_ClientRagdoll::OnPVSStatusChanged(bool bInPVS)
{
	// The shadow exists only while the ragdoll is in the visible set, and is made again when it
	// returns.
	if (bInPVS)
		UpdateShadow();
	else
		DestroyShadow();
}

int C_ClientRagdoll::ObjectCaps()
{
	return BaseClass::ObjectCaps() | CLIENT_RAGDOLL_SAVE_CAPS;
}

void C_ClientRagdoll::SetupWeights()
{
	// The base class runs first so that the zero weights and the eye target sent below replace
	// what it sent.
	BaseClass::SetupWeights();
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	static const float s_Still[RAGDOLL_STILL_FLEXES] = {};
	if (pStudioHdr->m_nFlexDescs > 0)
		FlexRenderOutput()->SetFlexWeights(this, std::min(pStudioHdr->m_nFlexDescs, RAGDOLL_STILL_FLEXES), s_Still,
										   nullptr);
	Vector eyes;
	QAngle angles;
	const int eyesAttachment = FindAttachment("eyes");
	// Attachment numbers start at 1, so 0 or less means the model has no such attachment and the
	// base class's eye target stands.
	if (eyesAttachment > 0 && GetAttachment(eyesAttachment, eyes, angles))
	{
		Vector forward;
		AnglesToVectors(angles, &forward, nullptr, nullptr);
		FlexRenderOutput()->SetViewTarget(this, eyes + forward * RAGDOLL_EYE_TARGET_DISTANCE);
	}
}

static_assert(RAGDOLL_FLAME_SLOTS == C_EntityFlame::NUM_HITBOX_FIRES, "a save keeps every fire of a flame");

void C_ClientRagdoll::OnSave()
{
	BaseClass::OnSave();
	// The cast gives null both without an effect and for an effect of another kind, such as a
	// dissolve; the saved fire values then stay as they are.
	const auto *pFlame = dynamic_cast<C_EntityFlame *>(GetEffectEntity());
	if (!pFlame)
		return;
	for (int k = 0; k < RAGDOLL_FLAME_SLOTS; ++k)
	{
		float flScale, flStartTime, flEndTime;
		if (!pFlame->GetHitboxFireScale(k, flScale, flStartTime, flEndTime))
			continue;
		m_flScaleEnd[k] = flScale;
		m_flScaleTimeStart[k] = flStartTime;
		m_flScaleTimeEnd[k] = flEndTime;
	}
}

void C_ClientRagdoll::OnRestore()
{
	if ((!GetModel() || !GetStudioHeader()) && GetModelName() != STRING_NONE)
		SetModel(STRING(GetModelName()));
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	// The save keeps no sequence. As when the ragdoll was made, the bones no body
	// moves take the model's ragdoll death pose, or its first sequence: without
	// one the ragdoll would build no bones and draw away from its bodies.
	if (m_nSequence == -1)
	{
		const int deathSequence = SelectSequenceForActivity(ACT_DIERAGDOLL);
		m_nSequence = deathSequence != -1 ? deathSequence : 0;
		m_flPlaybackRate = 0.0f;
	}
	// The bodies the "Physics" block brought back lie on where they lay. Without
	// them (a block that could not be read, a record that does not fit the
	// model) the ragdoll is made anew from its pose, and without bodies it goes
	// at its next think.
	SetPhysicsObject(nullptr);
	if (!m_pRagdoll || !m_pRagdoll->ResumeAfterRestore(this, *pStudioHdr, GetModelIndex()))
	{
		// The pointer is cleared with the delete, so that a failure to pose or to create a new
		// ragdoll ends in the null check below and not in a stale pointer.
		delete m_pRagdoll;
		m_pRagdoll = nullptr;
		std::vector<Matrix3x4> bones(MAX_POSED_BONES);
		const int sequence = m_nSequence;
		// The bones are posed with the sequence played before the ragdoll's own, if there was one.
		// The swap lasts for SetupBones only, and the sequence is put back whether or not posing
		// succeeded.
		m_nSequence = m_nPrevSequence >= 0 ? m_nPrevSequence : m_nSequence;
		const bool bPosed = SetupBones(bones.data(), MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, ClientRagdollNow());
		m_nSequence = sequence;
		if (bPosed)
			m_pRagdoll = CreateClientRagdollObject(this, *pStudioHdr, Vector(0.0f, 0.0f, 0.0f), -1, bones.data(),
												   bones.data(), 0.0f);
	}
	// The entity is not released in the middle of its restore; the flag makes the next ClientThink
	// do it.
	if (!m_pRagdoll)
	{
		m_bReleaseRagdoll = true;
		SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
		return;
	}
	// Dissolving is tested first, so a ragdoll that was both dissolving and burning gets only the
	// dissolve.
	if (GetFlags() & ENTITY_FLAG_DISSOLVING)
		CreateClientDissolve(this, m_flEffectTime);
	else if (GetFlags() & FL_BURNING)
		SetEffectEntity(CreateClientRagdollFlame(this, m_flScaleEnd, m_flScaleTimeStart, m_flScaleTimeEnd));
	// The friction ramp starts from its beginning, whatever phase the save recorded.
	m_iFrictionAnimState = FRICTION_ANIM_START;
	// Removing the entity before adding it keeps it from being listed twice. The shadow is renewed
	// in the same way below.
	RemoveFromLeafSystem();
	AddToLeafSystem(RENDER_GROUP_OPAQUE_ENTITY);
	DestroyShadow();
	UpdateShadow();
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	if (m_bFadeOut)
		RagdollRetirement().MarkMostRecent(this);
	RememberNewRagdoll(this);
	FollowRagdoll();
}

void C_ClientRagdoll::SUB_Remove()
{
	m_bFadingOut = true;
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

void C_ClientRagdoll::Release()
{
	C_BaseEntity *pEffect = GetEffectEntity();
	// The effect is released before the base class call, after which this object may no longer
	// exist. The check keeps an effect that is already on its way out from being released twice.
	if (pEffect && !pEffect->IsMarkedForDeletion())
		pEffect->Release();
	BaseClass::Release();
}

void C_ClientRagdoll::ImpactTrace(traceresult_t *pTrace, int damageType, const char *)
{
	IPhysicsObject *pObject = GetPhysicsObject();
	if (!pObject || !pTrace)
		return;
	Vector direction = pTrace->m_vecEndPos - pTrace->m_vecStartPos;
	if (damageType == CLIENT_RAGDOLL_BLAST_DAMAGE)
	{
		// The direction still has the full length of the trace here, so the push grows with it: a
		// trace of 100 units gives 50000.
		pObject->ApplyForceCenter(direction * CLIENT_RAGDOLL_BLAST_IMPULSE);
		return;
	}
	// The hit point needs the unscaled direction, since the fraction refers to the whole trace, so
	// it is computed before the normalize. A 200 unit trace with fraction 0.25 hits 50 units from
	// its start.
	const Vector hitPoint = pTrace->m_vecStartPos + direction * pTrace->m_flFraction;
	VectorNormalize(direction);
	// With a unit direction the push is the same for every trace length, and applying it at the
	// hit point also makes the body turn.
	pObject->ApplyForceOffset(direction * CLIENT_RAGDOLL_HIT_IMPULSE, hitPoint);
}

void C_ClientRagdoll::ClientThink()
{
	// Nothing may touch the members after Release, hence the immediate return.
	if (m_bReleaseRagdoll)
	{
		Release();
		return;
	}
	if (g_debug_ragdoll_visualize.GetBool() && m_pRagdoll && g_pDebugOverlay)
	{
		Vector mins, maxs;
		m_pRagdoll->GetBounds(&mins, &maxs);
		g_pDebugOverlay->AddBoxOverlay(m_pRagdoll->GetOrigin(), mins, maxs, QAngle(0.0f, 0.0f, 0.0f), 0, 255, 0,
									   16, 0.0f);
	}
	AnimateFriction();
	FadeOut();
}

// Steps through start, rising, holding and falling. m_flFrictionModTime is the length of the
// current phase and m_flFrictionTime the moment it ends; each change of phase sets both. The
// resulting friction is then given to the joints on every call until the ramp is off.
void C_ClientRagdoll::AnimateFriction()
{
	if (m_iFrictionAnimState == FRICTION_ANIM_OFF || !m_pRagdoll)
		return;
	const RagdollFrictionRamp &ramp = m_pRagdoll->AnimatedFriction();
	const float now = ClientRagdollNow();
	const float remaining = m_flFrictionTime - now;
	switch (m_iFrictionAnimState)
	{
	case FRICTION_ANIM_START:
		m_iMinFriction = ramp.frictionMin;
		m_iMaxFriction = ramp.frictionMax;
		// A model whose friction limits are both 0 has no ramp, and its constraints are left
		// untouched.
		if (m_iMinFriction == 0 && m_iMaxFriction == 0)
		{
			m_iFrictionAnimState = FRICTION_ANIM_OFF;
			return;
		}
		m_iFrictionAnimState = FRICTION_ANIM_RISING;
		m_flFrictionModTime = ramp.timeIn;
		m_flFrictionTime = now + m_flFrictionModTime;
		m_iCurrentFriction = m_iMinFriction;
		break;
	case FRICTION_ANIM_RISING:
	{
		// This is the elapsed part of the phase: with a length of 2 and 1.5 remaining, -0.5 / -2
		// gives 0.25. A length of 0 goes straight to the full friction.
		const float rise =
			m_flFrictionModTime != 0.0f ? std::clamp((remaining - m_flFrictionModTime) / -m_flFrictionModTime, 0.0f, 1.0f)
										: 1.0f;
		m_iCurrentFriction = FrictionBetween(m_iMinFriction, m_iMaxFriction, rise);
		if (remaining <= 0.0f)
		{
			m_flFrictionModTime = ramp.timeHold;
			m_iFrictionAnimState = FRICTION_ANIM_HOLDING;
			m_flFrictionTime = now + m_flFrictionModTime;
		}
		break;
	}
	case FRICTION_ANIM_HOLDING:
		if (m_flFrictionTime < now)
		{
			m_flFrictionModTime = ramp.timeOut;
			m_iFrictionAnimState = FRICTION_ANIM_FALLING;
			m_flFrictionTime = now + m_flFrictionModTime;
		}
		break;
	case FRICTION_ANIM_FALLING:
	{
		// The remaining part serves as the fraction, so friction sinks back to the minimum: with a
		// length of 2 and 0.5 remaining it is a quarter of the way up.
		const float fall =
			m_flFrictionModTime != 0.0f ? std::clamp(remaining / m_flFrictionModTime, 0.0f, 1.0f) : 0.0f;
		m_iCurrentFriction = FrictionBetween(m_iMinFriction, m_iMaxFriction, fall);
		// The ramp is switched off here, but the loop below still runs in this call and leaves the
		// joints at the minimum.
		if (remaining <= 0.0f)
			m_iFrictionAnimState = FRICTION_ANIM_OFF;
		break;
	}
	default:
		break;
	}
	// A motor with target speed 0 and limited strength resists turning and so acts as friction.
	// Elements without a constraint are skipped.
	for (int i = 0; i < m_pRagdoll->ElementCount(); ++i)
	{
		if (IPhysicsConstraint *pConstraint = m_pRagdoll->GetConstraint(i))
			pConstraint->SetAngularMotor(0.0f, static_cast<float>(m_iCurrentFriction));
	}
	// A sleeping body would not respond to the changed motors.
	if (IPhysicsObject *pObject = GetPhysicsObject())
		pObject->Wake();
}

void C_ClientRagdoll::FadeOut()
{
	if (!m_bFadingOut)
		return;
	SetRenderMode(CLIENT_RAGDOLL_FADE_RENDER_MODE);
	const float frameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	// Truncating takes away at least one whole step whenever the subtraction is above 0, so even
	// tiny frame times reach 0: 200 - 0.1 becomes 199. The maximum keeps a long frame from going
	// negative.
	const int alpha = std::max(0, FloatToIntTruncated(m_clrRender.a() - g_ragdoll_fadespeed.GetFloat() * frameTime));
	SetRenderColorA(alpha);
	if (alpha == 0)
		m_bReleaseRagdoll = true;
}
