/*
 * Keeps the hints that NPCs search for, reserve and use on one linked list, which each hint joins
 * when built and leaves when destroyed. A hint is created from a node entity's data, filled from
 * its key block and then spawned; after a restore it finds its graph node again through the editor
 * id. Searches call PassesCriteria, which runs the filters in turn and stops at the first refusal.
 * Lock, Unlock and the disabled flag set the state that IsLocked reports.
 */
#include "dlls/ai/nodes/ai_hint.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_hintcriteria.h"
#include "dlls/ai/nodes/ai_hintsearch.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathconstants.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float FOV_ALL_ROUND = 360.0f;
constexpr float FAILURE_TEXT_DURATION = 60.0f;
constexpr unsigned int MASK_HINT_NODE_VISIBLE = 0x2400B;
constexpr unsigned int MASK_HINT_PLAYER_SIGHT = 0x400B;
// States 1..3 (idle, alert, combat) and wider serve every NPC.
constexpr int STATE_SPAN_FIRST = 1;
constexpr int STATE_SPAN_LAST = 3;
} // namespace

CAI_Hint *CAI_Hint::s_pFirstHint = nullptr;

ENTITY_FACTORY(ai_hint, CAI_Hint);

// The list link and m_nTargetNodeID are not saved: the constructor rebuilds the link, and
// OnRestore works the target out again from its editor id.
DATADESC_BEGIN(CAI_Hint)
	DATADESC_EMBEDDED(m_NodeData),
	DATADESC_MEMBER(m_hHintOwner, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flNextUseTime, FIELD_TIME),
	DATADESC_MEMBER(m_vecForward, FIELD_VECTOR),
	DATADESC_KEY(m_nodeFOV, FIELD_FLOAT, "nodeFOV"),
	DATADESC_FUNCTION(EnableThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableHint", InputEnableHint),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableHint", InputDisableHint),
	DATADESC_OUTPUT(m_OnNPCStartedUsing, "OnNPCStartedUsing"),
	DATADESC_OUTPUT(m_OnNPCStoppedUsing, "OnNPCStoppedUsing"),
DATADESC_END(CAI_Hint)

CAI_Hint::CAI_Hint() : m_pNextHint(s_pFirstHint)
{
	s_pFirstHint = this;
}

CAI_Hint::~CAI_Hint()
{
	// Without this the search could keep a pointer to the destroyed hint and step on from it in
	// its next FindBest.
	CAI_HintSearch::ForgetHint(this);
	for (CAI_Hint **ppLink = &s_pFirstHint; *ppLink; ppLink = &(*ppLink)->m_pNextHint)
	{
		if (*ppLink == this)
		{
			*ppLink = m_pNextHint;
			break;
		}
	}
}

CAI_Hint *CAI_Hint::CreateFromNodeData(const HintNodeData &nodeData, const char *pszMapData)
{
	CAI_HintSearch::ForgetLastFound();
	auto *pHint = dynamic_cast<CAI_Hint *>(CreateEntityByName("ai_hint"));
	if (!pHint)
		return nullptr;
	// The key block goes in first, so the name, origin and node data set below win over its keys.
	// It must also come before the spawn, because Spawn turns the nodeFOV key into a cosine.
	if (pszMapData)
	{
		CEntityMapData mapData(pszMapData);
		pHint->ParseMapData(&mapData);
		pHint->SetClassname("ai_hint");
	}
	pHint->SetName(nodeData.strEntityName);
	pHint->SetAbsOrigin(nodeData.position);
	pHint->m_NodeData = nodeData;
	DispatchSpawn(pHint);
	return pHint;
}

void CAI_Hint::ParseMapData(CEntityMapData *pMapData)
{
	char key[MAPKEY_MAXLENGTH];
	char value[MAPKEY_MAXLENGTH];
	if (!pMapData->GetFirstKey(key, value))
		return;
	do
	{
		// The block is the node entity's: its class name is not the hint's.
		if (Q_stricmp(key, "classname") != 0)
			KeyValue(key, value);
	} while (pMapData->GetNextKey(key, value));
}

void CAI_Hint::Spawn()
{
	BaseClass::Spawn();
	AnglesToVectors(GetAbsAngles(), &m_vecForward, nullptr, nullptr);
	// The key is the full angle in degrees, while IsInNodeFOV needs the cosine of half of it: 90
	// becomes cos(45 degrees), about 0.707. The value 360 is left alone and marks a hint with no
	// limit.
	if (m_nodeFOV != FOV_ALL_ROUND)
		m_nodeFOV = std::cos(m_nodeFOV * 0.5f * DEG2RAD_F);
	SetSolid(SOLIDTYPE_NONE);
}

