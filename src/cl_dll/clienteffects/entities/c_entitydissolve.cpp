/*
 * Acts on the entity's move parent, the body being dissolved, rather than showing a model of its
 * own. Network updates fill the time fields, and Timeline() packs them afresh for the fade
 * helpers, so thinking and drawing work from the same values. The think tints the parent, starts
 * the lift and ends the effect; drawing creates the spark emitter on demand and sends sparks and
 * arcs from the parent's posed hitboxes. Simulate answers the motion controller for the bodies
 * StartLift attached, and UpdateOnRemove destroys that controller before the entity goes.
 */
#include "cl_dll/clienteffects/entities/c_entitydissolve.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/dissolvearcs.h"
#include "cl_dll/clienteffects/entities/dissolvehitboxaxes.h"
#include "cl_dll/clienteffects/entities/dissolvelift.h"
#include "cl_dll/clienteffects/entities/dissolvesparks.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqphysics.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <cstddef>

// The server sends the fade-in window before the model fade and the fade-out.
RECEIVE_TABLE_BEGIN_DERIVED(DT_EntityDissolve, DT_BaseEntity)
	MakeRecvPropTime("m_flStartTime", static_cast<int>(offsetof(C_EntityDissolve, m_flStartTime))),
	MakeRecvPropFloat("m_flFadeInStart", static_cast<int>(offsetof(C_EntityDissolve, m_flFadeInStart))),
	MakeRecvPropFloat("m_flFadeInLength", static_cast<int>(offsetof(C_EntityDissolve, m_flFadeInLength))),
	MakeRecvPropFloat("m_flFadeOutModelStart", static_cast<int>(offsetof(C_EntityDissolve, m_flFadeOutModelStart))),
	MakeRecvPropFloat("m_flFadeOutModelLength",
					  static_cast<int>(offsetof(C_EntityDissolve, m_flFadeOutModelLength))),
	MakeRecvPropFloat("m_flFadeOutStart", static_cast<int>(offsetof(C_EntityDissolve, m_flFadeOutStart))),
	MakeRecvPropFloat("m_flFadeOutLength", static_cast<int>(offsetof(C_EntityDissolve, m_flFadeOutLength))),
	MakeRecvPropInt("m_nDissolveType", static_cast<int>(offsetof(C_EntityDissolve, m_nDissolveType))),
RECEIVE_TABLE_END(DT_EntityDissolve);

CLIENT_NETCLASS_REGISTER(C_EntityDissolve, DT_EntityDissolve, CEntityDissolve)

namespace
{
// The parent is drawn tinted by its render colour.
constexpr int DISSOLVE_PARENT_RENDER_MODE = 1;
// The most ragdoll bodies the lift carries.
constexpr int DISSOLVE_LIFT_MOST_BODIES = 32;

// The arcs' glow and the sparks' and flashes' materials.
CClientEffectMaterials s_PrecacheEffectBuild{"effects/tesla_glow_noz", "effects/spark", "effects/legionmuzzle2"};

// Reads 0 without a frame state, so callers need no check of their own.
float DissolveNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// A missing frame state reads as a frame of no length, which DrawModel takes as a reason to draw
// nothing.
float DissolveFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// A window that is not a number would spread into every colour and spark:
// such a value counts as 0.
bool DissolveMakeFinite(float &flValue)
{
	// Infinities fail this test too, not just values that are not a number.
	if (std::isfinite(flValue))
		return true;
	flValue = 0.0f;
	return false;
}

// The active hitbox set of the parent with its bone transforms; null when the
// model, its set or its bones cannot be had.
const StudioHitboxSet_t *DissolveHitboxSet(C_BaseAnimating &parent, const Matrix3x4 **ppBones,
										   const StudioHeader_t *&pStudio)
{
	if (!parent.GetHitboxBoneTransforms(ppBones))
		return nullptr;
	pStudio = parent.GetStudioHeader();
	const int set = parent.GetHitboxSet();
	// The set number comes from the entity and the count from the model, so one is checked against
	// the other before it is used as an index.
	if (!pStudio || set < 0 || set >= pStudio->m_nHitboxSets)
		return nullptr;
	return &pStudio->HitboxSet(set);
}
// Each hitbox's sparks and flashes, until the emitter refuses one.
void EmitSparksOverHitboxes(CSimpleEmitter &emitter, const StudioHeader_t &studio, const StudioHitboxSet_t &set,
							const Matrix3x4 *const *ppBones, const DissolveSparkLook &look)
{
	for (int i = 0; i < set.m_nHitboxes; ++i)
	{
		const StudioHitbox_t &hitbox = set.Hitbox(i);
		// A hitbox whose bone is out of range for the model or the pose array, or has no
		// transform, is skipped alone; the ones after it still spark.
		if (hitbox.m_nBone < 0 || hitbox.m_nBone >= studio.m_nBones || hitbox.m_nBone >= MAX_POSED_BONES ||
			!ppBones[hitbox.m_nBone])
			continue;
		const DissolveHitboxFace face =
			DissolveHitboxFaceFor(*ppBones[hitbox.m_nBone], hitbox.m_vecMin, hitbox.m_vecMax, CurrentViewOrigin());
		if (!EmitDissolveHitboxSparks(emitter, face, look))
			return;
	}
}
} // namespace

