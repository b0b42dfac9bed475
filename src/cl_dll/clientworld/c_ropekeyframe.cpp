// The rope's network class "CRopeKeyframe" with its receive table
// "DT_RopeKeyframe", and its life: material, end points, laying out, the
// every-frame think with its rest test, and the attachments it offers.
#include "cl_dll/clientworld/c_ropekeyframe.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/ropeconvars.h"
#include "cl_dll/clientworld/ropemanager.h"
#include "cl_dll/materials/framework/proxynumbers.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/ropes/hangrope.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/distance.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
constexpr const char *ROPE_TEXTURE_GROUP = "Other textures";
// The material model's name is read into this many characters.
constexpr size_t ROPE_MATERIAL_NAME_SIZE = 512;
// Steps a change of the locked points keeps the rope awake.
constexpr int ROPE_REST_STEPS = 10;
// A node that moved farther than this (squared) in its last step is not at rest.
constexpr float ROPE_REST_MOVE_SQR = 0.03f;
// A locked end's point that moved this far from its node wakes the rope.
constexpr float ROPE_END_MOVE = 0.1f;
constexpr float ROPE_BOUNDS_HALF = 10.0f;
// How long a rope that hangs at creation is settled at once.
constexpr float ROPE_HANG_SECONDS = 5.0f;
constexpr const char *ROPE_WEAPON_ATTACHMENT = "buff_attach";

// Slack and length can arrive in either order, so each recomputes the link length after its own
// value is stored, and the later of the two leaves it right. A rope whose physics has fewer than
// two nodes yet ignores the call; SetRopeMaterial recomputes once the node count is set.
void RecvProxy_RopeSpringInput(const RecvValue *pValue, void *pObject, void *pOut)
{
	*static_cast<int *>(pOut) = pValue->m_nInt;
	static_cast<C_RopeKeyframe *>(static_cast<C_BaseEntity *>(pObject))->RecomputeSpringLength();
}

// The weapon model a player shows: the view model for the local player,
// otherwise the active weapon; null without one.
C_BaseAnimating *RopeWeaponModel(C_BasePlayer &player)
{
	// The local player is handled apart because the weapon seen on that screen is the view model,
	// not the weapon entity.
	C_BaseEntity *pWeapon = player.IsLocalPlayer() ? player.GetViewModelAt(0) : player.GetActiveWeapon();
	return pWeapon ? pWeapon->GetBaseAnimating() : nullptr;
}

// A material's texture-width factor: its base texture's width over its
// height; 1 without a texture of some size.
float RopeTextureWidthFactor(IQMaterial &material)
{
	bool bFound = false;
	IQMaterialVar *pVar = material.FindVar("$basetexture", &bFound, false);
	IQTexture *pTexture = pVar && bFound ? pVar->GetTextureValue() : nullptr;
	// Both sizes are tested so that the division below cannot meet a zero height. A 256 by 64
	// texture gives 4.0.
	if (!pTexture || pTexture->GetActualWidth() <= 0 || pTexture->GetActualHeight() <= 0)
		return 1.0f;
	return static_cast<float>(pTexture->GetActualWidth()) / static_cast<float>(pTexture->GetActualHeight());
}

// The name of the material the rope's material model stands for: the model's
// name cut at its first ".qmt" (any case); "asdf" without a model.
std::string RopeMaterialNameOf(int nModelIndex)
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(nModelIndex) : nullptr;
	const char *pszName = pModel ? g_pModelInfo->GetModelName(pModel) : nullptr;
	if (!pszName)
		return "asdf";
	// Longer names are cut to 511 characters, leaving room for a terminator within the limit.
	std::string name(pszName, std::min(std::char_traits<char>::length(pszName), ROPE_MATERIAL_NAME_SIZE - 1));
	std::string lower = name;
	std::transform(lower.begin(), lower.end(), lower.begin(),
				   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
	// The search runs on the lowered copy, but the cut is made in the original, whose case is
	// kept. Both strings have the same length, so the index fits either: "cable/Rope.QMT" becomes
	// "cable/Rope".
	const size_t at = lower.find(".qmt");
	if (at != std::string::npos)
		name.resize(at);
	return name;
}
} // namespace

