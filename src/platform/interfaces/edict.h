// The engine's record for each networked entity slot (entityslot_t) and the
// visibility record (VisibilityInfo_t) the engine fills for an entity's network part.
// Edicts form one array starting at the world's edict 0.
#pragma once

// Implemented by the server's entities; the engine only keeps the pointers.
class IServerNetworkable;
class IServerUnknown;

// State flags in the first word of an edict, written by the game.
enum
{
	EDICTSTATE_CHANGED = 0x01,
	EDICTSTATE_FULL = 0x04,
	EDICTSTATE_ALWAYS = 0x08,
	EDICTSTATE_DONTSEND = 0x10,
	EDICTSTATE_PVSCHECK = 0x20,
};

constexpr int MAX_EDICTS = 2048;

struct entityslot_t
{
	int m_fStateFlags;
	// The low 10 bits of the serial of the entity handle in this slot.
	int m_NetworkSerialNumber;
	IServerNetworkable *m_pNetworkable;
	// The game object owning the slot.
	IServerUnknown *m_pUnk;
	bool m_bFree;

	bool IsFree() const { return m_bFree; }
	IServerNetworkable *GetNetworkable() const { return m_pNetworkable; }
	IServerUnknown *GetUnknown() const { return m_pUnk; }
};

constexpr int MAX_FAST_ENT_CLUSTERS = 4;

struct VisibilityInfo_t
{
	// Used instead of the cluster list when the entity touches too many clusters.
	int m_nHeadNode;
	// Negative when the entity touches too many clusters to list.
	int m_nClusterCount;
	int *m_pClusters;
	int m_nAreaNum;
	// 0 when the entity lies in one area.
	int m_nAreaNum2;
	int m_pClustersInline[MAX_FAST_ENT_CLUSTERS];
};