void C_EntityDissolve::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	bool bFinite = true;
	// Runs on each update, since a later one can bring a bad value as well. The call stands left
	// of the && so that the remaining fields are still cleaned once one has failed.
	for (float *pValue : {&m_flStartTime, &m_flFadeOutStart, &m_flFadeOutLength, &m_flFadeOutModelStart,
						  &m_flFadeOutModelLength, &m_flFadeInStart, &m_flFadeInLength})
		bFinite = DissolveMakeFinite(*pValue) && bFinite;
	if (!bFinite)
		DevWarning("C_EntityDissolve: a timeline value that is not a number was taken as 0\n");
	// The arc clock and the think are set up once. Doing it again on a later update would put the
	// next arc back at the start time and make it due at once.
	if (updateType != DATA_UPDATE_CREATED)
		return;
	m_flNextArcTime = m_flStartTime;
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

DissolveTimeline C_EntityDissolve::Timeline() const
{
	DissolveTimeline timeline;
	timeline.m_flStartTime = m_flStartTime;
	timeline.m_flFadeOutStart = m_flFadeOutStart;
	timeline.m_flFadeOutLength = m_flFadeOutLength;
	timeline.m_flFadeOutModelStart = m_flFadeOutModelStart;
	timeline.m_flFadeOutModelLength = m_flFadeOutModelLength;
	timeline.m_flFadeInStart = m_flFadeInStart;
	timeline.m_flFadeInLength = m_flFadeInLength;
	return timeline;
}

C_BaseAnimating *C_EntityDissolve::DissolvingParent() const
{
	C_BaseEntity *pParent = GetMoveParent();
	return pParent ? pParent->GetBaseAnimating() : nullptr;
}

void C_EntityDissolve::ClientThink()
{
	C_BaseAnimating *pParent = DissolvingParent();
	if (!pParent)
		return;
	// Tried again on later thinks while there is no controller, so a lift that could not start yet
	// gets another chance.
	if (!m_pLiftController && m_nDissolveType == DISSOLVE_KIND_LIFT && pParent->IsRagdoll())
		StartLift(*pParent);
	const float flTime = DissolveNow();
	// The tint comes before the fade-out test, so the parent gets its colour for this moment even
	// on the last think. Withdraw can release this entity, so nothing may follow it here.
	TintParent(*pParent, flTime);
	if (DissolveFadeOut(Timeline(), flTime) <= 0.0f)
		Withdraw();
}

void C_EntityDissolve::StartLift(C_BaseAnimating &parent)
{
	IPhysicsObject *bodies[DISSOLVE_LIFT_MOST_BODIES] = {};
	const int nBodies = parent.GetPhysicsObjectList(bodies, DISSOLVE_LIFT_MOST_BODIES);
	IPhysicsEnvironment *pEnvironment = ClientPhysicsSystem().GetEnvironment();
	// Checked before the controller is made, so that none is created without a body to carry.
	if (nBodies <= 0 || !pEnvironment)
		return;
	m_pLiftController = pEnvironment->CreateMotionController(this);
	if (!m_pLiftController)
		return;
	for (int i = 0; i < nBodies; ++i)
		m_pLiftController->AttachObject(bodies[i], true);
}

void C_EntityDissolve::TintParent(C_BaseEntity &parent, float flTime) const
{
	parent.SetRenderMode(DISSOLVE_PARENT_RENDER_MODE);
	// One byte serves red, green and blue, so the tint is a shade of grey. The parent's colour is
	// set only when a channel differs from what it already has.
	const DissolveColorBytes color = DissolveParentColor(Timeline(), flTime);
	const Color &current = parent.m_clrRender;
	if (current.r() != color.m_nRGB || current.g() != color.m_nRGB || current.b() != color.m_nRGB ||
		current.a() != color.m_nAlpha)
		parent.SetRenderColor(color.m_nRGB, color.m_nRGB, color.m_nRGB, color.m_nAlpha);
}