// The explicit sizes must match the fields' types: the two attachment numbers are shorts, and the
// subdivision and parent attachment are single bytes. Slack and length go through the proxy above
// because the physics holds a value derived from them.
RECEIVE_TABLE_BEGIN(DT_RopeKeyframe)
	MakeRecvPropInt("m_iRopeMaterialModel", static_cast<int>(offsetof(C_RopeKeyframe, m_iRopeMaterialModel))),
	MakeRecvPropEHandle("m_hStartPoint", static_cast<int>(offsetof(C_RopeKeyframe, m_hStartPoint))),
	MakeRecvPropEHandle("m_hEndPoint", static_cast<int>(offsetof(C_RopeKeyframe, m_hEndPoint))),
	MakeRecvPropInt("m_iStartAttachment", static_cast<int>(offsetof(C_RopeKeyframe, m_iStartAttachment)),
					sizeof(short)),
	MakeRecvPropInt("m_iEndAttachment", static_cast<int>(offsetof(C_RopeKeyframe, m_iEndAttachment)), sizeof(short)),
	MakeRecvPropInt("m_fLockedPoints", static_cast<int>(offsetof(C_RopeKeyframe, m_fLockedPoints))),
	MakeRecvPropInt("m_Slack", static_cast<int>(offsetof(C_RopeKeyframe, m_Slack)), sizeof(int), 0,
					RecvProxy_RopeSpringInput),
	MakeRecvPropInt("m_RopeLength", static_cast<int>(offsetof(C_RopeKeyframe, m_RopeLength)), sizeof(int), 0,
					RecvProxy_RopeSpringInput),
	MakeRecvPropInt("m_RopeFlags", static_cast<int>(offsetof(C_RopeKeyframe, m_RopeFlags))),
	MakeRecvPropFloat("m_TextureScale", static_cast<int>(offsetof(C_RopeKeyframe, m_TextureScale))),
	MakeRecvPropInt("m_nSegments", static_cast<int>(offsetof(C_RopeKeyframe, m_nSegments))),
	MakeRecvPropInt("m_Subdiv", static_cast<int>(offsetof(C_RopeKeyframe, m_Subdiv)), sizeof(uint8_t)),
	MakeRecvPropFloat("m_Width", static_cast<int>(offsetof(C_RopeKeyframe, m_Width))),
	MakeRecvPropFloat("m_flScrollSpeed", static_cast<int>(offsetof(C_RopeKeyframe, m_flScrollSpeed))),
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_RopeKeyframe, m_vecNetworkOrigin))),
	MakeRecvPropEHandle("moveparent", static_cast<int>(offsetof(C_RopeKeyframe, m_hNetworkMoveParent)),
						RecvProxy_IntToMoveParent),
	MakeRecvPropInt("m_iParentAttachment", static_cast<int>(offsetof(C_RopeKeyframe, m_iParentAttachment)),
					sizeof(uint8_t)),
RECEIVE_TABLE_END(DT_RopeKeyframe);

CLIENT_NETCLASS_REGISTER(C_RopeKeyframe, DT_RopeKeyframe, CRopeKeyframe)

C_RopeKeyframe *C_RopeKeyframe::s_pFirstRope = nullptr;

// Links the new rope in at the head of the list, so walking from FirstRope() meets the newest rope
// first. The delegate member is already built when the body runs, so its address can be handed to
// the physics here.
C_RopeKeyframe::C_RopeKeyframe()
{
	m_RopePhysics.SetupSimulation(0.0f, &m_PhysicsDelegate);
	m_pNextRope = s_pFirstRope;
	if (s_pFirstRope)
		s_pFirstRope->m_pPrevRope = this;
	s_pFirstRope = this;
}

