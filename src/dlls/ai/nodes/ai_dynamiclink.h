// CAI_DynamicLink ("info_node_link"): switches the graph link between two nodes,
// named by their level-editor ids, on and off at run time, and can force a
// walking link the graph builder did not make. CAI_DynamicLinkController
// ("info_node_link_controller") makes a dynamic link of every graph link that
// crosses its box and switches them together. The pathfinder reads the links'
// off bits and the dynamic link's allowed user.
#pragma once

#include "dlls/entities/base/pointentities.h"

#include <vector>

class CAI_Link;

class CAI_DynamicLink : public CServerOnlyEntity
{
public:
	CLASS_ALIASES(CAI_DynamicLink, CServerOnlyEntity);
	DATADESC_DECLARE();

	// Spawn flags 0x1..0x100: the link is a walking link for hull 0..8, made
	// when the graph has no link between the nodes.
	static constexpr int HULL_SPAWNFLAGS = 0x1FF;

	CAI_DynamicLink();
	~CAI_DynamicLink() override;

	int ObjectCaps() override;
	void UpdateOnRemove() override;

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	// The graph link joining the two nodes, in either direction, or null.
	CAI_Link *FindLink() const;
	// Whether the source node has a link to the destination node.
	bool IsLinkValid() const;
	// Puts the on/off state on the graph link, which then names this entity.
	void SetLinkState();

	static CAI_DynamicLink *GetFirstLink() { return s_pFirstLink; }
	CAI_DynamicLink *GetNextLink() const { return m_pNextLink; }

	// Level-editor ids of the two nodes.
	int m_nSrcEditID = -1;
	int m_nDestEditID = -1;
	// Graph ids of the two nodes, -1 until resolved.
	int m_nSrcID = -1;
	int m_nDestID = -1;
	// 1 on, 0 off.
	int m_nLinkState = 0;
	// When set, only NPCs of this name or class name may use the link.
	string_t m_strAllowUse = STRING_NONE;
	bool m_bFixedUpIds = false;
	// Made by a controller, which makes it again; never saved.
	bool m_bNotSaved = false;

private:
	// The graph link that names this entity lets go of it.
	void DetachFromLink();
	void ChangeState(int state);

	CAI_DynamicLink *m_pNextLink = nullptr;

	static CAI_DynamicLink *s_pFirstLink;
};

class CAI_DynamicLinkController : public CServerOnlyEntity
{
public:
	CLASS_ALIASES(CAI_DynamicLinkController, CServerOnlyEntity);
	DATADESC_DECLARE();

	void Spawn() override;

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	// A dynamic link for every graph link whose segment crosses the box.
	void GenerateLinksFromVolume();

	int NumControlledLinks() const { return static_cast<int>(m_ControlledLinks.size()); }

	int m_nLinkState = 0;
	string_t m_strAllowUse = STRING_NONE;

private:
	void SetControlledState(int state);

	std::vector<EHANDLE> m_ControlledLinks;
};

// Resolves and applies every dynamic link, once per graph (the network
// manager's first think, once the graph is ready).
void InitDynamicLinks();
// Removes the dynamic links whose graph link is gone (partial rebuild).
void PurgeDynamicLinks();
// Applies every dynamic link's state again (partial rebuild).
void UpdateDynamicLinkStates();
// The dynamic link between the two nodes, in either order, or null.
CAI_DynamicLink *FindDynamicLink(int nodeA, int nodeB);