int CAI_Hint::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[64];
	std::snprintf(text, sizeof(text), "%i", HintType());
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	const float flDelay = m_flNextUseTime > CurrentTime() ? m_flNextUseTime - CurrentTime() : 0.0f;
	std::snprintf(text, sizeof(text), "delay %f", flDelay);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}

void CAI_Hint::OnRestore()
{
	BaseClass::OnRestore();
	// The graph id is looked up anew from the editor id, and this must come first because GetNode
	// below uses nNodeID. Without an edit state the id becomes -1.
	m_NodeData.nNodeID = g_pGraphEditState ? g_pGraphEditState->GetNodeIdFromEditorId(m_NodeData.nBZNodeID) : -1;
	FixupTargetNode();
	if (CAI_Node *pNode = GetNode())
	{
		m_NodeData.position = pNode->GetOrigin();
		Teleport(&m_NodeData.position, nullptr, nullptr);
		pNode->SetHint(this);
	}
	else if (m_NodeData.nBZNodeID > 0)
		DevMsg("Warning: AI hint has incorrect or no AI node\n");
}

// The node is cleared only if it still points at this hint, so another hint that has taken the
// node stays on it.
void CAI_Hint::UpdateOnRemove()
{
	// A node keeps no hint that is going away.
	if (CAI_Node *pNode = GetNode(); pNode && pNode->GetHint() == this)
		pNode->SetHint(nullptr);
	BaseClass::UpdateOnRemove();
}

bool CAI_Hint::IsViewable()
{
	return !IsDisabled() && HintType() == HINT_TYPE_VIEWABLE;
}

// The holder may lock again, and a holder that no longer exists does not block a new one. The
// disabled flag and the rest time are not looked at here.
bool CAI_Hint::Lock(CBaseEntity *pNPC)
{
	CBaseEntity *pOwner = m_hHintOwner.Get();
	if (pOwner && pOwner != pNPC)
		return false;
	m_hHintOwner = pNPC;
	return true;
}

void CAI_Hint::Unlock(float flDelay)
{
	m_hHintOwner = nullptr;
	// With a delay of 5 at time 100, IsLocked stays true until the clock reaches 105.
	m_flNextUseTime = CurrentTime() + flDelay;
}

bool CAI_Hint::IsLocked()
{
	return IsDisabled() || CurrentTime() < m_flNextUseTime || m_hHintOwner.Get() != nullptr;
}

bool CAI_Hint::IsLockedBy(CBaseEntity *pEntity)
{
	// The null test matters: a free hint has a null owner, which would otherwise equal a null
	// entity.
	return pEntity && m_hHintOwner.Get() == pEntity;
}

void CAI_Hint::DisableForSeconds(float flSeconds)
{
	m_NodeData.iDisabled = 1;
	SetThink(&CAI_Hint::EnableThink);
	SetNextThink(CurrentTime() + flSeconds);
}

void CAI_Hint::EnableThink()
{
	m_NodeData.iDisabled = 0;
	SetThink(nullptr);
}

void CAI_Hint::InputEnableHint(inputparams_t &)
{
	m_NodeData.iDisabled = 0;
}

void CAI_Hint::InputDisableHint(inputparams_t &)
{
	m_NodeData.iDisabled = 1;
}

void CAI_Hint::NPCStartedUsing(CBaseEntity *pNPC)
{
	m_OnNPCStartedUsing.FireOutput(pNPC, this);
}

void CAI_Hint::NPCStoppedUsing(CBaseEntity *pNPC)
{
	m_OnNPCStoppedUsing.FireOutput(pNPC, this);
}

CAI_Node *CAI_Hint::GetNode() const
{
	return g_pBigNet ? g_pBigNet->GetNode(m_NodeData.nNodeID) : nullptr;
}

Vector CAI_Hint::GetPosition(int hull)
{
	if (const CAI_Node *pNode = GetNode())
		return pNode->GetPosition(hull);
	return GetAbsOrigin();
}

Vector CAI_Hint::GetPosition(CAI_BaseNPC *pNPC)
{
	return GetPosition(pNPC ? pNPC->GetHullType() : HULL_HUMAN);
}