// The manager drops its reference while the rope is still whole, then the rope is unlinked. A rope
// without a predecessor is the head, so the static pointer moves on instead of a neighbour's link.
C_RopeKeyframe::~C_RopeKeyframe()
{
	RopeManager().ForgetRope(this);
	if (m_pPrevRope)
		m_pPrevRope->m_pNextRope = m_pNextRope;
	else
		s_pFirstRope = m_pNextRope;
	if (m_pNextRope)
		m_pNextRope->m_pPrevRope = m_pPrevRope;
}

void C_RopeKeyframe::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// Keeps the rope awake until SimulateRope clears it, so each update gets at least one step
	// even if nothing else moved.
	m_bNewData = true;
	if (updateType == DATA_UPDATE_CREATED)
		SetRopeMaterial(RopeMaterialNameOf(m_iRopeMaterialModel).c_str());
}

// Besides the materials, this prepares the physics. The node count must be set before the spring
// length, which divides by it, and a rope that never passes through here has no every-frame think
// from this class.
void C_RopeKeyframe::SetRopeMaterial(const char *pszName)
{
	m_pFrontMaterial = nullptr;
	m_pBackMaterial = nullptr;
	m_flTextureWidthFactor = 1.0f;
	if (g_pMaterialSystem && pszName)
	{
		m_pFrontMaterial = g_pMaterialSystem->FindMaterial(pszName, ROPE_TEXTURE_GROUP, true);
		if (m_pFrontMaterial)
			m_flTextureWidthFactor = RopeTextureWidthFactor(*m_pFrontMaterial);
		const std::string back = std::string(pszName) + "_back";
		m_pBackMaterial = g_pMaterialSystem->FindMaterial(back.c_str(), ROPE_TEXTURE_GROUP, false);
		// The back material is optional: an error material is turned into null, so that callers of
		// BackMaterial() can test for its absence.
		if (m_pBackMaterial && m_pBackMaterial->IsErrorMaterial())
			m_pBackMaterial = nullptr;
	}
	// The node arrays hold MAX_NODES entries and the layout divides by nodes minus one, so the
	// received count is held to 2..10 before use.
	m_nSegments = std::clamp(m_nSegments, MIN_NODES, MAX_NODES);
	m_RopePhysics.SetNumNodes(m_nSegments);
	RecomputeSpringLength();
	// Provisional bounds; RefreshBoundsFromNodes replaces them once the nodes have positions.
	const Vector half(ROPE_BOUNDS_HALF, ROPE_BOUNDS_HALF, ROPE_BOUNDS_HALF);
	SetCollisionBounds(-half, half);
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

void C_RopeKeyframe::RecomputeSpringLength()
{
	const int nNodes = m_RopePhysics.NumNodes();
	if (nNodes < 2)
		return;
	// The sum is made in 64 bits so that extreme received values cannot overflow. The division is
	// a whole-number one: length 204 and slack 50 over 6 nodes give 154 / 5 = 30, not 30.8.
	const int64_t nRope = int64_t{m_RopeLength} + m_Slack - SPRING_LENGTH_BASE;
	m_RopePhysics.SetSpringDistance(static_cast<float>(nRope / (nNodes - 1)));
}

void C_RopeKeyframe::HangBetweenEnds(float flHang)
{
	// Forces a fresh look at the entities, since the cached end points may date from an earlier
	// frame. If either end is invalid, length and slack stay as they were.
	m_bEndPointsDirty = true;
	CalculateEndPoints();
	if (!m_bEndPointValid[0] || !m_bEndPointValid[1])
		return;
	CHangRope hang;
	hang.Solve(m_vecEndPoint[0], m_vecEndPoint[1], flHang);
	m_RopeLength = SaturatedIntOf(hang.GetLength());
	m_Slack = SaturatedIntOf(hang.GetSlack());
	// The fields were written directly, without the receive proxy, so the physics must be told
	// here.
	RecomputeSpringLength();
}

void C_RopeKeyframe::ShakeRopesNear(const Vector &vecCentre, float flRadius, float flMagnitude)
{
	// Written as a negated test so that a NaN radius is refused along with zero and negative ones.
	if (!(flRadius > 0.0f))
		return;
	for (int i = 0; i < m_RopePhysics.NumNodes(); ++i)
	{
		const float flDistance = m_RopePhysics.GetNode(i).m_vecPosition.DistTo(vecCentre);
		// The push falls off linearly and adds up over the nodes into one impulse for the whole
		// rope. With radius 100 and magnitude 50, a node 25 away adds 37.5, and a second one at
		// that distance brings it to 75.
		if (flDistance < flRadius)
			m_vecImpulse.z += (1.0f - flDistance / flRadius) * flMagnitude;
	}
}

// Works at most once per dirty mark: ClientThink and HangBetweenEnds set the mark, and later calls
// reuse the stored result. Each end starts as invalid and becomes valid once its entity resolves.
void C_RopeKeyframe::CalculateEndPoints()
{
	if (!m_bEndPointsDirty)
		return;
	PROFILE_SCOPE_IN_GROUP("C_RopeKeyframe::CalculateEndPointAttachment", "Ropes");
	m_bEndPointsDirty = false;
	for (int iEnd = 0; iEnd < 2; ++iEnd)
	{
		C_BaseEntity *pEntity = (iEnd == 0 ? m_hStartPoint : m_hEndPoint).Get();
		const int nAttachment = iEnd == 0 ? m_iStartAttachment : m_iEndAttachment;
		m_bEndPointValid[iEnd] = false;
		if (!pEntity)
			continue;
		// The entity's centre and angles are the default, used as they stand when the end names no
		// attachment.
		m_vecEndPoint[iEnd] = pEntity->WorldSpaceCenter();
		m_angEndPoint[iEnd] = pEntity->GetAbsAngles();
		m_bEndPointValid[iEnd] = true;
		if ((m_RopeFlags & ROPEFLAG_WEAPON_END) && pEntity->IsPlayer())
		{
			C_BaseAnimating *pWeapon = RopeWeaponModel(*static_cast<C_BasePlayer *>(pEntity));
			const int nWeaponAttachment = pWeapon ? pWeapon->FindAttachment(ROPE_WEAPON_ATTACHMENT) : -1;
			// A weapon end has no fallback to the player's centre: without a weapon model or its
			// attachment the end turns invalid. The index is tested first, which also keeps a null
			// weapon from being used.
			m_bEndPointValid[iEnd] =
				nWeaponAttachment > 0 &&
				pWeapon->GetAttachment(nWeaponAttachment, m_vecEndPoint[iEnd], m_angEndPoint[iEnd]);
		}
		else if (nAttachment > 0)
		{
			// The result is not consulted, so an ordinary end stays valid whatever the lookup
			// returns.
			pEntity->GetAttachment(nAttachment, m_vecEndPoint[iEnd], m_angEndPoint[iEnd]);
		}
	}
}

// Runs its body until it succeeds once. A rope whose start entity has not resolved yet returns
// false and is tried again on the next think.
bool C_RopeKeyframe::InitialiseRope()
{
	if (m_bInitialised)
		return true;
	if (!(m_RopeFlags & ROPEFLAG_SIMULATE))
		return false;
	CalculateEndPoints();
	if (!m_bEndPointValid[0])
		return false;
	const Vector start = m_vecEndPoint[0];
	// A missing end is tolerated: all nodes then start at the start point, and the rope unfolds
	// from there.
	const Vector end = m_bEndPointValid[1] ? m_vecEndPoint[1] : start;

	m_RopePhysics.Restart();
	RecomputeSpringLength();
	const int nNodes = m_RopePhysics.NumNodes();
	for (int i = 0; i < nNodes; ++i)
	{
		// Spaces the nodes evenly from end to end: 5 nodes lie at 0, 0.25, 0.5, 0.75 and 1 of the
		// way.
		const Vector position = start + (end - start) * (static_cast<float>(i) / static_cast<float>(nNodes - 1));
		// All the node's vectors get the same position, so current and previous agree and the node
		// begins without motion.
		m_RopePhysics.GetNode(i) = {position, position, position};
	}
	m_bInitialised = true;
	// Settles the rope in one go, so that it first appears hanging instead of falling from a
	// straight line. Lighting and bounds follow, because they depend on where the nodes end up.
	if (m_RopeFlags & ROPEFLAG_INITIAL_HANG)
		m_RopePhysics.Simulate(ROPE_HANG_SECONDS);
	GatherNodeLighting();
	RefreshBoundsFromNodes();
	m_flTimeToNextGust = 1.0f + EngineRandomFloat(0.0f, 2.0f);
	return true;
}

void C_RopeKeyframe::ClientThink()
{
	// The end entities may have moved since the last frame. The order of the tests below matters
	// too: IsAtRest reads the nodes, so the rope must have been laid out first.
	m_bEndPointsDirty = true;
	if (!r_drawropes.GetBool() || !InitialiseRope() || IsAtRest())
		return;
	SimulateRope(g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
}

// More than a query: it also stores the wind decision, the last locked points and the ends'
// validity for the next comparison. A second call in the same frame would no longer see those
// changes.
bool C_RopeKeyframe::IsAtRest()
{
	m_bApplyWind = false;
	CalculateEndPoints();
	bool bAwake = m_bNewData;
	if (m_fLockedPoints != m_nLastLockedPoints)
	{
		m_nLastLockedPoints = m_fLockedPoints;
		m_nRestCountdown = ROPE_REST_STEPS;
		bAwake = true;
	}
	const int nNodes = m_RopePhysics.NumNodes();
	for (int iEnd = 0; iEnd < 2; ++iEnd)
	{
		const bool bValid = m_bEndPointValid[iEnd];
		// Only a locked end can wake the rope here, either when its validity flips or when its
		// target has drawn 0.1 or more away from the node.
		if (m_fLockedPoints & (iEnd == 0 ? ROPELOCK_START : ROPELOCK_END))
		{
			const Vector &node = m_RopePhysics.GetNode(iEnd == 0 ? 0 : nNodes - 1).m_vecPosition;
			if (bValid != m_bPrevEndPointValid[iEnd] ||
				(bValid && node.DistTo(m_vecEndPoint[iEnd]) >= ROPE_END_MOVE))
				bAwake = true;
		}
		m_bPrevEndPointValid[iEnd] = bValid;
	}
	// Wind is considered only while fewer than half the nodes touch the world: of 10 nodes, 4 may
	// touch, but 5 rule it out. The distance is measured from the main view to the straight line
	// between the first and last node, ignoring the sag.
	if (!(m_RopeFlags & ROPEFLAG_NO_WIND) && m_nTouchedNodes * 2 < nNodes)
	{
		const float flDistance = DistanceToSegment(MainViewOrigin(), m_RopePhysics.GetNode(0).m_vecPosition,
												   m_RopePhysics.GetNode(nNodes - 1).m_vecPosition);
		m_bApplyWind = flDistance < rope_wind_dist.GetFloat();
	}
	for (int i = 0; i < nNodes && !bAwake; ++i)
	{
		const SimplePhysicsNode &node = m_RopePhysics.GetNode(i);
		// Compares squared lengths to avoid a root; 0.03 squared units is a step of about 0.17
		// units. One moving node is enough to end the loop.
		bAwake = (node.m_vecPosition - node.m_vecPrevPosition).LengthSqr() > ROPE_REST_MOVE_SQR;
	}
	return !bAwake && m_nRestCountdown == 0 && !m_bApplyWind && rope_shake.GetInt() == 0;
}

void C_RopeKeyframe::SimulateRope(float flFrameTime)
{
	// The bits gather during the simulation, so they are cleared just before it and counted just
	// after. The count then serves the wind test of the next think.
	m_nTouchedNodeBits = 0;
	m_RopePhysics.Simulate(flFrameTime);
	m_nTouchedNodes = std::popcount(m_nTouchedNodeBits);
	m_bNewData = false;
	if (m_nRestCountdown > 0)
		--m_nRestCountdown;

	m_flGustTimer += flFrameTime;
	m_flTimeToNextGust -= flFrameTime;
	// Gusts follow each other every 2 to 4 seconds and last 2 to 3, so a new one may replace one
	// that has not run out.
	if (m_flTimeToNextGust <= 0.0f)
	{
		Vector direction(EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f),
						 EngineRandomFloat(-1.0f, 1.0f));
		const float flLength = direction.Length();
		// A random vector can be zero, which cannot be normalised; the gust then has no strength.
		if (flLength > 0.0f)
			direction *= 1.0f / flLength;
		// The factor ranges from -50 to 50, so it sets the gust's strength and may also reverse
		// its direction.
		m_vecGustDirection = direction * (50.0f * EngineRandomFloat(-1.0f, 1.0f));
		m_flGustTimer = 0.0f;
		m_flGustLifetime = EngineRandomFloat(2.0f, 3.0f);
		m_flTimeToNextGust = EngineRandomFloat(2.0f, 4.0f);
	}
	// A resting rope skips this whole method, so its light and bounds stay those of its last step.
	GatherNodeLighting();
	RefreshBoundsFromNodes();
}

void C_RopeKeyframe::RefreshBoundsFromNodes()
{
	const int nNodes = m_RopePhysics.NumNodes();
	if (nNodes < 1)
		return;
	const Vector origin = GetAbsOrigin();
	Vector mins = m_RopePhysics.GetNode(0).m_vecPosition;
	Vector maxs = mins;
	for (int i = 1; i < nNodes; ++i)
	{
		const Vector &position = m_RopePhysics.GetNode(i).m_vecPosition;
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], position[axis]);
			maxs[axis] = std::max(maxs[axis], position[axis]);
		}
	}
	// Nodes are in world space while collision bounds are relative to the entity, hence the
	// subtraction: a node at x 130 with the origin at 100 gives 30.
	SetCollisionBounds(mins - origin, maxs - origin);
	// The leaf system is told only when the rope is registered there, so that it can place the
	// rope by its new bounds.
	if (RenderHandle() != INVALID_CLIENT_RENDER_HANDLE)
		ClientLeafSystem().RenderableChanged(RenderHandle());
}

bool C_RopeKeyframe::GetAttachment(int number, Vector &origin, QAngle &angles)
{
	const int nNodes = m_RopePhysics.NumNodes();
	if (nNodes < 2 || (number != 1 && number != 2))
		return false;
	// The neighbour lies one link inward, so the angles point out of the rope at either end. Any
	// number but 1 or 2 returns false and leaves the outputs untouched.
	const int iAt = number == 1 ? 0 : nNodes - 1;
	const int iNeighbour = number == 1 ? 1 : nNodes - 2;
	origin = m_RopePhysics.GetNode(iAt).m_vecPosition;
	VectorToAngles(origin - m_RopePhysics.GetNode(iNeighbour).m_vecPosition, angles);
	return true;
}

// The simulate flag is also what InitialiseRope demands, so a rope without it is neither laid out
// nor drawn.
bool C_RopeKeyframe::ShouldDraw()
{
	return r_ropetranslucent.GetBool() && (m_RopeFlags & ROPEFLAG_SIMULATE) != 0;
}
