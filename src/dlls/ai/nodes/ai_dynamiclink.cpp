/*
 * Lets map entities switch links of the node graph on and off. Every CAI_DynamicLink enters one
 * static list, finds its graph link by its two node ids and writes its state there as LINK_OFF.
 * InitDynamicLinks needs the editor id table: it first lets controllers create link entities for
 * the graph links crossing their volumes, then maps ids, forces walking links and applies the
 * states. Later inputs change a single link, or a controller's whole set, through SetLinkState.
 */
#include "dlls/ai/nodes/ai_dynamiclink.h"

#include "dlls/ai/nodes/ai_graphbuilder.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/editorlink/editorlink.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/rayintersection.h"

namespace
{
// Graph links farther than this from the controller's centre are not its.
constexpr float CONTROLLER_REACH_SQR = 518544.0f;
// Added on every side of the volume, so links that run just along its surface count too.
constexpr float CONTROLLER_BOX_GROWTH = 1.0f;

// Gives -1 both for an unknown id and when there is no edit state.
int NodeIdFromEditorId(int editorId)
{
	return g_pGraphEditState ? g_pGraphEditState->GetNodeIdFromEditorId(editorId) : -1;
}

int EditorIdFromNodeId(int nodeId)
{
	return g_pGraphEditState ? g_pGraphEditState->GetEditorIdFromNodeId(nodeId) : -1;
}

// Maps the link's editor ids to node ids, once.
void FixUpIds(CAI_DynamicLink *pLink)
{
	// Links made by a controller arrive with node ids already set and this flag on, so they are
	// not mapped again.
	if (pLink->m_bFixedUpIds)
		return;
	pLink->m_nSrcID = NodeIdFromEditorId(pLink->m_nSrcEditID);
	if (pLink->m_nSrcID == -1)
		DevMsg("ERROR: Dynamic link source BZ node %d not found\n", pLink->m_nSrcEditID);
	pLink->m_nDestID = NodeIdFromEditorId(pLink->m_nDestEditID);
	if (pLink->m_nDestID == -1)
		DevMsg("ERROR: Dynamic link dest BZ node %d not found\n", pLink->m_nDestEditID);
	pLink->m_bFixedUpIds = true;
}

// Makes the link a walking link for its flagged hulls, creating the graph link
// when there is none; true when the graph changed.
bool ForceWalkingLink(CAI_DynamicLink *pLink)
{
	// A graph link that already joins the nodes, in either direction, is reused.
	CAI_Link *pGraphLink = pLink->FindLink();
	if (!pGraphLink && g_pBigNet->GetNode(pLink->m_nSrcID) && g_pBigNet->GetNode(pLink->m_nDestID))
		pGraphLink = g_pBigNet->CreateLink(pLink->m_nSrcID, pLink->m_nDestID);
	if (!pGraphLink)
	{
		DevMsg("Failed to create dynamic link (%d <--> %d)\n", pLink->m_nSrcEditID, pLink->m_nDestEditID);
		return false;
	}
	// Spawnflag bit n stands for hull n: flags of 5 change hulls 0 and 2. The assignment replaces
	// the other move types of those hulls, and the remaining hulls keep theirs.
	for (int hull = 0; hull < NUM_HULLS; ++hull)
	{
		if (pLink->HasSpawnFlags(1 << hull))
			pGraphLink->m_MoveTypes[hull] = LINK_MOVE_GROUND;
	}
	return true;
}
} // namespace

CAI_DynamicLink *CAI_DynamicLink::s_pFirstLink = nullptr;

ENTITY_FACTORY(info_node_link, CAI_DynamicLink);
ENTITY_FACTORY(info_node_link_controller, CAI_DynamicLinkController);

