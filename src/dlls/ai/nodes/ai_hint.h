// CAI_Hint ("ai_hint"): a place where NPCs may do something particular, with a
// hint type the NPC classes interpret, a group, an activity, a facing, a field
// of view and the NPC states it serves. Hints come from the node entities; a
// hint on a graph node stands where the node stands. An NPC reserves a hint by
// locking it; an unlocked hint rests for a delay before it is used again.
// Every hint is on the server-wide list that the hint search walks.
#pragma once

#include "dlls/ai/nodes/ai_nodeent.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CAI_BaseNPC;
class CAI_Node;
class HintCriteria;

// Hint types with a meaning outside the NPC classes.
enum HintTypeMeaning_t
{
	// Answers the entity viewable query while enabled.
	HINT_TYPE_VIEWABLE = 13,
	// Marks the top of a jump-down link.
	HINT_TYPE_JUMP_DOWN = 901,
	// Keeps the graph builder from pruning the node's neighbours.
	HINT_TYPE_KEEP_NEIGHBOURS = 904,
};

class CAI_Hint : public CServerOnlyEntity
{
public:
	CLASS_ALIASES(CAI_Hint, CServerOnlyEntity);
	DATADESC_DECLARE();

	CAI_Hint();
	~CAI_Hint() override;

	// A new spawned hint for the node entity's data; the map data, when given,
	// is the node entity's key block, which the hint takes as its own keys.
	static CAI_Hint *CreateFromNodeData(const HintNodeData &nodeData, const char *pszMapData);

	void Spawn() override;
	// Takes the node entity's key block; its class name stays "ai_hint".
	void ParseMapData(CEntityMapData *pMapData) override;
	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
	int DrawDebugTextOverlays() override;
	// Puts the hint back on its node, found again by its editor id.
	void OnRestore() override;
	void UpdateOnRemove() override;
	// True only for an enabled hint of type 13.
	bool IsViewable() override;

	bool PassesCriteria(CAI_BaseNPC *pNPC, const HintCriteria &criteria, const Vector &position,
						float *pflNearestDistance, bool bIgnoreLock = false);

	// False while another existing entity holds the hint.
	bool Lock(CBaseEntity *pNPC);
	void Unlock(float flDelay);
	// Disabled, resting, or held by an existing entity.
	bool IsLocked();
	bool IsLockedBy(CBaseEntity *pEntity);
	CBaseEntity *User() const { return m_hHintOwner.Get(); }

	void DisableForSeconds(float flSeconds);
	void EnableThink();
	void InputEnableHint(inputparams_t &params);
	void InputDisableHint(inputparams_t &params);

	void NPCStartedUsing(CBaseEntity *pNPC);
	void NPCStoppedUsing(CBaseEntity *pNPC);

	// The node's position for the hull (the NPC's) on a node, else the origin.
	Vector GetPosition(CAI_BaseNPC *pNPC);
	Vector GetPosition(int hull);
	float GetYaw();
	Vector GetDirection();
	CAI_Node *GetNode() const;
	bool IsInNodeFOV(CBaseEntity *pEntity);

	// The target node's graph id from its editor id.
	void FixupTargetNode();
	int GetTargetNode() const { return m_nTargetNodeID; }

	int HintType() const { return m_NodeData.nHintType; }
	string_t GetGroup() const { return m_NodeData.strGroup; }
	string_t HintActivityName() const { return m_NodeData.iszActivityName; }
	int GetNodeId() const { return m_NodeData.nNodeID; }
	int GetBZNodeId() const { return m_NodeData.nBZNodeID; }
	int MinState() const { return m_NodeData.minState; }
	int MaxState() const { return m_NodeData.maxState; }
	int IgnoreFacing() const { return m_NodeData.fIgnoreFacing; }
	bool IsDisabled() const { return m_NodeData.iDisabled != 0; }
	float GetNextUseTime() const { return m_flNextUseTime; }
	// The cosine of half the field of view, or 360 for all round.
	float GetNodeFOV() const { return m_nodeFOV; }
	const Vector &GetForward() const { return m_vecForward; }

	// The server-wide list, newest first.
	static CAI_Hint *GetFirstHint() { return s_pFirstHint; }
	CAI_Hint *GetNextHint() const { return m_pNextHint; }

	HintNodeData m_NodeData;

private:
	// Shows why the hint failed a search, when the search asks for that.
	void ShowFailure(const HintCriteria &criteria, const char *pszReason);
	bool PassesVisibility(CAI_BaseNPC *pNPC);
	bool PassesPlayerSight(const HintCriteria &criteria);

	int m_nTargetNodeID = -1;
	EHANDLE m_hHintOwner;
	float m_flNextUseTime = 0.0f;
	COutputNoValue m_OnNPCStartedUsing;
	COutputNoValue m_OnNPCStoppedUsing;
	float m_nodeFOV = 360.0f;
	Vector m_vecForward = Vector(1, 0, 0);
	CAI_Hint *m_pNextHint = nullptr;

	static CAI_Hint *s_pFirstHint;
};
