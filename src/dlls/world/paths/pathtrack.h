// CPathTrack ("path_track"): a node of a track graph. Each node links to a
// next node ("target"), a previous node (set by the node that targets it) and
// an optional alternate next node ("altpath"); inputs switch the alternate
// link and disable the node. Track trains and other followers walk the graph
// through the operations below. The links are handles, so that a node removed
// from the level leaves no dangling link behind.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CPathTrack : public CPointEntity
{
public:
	CLASS_ALIASES(CPathTrack, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flags (changed at run time by inputs and track changers).
	// Disabled: followers that test for it treat the node as absent.
	static constexpr int kPathTrackFlagDisabled = 0x1;
	// With 0x8000, the alternate link replaces the previous link instead of the next.
	static constexpr int kPathTrackFlagAlternateReverse = 0x4;
	// A track train arriving here loses its user control.
	static constexpr int kPathTrackFlagDisableTrainControl = 0x8;
	// A track train reaching the node before this one jumps here.
	static constexpr int kPathTrackFlagTeleport = 0x10;
	// The alternate path is on.
	static constexpr int kPathTrackFlagAlternate = 0x8000;

	// Orientation types: a follower faces along the path, or takes the node's angles.
	static constexpr int ORIENTATION_FACE_PATH = 1;
	static constexpr int ORIENTATION_FACE_NODE_ANGLES = 2;

	// A forward walk that meets no end gives up after this many nodes.
	static constexpr int MAX_CHAIN_NODES = 9999;

	void Spawn() override;
	// A named node links itself to its "target" and "altpath" nodes.
	void Activate() override;
	void DrawDebugGeometryOverlays() override;

	// The alternate node when the alternate path is on and replaces the next
	// link, else the next node.
	CPathTrack *GetNext() const;
	// The alternate node when the alternate path is on and replaces the
	// previous link, else the previous node.
	CPathTrack *GetPrevious() const;
	CPathTrack *NextInDirection(bool bForward) const { return bForward ? GetNext() : GetPrevious(); }
	// Null for a null node, or for a disabled one when asked to test that.
	static CPathTrack *ValidPath(CPathTrack *pNode, bool bTestDisabled);
	// The node becomes the previous one unless it is this node's alternate.
	void AcceptPrevious(CPathTrack *pNode);
	float GetRadius() const { return m_flRadius; }
	int GetOrientationType() const { return m_eOrientationType; }
	bool IsDisabled() const { return HasSpawnFlags(kPathTrackFlagDisabled); }

	// Moves the origin the distance along the track from the segment starting
	// at this node (backward for a negative distance); the node starting the
	// segment that holds the point, or null at an end of the track. With bMove
	// disabled nodes end the track, and the point stays where the walk got to;
	// without it a walk past the end extends the last segment.
	CPathTrack *AdvanceAlongTrack(Vector &origin, float distance, bool bMove, CPathTrack **ppNextNext = nullptr);
	// The origin placed the distance beyond the end node, along start -> end.
	static void ExtendPastEnd(const CPathTrack *pStart, const CPathTrack *pEnd, Vector &origin, float distance);
	// The node of the forward chain nearest the origin, ignoring height; null
	// (with a warning) for a chain that runs on without end or return.
	CPathTrack *FindClosestNode(const Vector &origin);
	// The angles a follower takes at this node in the direction of travel.
	QAngle FacingAngles(bool bForward) const;

	// Graph walk marks: a search brackets itself with Begin/End and marks the
	// nodes it reaches; nodes need no clearing between searches.
	static void BeginIteration();
	static void EndIteration();
	static bool IsInIteration();
	void Visit();
	bool HasBeenVisited() const;

	void EnableAlternatePath();
	void DisableAlternatePath();
	void ToggleAlternatePath();
	void EnablePath();
	void DisablePath();
	void TogglePath();

	void InputInPass(inputparams_t &params);
	void InputEnableAlternatePath(inputparams_t &) { EnableAlternatePath(); }
	void InputDisableAlternatePath(inputparams_t &) { DisableAlternatePath(); }
	void InputToggleAlternatePath(inputparams_t &) { ToggleAlternatePath(); }
	void InputEnablePath(inputparams_t &) { EnablePath(); }
	void InputDisablePath(inputparams_t &) { DisablePath(); }
	void InputTogglePath(inputparams_t &) { TogglePath(); }

	CHandle<CPathTrack> m_pnext;
	CHandle<CPathTrack> m_pprevious;
	CHandle<CPathTrack> m_paltpath;
	float m_flRadius = 0.0f;
	string_t m_altName;
	int m_nIterationMark = -1;
	int m_eOrientationType = ORIENTATION_FACE_PATH;
	COutputNoValue m_OnPass;

private:
	// Sets or clears spawn flags, marking the network state only on a real change.
	void SetPathFlags(int flags, bool bSet);
	// Links this node to the named one: the next node or the alternate.
	void LinkToNamed(CHandle<CPathTrack> &link, string_t name, bool bWarn);
};

// The node of that name when it is a path_track, else null.
CPathTrack *ToPathTrack(CBaseEntity *pEntity);