float CAI_Hint::GetYaw()
{
	if (const CAI_Node *pNode = GetNode())
		return pNode->GetYaw();
	return GetAbsAngles().y;
}

// A flat unit vector from the yaw alone: yaw 90 gives (0, 1, 0). Pitch is dropped, unlike in
// m_vecForward.
Vector CAI_Hint::GetDirection()
{
	const float flYaw = GetYaw() * DEG2RAD_F;
	return Vector(std::cos(flYaw), std::sin(flYaw), 0.0f);
}

bool CAI_Hint::IsInNodeFOV(CBaseEntity *pEntity)
{
	if (m_nodeFOV == FOV_ALL_ROUND)
		return true;
	if (!pEntity)
		return false;
	Vector toEntity = pEntity->GetAbsOrigin() - GetAbsOrigin();
	const float flLength = toEntity.Length();
	if (flLength > 0.0f)
		toEntity = toEntity * (1.0f / flLength);
	// Between unit vectors the dot product is the cosine of the angle between them. With a stored
	// 0.707, an entity 30 degrees off the facing gives 0.866 and passes; one 60 degrees off gives
	// 0.5 and fails.
	return DotProduct(toEntity, m_vecForward) > m_nodeFOV;
}

void CAI_Hint::FixupTargetNode()
{
	// An editor id of -1 means no target. Without an edit state the id cannot be looked up, so the
	// target is cleared too.
	if (m_NodeData.nTargetBZNodeID == -1 || !g_pGraphEditState)
	{
		m_nTargetNodeID = -1;
		return;
	}
	m_nTargetNodeID = g_pGraphEditState->GetNodeIdFromEditorId(m_NodeData.nTargetBZNodeID);
}

void CAI_Hint::ShowFailure(const HintCriteria &criteria, const char *pszReason)
{
	if (criteria.HasFlag(HINT_FLAG_SHOW_FAILURES))
		DebugDrawText(GetAbsOrigin(), pszReason, false, FAILURE_TEXT_DURATION);
}

bool CAI_Hint::PassesVisibility(CAI_BaseNPC *pNPC)
{
	if (!GetNode())
		return pNPC->FVisible(this, MASK_SIGHT_BLOCKING);
	traceresult_t trace;
	// The line ends where the NPC's eyes would be if it stood on the node: the node's position for
	// its hull plus its view offset.
	UTIL_TraceLine(pNPC->EyePosition(), GetPosition(pNPC) + pNPC->GetViewOffset(), MASK_HINT_NODE_VISIBLE, pNPC, 0,
				   &trace);
	return trace.m_flFraction >= 1.0f;
}

// One sighting by one player decides: it fails a NOT_SEEN search and passes a SEEN one. With both
// flags set nothing passes, since a sighting fails the first and no sighting fails the second.
bool CAI_Hint::PassesPlayerSight(const HintCriteria &criteria)
{
	const int maxClients = g_pFrameState ? g_pFrameState->m_nMaxClients : 1;
	for (int i = 1; i <= maxClients; ++i)
	{
		auto *pPlayer = static_cast<CBasePlayer *>(UTIL_PlayerByIndex(i));
		if (!pPlayer)
			continue;
		Vector forward;
		pPlayer->EyeVectors(&forward);
		const Vector eye = pPlayer->EyePosition();
		Vector toHint = GetAbsOrigin() - eye;
		const float flLength = toHint.Length();
		if (flLength > 0.0f)
			toHint = toHint * (1.0f / flLength);
		// Drops only hints level with or behind the eyes, so one almost 90 degrees off the view
		// direction still goes on to the trace.
		if (DotProduct(forward, toHint) <= 0.0f)
			continue;
		traceresult_t trace;
		UTIL_TraceLine(eye, GetAbsOrigin(), MASK_HINT_PLAYER_SIGHT, pPlayer, 0, &trace);
		if (trace.m_flFraction < 1.0f)
			continue;
		if (criteria.HasFlag(HINT_FLAG_NOT_SEEN_BY_PLAYER))
		{
			ShowFailure(criteria, "Node is visible to player.");
			return false;
		}
		if (criteria.HasFlag(HINT_FLAG_SEEN_BY_PLAYER))
			return true;
	}
	if (criteria.HasFlag(HINT_FLAG_SEEN_BY_PLAYER))
	{
		ShowFailure(criteria, "Node isn't visible to player.");
		return false;
	}
	return true;
}