DATADESC_BEGIN(CAI_DynamicLink)
	DATADESC_KEY(m_nLinkState, FIELD_INTEGER, "initialstate"),
	DATADESC_KEY(m_nSrcEditID, FIELD_INTEGER, "startnode"),
	DATADESC_KEY(m_nDestEditID, FIELD_INTEGER, "endnode"),
	DATADESC_KEY(m_strAllowUse, FIELD_STRING, "AllowUse"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
DATADESC_END(CAI_DynamicLink)

DATADESC_BEGIN(CAI_DynamicLinkController)
	DATADESC_KEY(m_nLinkState, FIELD_INTEGER, "initialstate"),
	DATADESC_KEY(m_strAllowUse, FIELD_STRING, "AllowUse"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
DATADESC_END(CAI_DynamicLinkController)

CAI_DynamicLink::CAI_DynamicLink() : m_pNextLink(s_pFirstLink)
{
	// New links go to the front, so the list runs from newest to oldest.
	s_pFirstLink = this;
}

// Leaves both the graph and the static list, as either would otherwise hold a dangling pointer.
// Detaching a second time after UpdateOnRemove does nothing. Walking by pointer to pointer treats
// the head like any other entry.
CAI_DynamicLink::~CAI_DynamicLink()
{
	DetachFromLink();
	for (CAI_DynamicLink **ppLink = &s_pFirstLink; *ppLink; ppLink = &(*ppLink)->m_pNextLink)
	{
		if (*ppLink == this)
		{
			*ppLink = m_pNextLink;
			break;
		}
	}
}

int CAI_DynamicLink::ObjectCaps()
{
	// A link refers to nodes of its own map's graph, so it does not cross levels. Links generated
	// by a controller are also kept out of saves.
	const int caps = BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
	return m_bNotSaved ? caps | FCAP_NOT_SAVED : caps;
}

void CAI_DynamicLink::UpdateOnRemove()
{
	DetachFromLink();
	BaseClass::UpdateOnRemove();
}

void CAI_DynamicLink::DetachFromLink()
{
	if (!g_pBigNet)
		return;
	// Another dynamic link may have claimed the same graph link since, and its pointer must stay.
	// The LINK_OFF flag is left as it is.
	if (CAI_Link *pLink = FindLink(); pLink && pLink->m_pDynLink == this)
		pLink->m_pDynLink = nullptr;
}

// Looks through the source node's links and accepts the pair either way round, since a link's from
// and to need not match this entity's start and end.
CAI_Link *CAI_DynamicLink::FindLink() const
{
	const CAI_Node *pSource = g_pBigNet ? g_pBigNet->GetNode(m_nSrcID) : nullptr;
	if (!pSource)
		return nullptr;
	for (int i = 0; i < pSource->NumLinks(); ++i)
	{
		CAI_Link *pLink = pSource->GetLinkByIndex(i);
		if ((pLink->m_nFromNode == m_nSrcID && pLink->m_nToNode == m_nDestID) ||
			(pLink->m_nFromNode == m_nDestID && pLink->m_nToNode == m_nSrcID))
			return pLink;
	}
	return nullptr;
}

bool CAI_DynamicLink::IsLinkValid() const
{
	const CAI_Node *pSource = g_pBigNet ? g_pBigNet->GetNode(m_nSrcID) : nullptr;
	return pSource && pSource->GetLink(m_nDestID) != nullptr;
}

// Claims the graph link and copies the on or off state into it. It can be repeated without harm;
// when two entities share a graph link, the last to call wins.
void CAI_DynamicLink::SetLinkState()
{
	if (m_nSrcID == -1 || m_nDestID == -1)
	{
		DevMsg("ERROR: Dynamic link pointing to invalid node ID!!\n");
		return;
	}
	if (!g_pBigNet || !g_pBigNet->GetNode(m_nSrcID))
		return;
	CAI_Link *pLink = FindLink();
	if (!pLink)
	{
		DevMsg("Error: info_node_link unable to form between nodes %d and %d\n", m_nSrcID, m_nDestID);
		return;
	}
	pLink->m_pDynLink = this;
	if (m_nLinkState)
		pLink->m_nFlags &= ~LINK_OFF;
	else
		pLink->m_nFlags |= LINK_OFF;
}

void CAI_DynamicLink::ChangeState(int state)
{
	// An unchanged state does not touch the graph.
	if (m_nLinkState == state)
		return;
	m_nLinkState = state;
	SetLinkState();
}

void CAI_DynamicLink::InputTurnOn(inputparams_t &)
{
	ChangeState(1);
}

void CAI_DynamicLink::InputTurnOff(inputparams_t &)
{
	ChangeState(0);
}

void CAI_DynamicLinkController::Spawn()
{
	BaseClass::Spawn();
	if (HasText(GetModelName()))
		SetModel(STRING(GetModelName()));
	// The volume blocks nothing; GenerateLinksFromVolume uses only its bounds.
	SetSolid(SOLIDTYPE_NONE);
}

void CAI_DynamicLinkController::SetControlledState(int state)
{
	for (size_t i = 0; i < m_ControlledLinks.size();)
	{
		auto *pLink = static_cast<CAI_DynamicLink *>(m_ControlledLinks[i].Get());
		if (!pLink)
		{
			// The last entry fills the dead one's place and i stays put, so the moved entry is
			// examined next: with the middle of three dead, the third moves to index 1 and is read
			// there.
			m_ControlledLinks[i] = m_ControlledLinks.back();
			m_ControlledLinks.pop_back();
			continue;
		}
		if (pLink->m_nLinkState != state)
		{
			pLink->m_nLinkState = state;
			pLink->SetLinkState();
		}
		++i;
	}
	// Kept even with no links held, because GenerateLinksFromVolume copies it into the links it
	// makes.
	m_nLinkState = state;
}

void CAI_DynamicLinkController::InputTurnOn(inputparams_t &)
{
	SetControlledState(1);
}

void CAI_DynamicLinkController::InputTurnOff(inputparams_t &)
{
	SetControlledState(0);
}

// Creates one info_node_link for each graph link that passes through the grown box and has both
// ends near the centre. The new entities take the controller's state and AllowUse value.
void CAI_DynamicLinkController::GenerateLinksFromVolume()
{
	if (!g_pBigNet)
		return;
	Vector mins, maxs;
	CollisionProp()->WorldSpaceAABB(CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), &mins, &maxs);
	const Vector growth(CONTROLLER_BOX_GROWTH, CONTROLLER_BOX_GROWTH, CONTROLLER_BOX_GROWTH);
	mins = mins - growth;
	maxs = maxs + growth;
	const Vector centre = WorldSpaceCenter();
	for (int i = 0; i < g_pBigNet->NumNodes(); ++i)
	{
		const CAI_Node *pNode = g_pBigNet->GetNode(i);
		// Compares squared distances; 518544 is a reach of about 720.1 units.
		if (pNode->GetOrigin().DistToSqr(centre) >= CONTROLLER_REACH_SQR)
			continue;
		for (int l = 0; l < pNode->NumLinks(); ++l)
		{
			const int j = pNode->GetLinkByIndex(l)->DestNodeID(i);
			const CAI_Node *pOther = g_pBigNet->GetNode(j);
			// A link is met from both its ends. Taking it only from the lower id avoids a second
			// entity: the link 3-8 is handled at node 3 and skipped at node 8.
			if (j <= i || !pOther || pOther->GetOrigin().DistToSqr(centre) >= CONTROLLER_REACH_SQR)
				continue;
			// The ray's delta runs from one node to the other, so it covers the leg between them.
			if (!IsBoxIntersectingRay(mins, maxs, pNode->GetOrigin(), pOther->GetOrigin() - pNode->GetOrigin()))
				continue;
			auto *pLink = static_cast<CAI_DynamicLink *>(CreateEntityByName("info_node_link"));
			if (!pLink)
				continue;
			pLink->m_nSrcID = i;
			pLink->m_nDestID = j;
			pLink->m_nSrcEditID = EditorIdFromNodeId(i);
			pLink->m_nDestEditID = EditorIdFromNodeId(j);
			pLink->m_nLinkState = m_nLinkState;
			pLink->m_strAllowUse = m_strAllowUse;
			// Both node ids are set above, so FixUpIds must leave this link alone.
			pLink->m_bFixedUpIds = true;
			pLink->m_bNotSaved = true;
			DispatchSpawn(pLink);
			m_ControlledLinks.emplace_back(pLink);
		}
	}
}

void InitDynamicLinks()
{
	// Checked before the ready flag is set, so a call made too early can be repeated later.
	if (!g_pGraphEditState || !g_pGraphEditState->HasEditorIdTable())
	{
		DevMsg("ERROR: Trying initialize links with no BZ ID table!\n");
		return;
	}
	if (g_bDynamicLinksReady)
		return;
	g_bDynamicLinksReady = true;

	// Controllers go first, so that the links they create are in the list when the loop below
	// starts at its head.
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "info_node_link_controller"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "info_node_link_controller"))
	{
		if (auto *pController = dynamic_cast<CAI_DynamicLinkController *>(pEntity))
			pController->GenerateLinksFromVolume();
	}

	bool bChanged = false;
	CAI_DynamicLink *pNext = nullptr;
	for (CAI_DynamicLink *pLink = CAI_DynamicLink::GetFirstLink(); pLink; pLink = pNext)
	{
		// Read before the link can be removed, as UTIL_RemoveImmediate would take the pointer with
		// it.
		pNext = pLink->GetNextLink();
		FixUpIds(pLink);
		if (pLink->m_nSrcID == -1 || pLink->m_nDestID == -1)
		{
			UTIL_RemoveImmediate(pLink);
			continue;
		}
		// Must come before SetLinkState, which needs the graph link to exist.
		if (g_pBigNet && pLink->HasSpawnFlags(CAI_DynamicLink::HULL_SPAWNFLAGS) && ForceWalkingLink(pLink))
			bChanged = true;
		pLink->SetLinkState();
	}
	// Forced links can change which nodes connect, so zones are worked out again, once for all of
	// them.
	if (bChanged && g_pBigNet)
		CAI_GraphBuilder::InitZones(g_pBigNet);
}