void C_EntityDissolve::Withdraw()
{
	ClientThinkList().RemoveThinkable(GetRefEHandle());
	RemoveFromPartitionLists();
	RemoveFromLeafSystem();
	if (m_bKeepAlive)
		return;
	// The cast gives null for a missing parent or one of another kind, and then only the dissolve
	// goes. The ragdoll is marked first because this entity must not be used after Release.
	if (auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(GetMoveParent()))
		pRagdoll->m_bReleaseRagdoll = true;
	Release();
}

// Builds the linear acceleration from the body's current velocity, the step and gravity. The
// angular part is zeroed, so the lift adds no turning of its own, and the spin read here plays no
// part.
MotionResult C_EntityDissolve::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float deltaTime,
										Vector &linear, AngularImpulse &angular)
{
	Vector velocity;
	AngularImpulse spin;
	pObject->GetVelocity(&velocity, &spin);
	angular.Init();
	linear = DissolveLiftAcceleration(velocity, deltaTime, SimulationGravity());
	return MOTION_RESULT_WORLD_ACCELERATION;
}

int C_EntityDissolve::DrawModel(int)
{
	// While time stands still no sparks are emitted; otherwise they would pile up in one spot for
	// as long as drawing went on.
	if (DissolveFrameTime() == 0.0f || !IsDrawReady())
		return 0;
	C_BaseAnimating *pParent = DissolvingParent();
	if (!pParent)
		return 0;
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	const StudioHeader_t *pStudio = nullptr;
	const StudioHitboxSet_t *pSet = DissolveHitboxSet(*pParent, bones, pStudio);
	if (!pSet)
		return 0;
	// Made on the first draw that finds posed hitboxes. If creation fails the arcs still work, and
	// the next draw tries again.
	if (!m_pSparkEmitter)
	{
		m_pSparkEmitter = CSimpleEmitter::Create("C_EntityDissolve");
		if (m_pSparkEmitter)
			m_pSparkEmitter->SetSortOrigin(GetAbsOrigin());
	}

	const float flTime = DissolveNow();
	const DissolveTimeline timeline = Timeline();
	// The fade-in value rules until it reaches 1, then the fade-out value takes over. A fade-in of
	// 0.4 allows arcs; fade-in and fade-out both at 1 allow none; a fade-out of 0.5 allows them
	// again.
	float flFade = DissolveFadeIn(timeline, flTime);
	if (flFade >= 1.0f)
		flFade = DissolveFadeOut(timeline, flTime);
	const bool bElectric = m_nDissolveType == DISSOLVE_KIND_FAST_ARCS || m_nDissolveType == DISSOLVE_KIND_SLOW_ARCS;
	if (flFade < 0.99f && bElectric && m_flNextArcTime <= flTime)
	{
		// Counted from now rather than from the time that was due, so a long gap between draws
		// gives one burst of arcs and not a backlog.
		m_flNextArcTime = flTime + DissolveArcDelay(timeline, flTime, m_nDissolveType);
		DrawDissolveArcs(*pParent, *pStudio, *pSet, bones);
	}

	// The cast holds because this pointer is only ever filled from CSimpleEmitter::Create.
	if (auto *pEmitter = static_cast<CSimpleEmitter *>(m_pSparkEmitter.Get()))
		EmitSparksOverHitboxes(*pEmitter, *pStudio, *pSet, bones, DissolveSparkLookAt(timeline, flTime));
	return 1;
}

void C_EntityDissolve::GetRenderBounds(Vector &mins, Vector &maxs)
{
	if (C_BaseEntity *pParent = GetMoveParent())
	{
		pParent->GetRenderBounds(mins, maxs);
		return;
	}
	mins = GetAbsOrigin();
	maxs = mins;
}

// The controller calls back into this object, so it is destroyed before the base class takes the
// entity down. If the physics environment is already gone, the pointer is just forgotten.
void C_EntityDissolve::UpdateOnRemove()
{
	if (m_pLiftController)
	{
		if (IPhysicsEnvironment *pEnvironment = ClientPhysicsSystem().GetEnvironment())
			pEnvironment->DestroyMotionController(m_pLiftController);
		m_pLiftController = nullptr;
	}
	BaseClass::UpdateOnRemove();
}