bool CAI_Hint::PassesCriteria(CAI_BaseNPC *pNPC, const HintCriteria &criteria, const Vector &position,
							  float *pflNearestDistance, bool bIgnoreLock)
{
	// IsLocked also covers disabled and resting hints, so bIgnoreLock lets those through as well.
	if (!bIgnoreLock && IsLocked())
	{
		ShowFailure(criteria, "Node is locked.");
		return false;
	}
	// The one refusal that shows no reason, even with HINT_FLAG_SHOW_FAILURES.
	if (!criteria.MatchesHintType(HintType()))
		return false;
	// A span of 1 to 3 or wider skips the state test, so an NPC in state 0 or 4 passes too. A span
	// of 2 to 3 refuses an NPC in state 1.
	const bool bAnyState = MinState() <= STATE_SPAN_FIRST && MaxState() >= STATE_SPAN_LAST;
	if (pNPC && !bAnyState && (pNPC->GetState() < MinState() || pNPC->GetState() > MaxState()))
	{
		ShowFailure(criteria, "NPC not in correct state.");
		return false;
	}
	if (criteria.GetGroup() != STRING_NONE && GetGroup() != criteria.GetGroup())
	{
		ShowFailure(criteria, "Doesn't match NPC hint group.");
		return false;
	}
	if (criteria.HasIncludeZones() && !criteria.InIncludedZone(GetAbsOrigin()))
	{
		ShowFailure(criteria, "Not inside include zones.");
		return false;
	}
	if (criteria.HasExcludeZones() && criteria.InExcludedZone(GetAbsOrigin()))
	{
		ShowFailure(criteria, "Inside exclude zones.");
		return false;
	}
	// A search without an NPC skips this whole block, so the flags tested in it have no effect
	// there.
	if (pNPC)
	{
		if (!pNPC->IsHintUsableHook(this))
		{
			ShowFailure(criteria, "NPC doesn't know how to handle that type.");
			return false;
		}
		if (criteria.HasFlag(HINT_FLAG_NPC_IN_HINT_FOV) && !IsInNodeFOV(pNPC))
		{
			ShowFailure(criteria, "NPC Not in hint's FOV");
			return false;
		}
		if (criteria.HasFlag(HINT_FLAG_IN_AIMCONE) && !pNPC->IsInAimCone(GetAbsOrigin()))
		{
			ShowFailure(criteria, "Hint isn't in NPC's aimcone");
			return false;
		}
		if (criteria.HasFlag(HINT_FLAG_IN_VIEWCONE) && !pNPC->IsInViewCone(this))
		{
			ShowFailure(criteria, "Hint isn't in NPC's viewcone");
			return false;
		}
		if (criteria.HasFlag(HINT_FLAG_VISIBLE) && !PassesVisibility(pNPC))
		{
			ShowFailure(criteria, GetNode() ? "Node isn't visible to NPC." : "Hint isn't visible to NPC.");
			return false;
		}
		if (criteria.HasFlag(HINT_FLAG_CLEAR))
		{
			traceresult_t trace;
			// Start and end are the same point, so this tests the NPC's box standing still at the
			// hint, with the NPC itself left out.
			UTIL_TraceHull(GetAbsOrigin(), GetAbsOrigin(), pNPC->CollisionProp()->OBBMins(),
						   pNPC->CollisionProp()->OBBMaxs(), MASK_MOVE_SOLID, pNPC, 0, &trace);
			if (trace.m_flFraction < 1.0f)
			{
				ShowFailure(criteria, "Node isn't clear.");
				return false;
			}
		}
	}
	if (criteria.HasFlag(HINT_FLAG_NEAREST) && pflNearestDistance)
	{
		// The caller's limit shrinks as hints pass this test. From a limit of 1000, a hint at 300
		// makes it 300; one at 450 then fails, and another at exactly 300 passes.
		const float flDistance = (position - GetAbsOrigin()).Length();
		if (flDistance > *pflNearestDistance)
		{
			ShowFailure(criteria, "Not the nearest node.");
			return false;
		}
		*pflNearestDistance = flDistance;
	}
	if (criteria.HasFlag(HINT_FLAG_SEEN_BY_PLAYER | HINT_FLAG_NOT_SEEN_BY_PLAYER))
		return PassesPlayerSight(criteria);
	return true;
}