// Removes the dynamic links whose nodes are no longer joined in the graph, and asks the editor to
// delete each one too. A refusal by the editor is only reported; the entity goes anyway.
void PurgeDynamicLinks()
{
	CAI_DynamicLink *pNext = nullptr;
	for (CAI_DynamicLink *pLink = CAI_DynamicLink::GetFirstLink(); pLink; pLink = pNext)
	{
		pNext = pLink->GetNextLink();
		if (pLink->IsLinkValid() || pLink->IsMarkedForDeletion())
			continue;
		if (Editor_DeleteNodeLink(EditorIdFromNodeId(pLink->m_nSrcID), EditorIdFromNodeId(pLink->m_nDestID), false) ==
			Editor_BadCommand)
			DevMsg("Brimvane failed in PurgeDynamicLinks...\n");
		UTIL_Remove(pLink);
	}
}

// Looks up each graph link afresh and writes the stored state again. Being last in the list, the
// oldest entity prevails where several share a graph link.
void UpdateDynamicLinkStates()
{
	for (CAI_DynamicLink *pLink = CAI_DynamicLink::GetFirstLink(); pLink; pLink = pLink->GetNextLink())
		pLink->SetLinkState();
}

// The order of the two nodes does not matter. If several entities join the same pair, the newest
// is returned; null when none does.
CAI_DynamicLink *FindDynamicLink(int nodeA, int nodeB)
{
	for (CAI_DynamicLink *pLink = CAI_DynamicLink::GetFirstLink(); pLink; pLink = pLink->GetNextLink())
	{
		if ((pLink->m_nSrcID == nodeA && pLink->m_nDestID == nodeB) ||
			(pLink->m_nSrcID == nodeB && pLink->m_nDestID == nodeA))
			return pLink;
	}
	return nullptr;
}
