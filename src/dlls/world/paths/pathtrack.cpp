/*
 * Links track nodes into chains and walks along them to find positions, nearest nodes and facings.
 * Activate resolves the target and alternate names to handles, and the linked node records the way
 * back through AcceptPrevious. GetNext and GetPrevious then choose between main and alternate
 * links by the spawn flags, so switching a flag reroutes later walks without relinking. Searches
 * can mark visited nodes through one shared walk number, so only one search can be under way at a
 * time.
 */
#include "dlls/world/paths/pathtrack.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/strtools.h"

#include <cmath>

namespace
{
const Vector NODE_EXTENT(8.0f, 8.0f, 8.0f);

// The walk number of the current search and whether one is under way; neither is saved.
int g_nCurrentIteration = 0;
bool g_bInIteration = false;
} // namespace

ENTITY_FACTORY(path_track, CPathTrack);

DATADESC_BEGIN(CPathTrack)
	DATADESC_MEMBER(m_pnext, FIELD_EHANDLE),
	DATADESC_MEMBER(m_pprevious, FIELD_EHANDLE),
	DATADESC_MEMBER(m_paltpath, FIELD_EHANDLE),
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "radius"),
	DATADESC_KEY(m_altName, FIELD_STRING, "altpath"),
	DATADESC_KEY(m_eOrientationType, FIELD_INTEGER, "orientationtype"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "InPass", InputInPass),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableAlternatePath", InputEnableAlternatePath),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableAlternatePath", InputDisableAlternatePath),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ToggleAlternatePath", InputToggleAlternatePath),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnablePath", InputEnablePath),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisablePath", InputDisablePath),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TogglePath", InputTogglePath),
	DATADESC_OUTPUT(m_OnPass, "OnPass"),
DATADESC_END(CPathTrack)

CPathTrack *ToPathTrack(CBaseEntity *pEntity)
{
	return dynamic_cast<CPathTrack *>(pEntity);
}

void CPathTrack::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetSize(-NODE_EXTENT, NODE_EXTENT);
	m_pnext = nullptr;
	m_pprevious = nullptr;
}

void CPathTrack::Activate()
{
	BaseClass::Activate();
	// A node without a name resolves neither its target nor its alternate, so it starts no links
	// itself.
	if (GetEntityName() == STRING_NONE)
		return;
	if (m_target != STRING_NONE)
		LinkToNamed(m_pnext, m_target, true);
	if (m_altName != STRING_NONE)
		LinkToNamed(m_paltpath, m_altName, false);
}

void CPathTrack::LinkToNamed(CHandle<CPathTrack> &link, string_t name, bool bWarn)
{
	CBaseEntity *pFound = gEntList.FindEntityByName(nullptr, STRING(name));
	if (!pFound)
	{
		if (bWarn)
			Warning("Dead end link: %s\n", STRING(name));
		return;
	}
	if (pFound == this)
	{
		if (bWarn)
			Warning("ERROR: path_track (%s) refers to itself as a target!\n", GetDebugName());
		return;
	}
	// An entity of another class gives a null link, and then there is no node to tell about the
	// way back.
	link = ToPathTrack(pFound);
	if (CPathTrack *pLinked = link.Get())
		pLinked->AcceptPrevious(this);
}

CPathTrack *CPathTrack::GetNext() const
{
	// The alternate replaces the next node only without the reverse flag; with it, GetPrevious
	// uses the alternate instead. One direction at a time is thus rerouted.
	if (m_paltpath.Get() && HasSpawnFlags(kPathTrackFlagAlternate) && !HasSpawnFlags(kPathTrackFlagAlternateReverse))
		return m_paltpath.Get();
	return m_pnext.Get();
}

CPathTrack *CPathTrack::GetPrevious() const
{
	if (m_paltpath.Get() && HasSpawnFlags(kPathTrackFlagAlternate) && HasSpawnFlags(kPathTrackFlagAlternateReverse))
		return m_paltpath.Get();
	return m_pprevious.Get();
}

CPathTrack *CPathTrack::ValidPath(CPathTrack *pNode, bool bTestDisabled)
{
	if (!pNode || (bTestDisabled && pNode->IsDisabled()))
		return nullptr;
	return pNode;
}

void CPathTrack::AcceptPrevious(CPathTrack *pNode)
{
	// A node that is this one's own alternate is not taken as its previous, so a branch leading
	// back here does not displace the main line. Among other nodes the last to link wins. The
	// names are compared without regard to case.
	if (pNode && Q_stricmp(STRING(pNode->GetEntityName()), STRING(m_altName)) != 0)
		m_pprevious = pNode;
}

CPathTrack *CPathTrack::AdvanceAlongTrack(Vector &origin, float distance, bool bMove, CPathTrack **ppNextNext)
{
	// A distance of zero counts as forward; the loop is then skipped and this node returned with
	// the origin unchanged.
	const bool bForward = distance >= 0.0f;
	const float requested = std::fabs(distance);
	float remaining = requested;
	CPathTrack *pCurrent = this;
	Vector pos = origin;
	// Each step passes one node, so a walk of a finite length ends; the bound
	// keeps a distance too large to shrink against a segment (or not a number)
	// from going round a closed track for ever.
	for (int nSteps = 0; remaining > 0.0f; ++nSteps)
	{
		CPathTrack *pNext = pCurrent->NextInDirection(bForward);
		if (nSteps > MAX_CHAIN_NODES)
		{
			Warning("path_track (%s): a walk of %g units along the track passed %d nodes, stopping there\n",
					GetDebugName(), distance, MAX_CHAIN_NODES);
			pNext = nullptr;
		}
		// Disabled nodes stop only a real move; a walk that merely looks ahead passes them. At the
		// end of the chain the look-ahead still gets a position, the rest of the distance being
		// laid out beyond the last node, while a move leaves the origin at the last point reached.
		// Both return null.
		if (!pNext || (bMove && pNext->IsDisabled()))
		{
			if (!bMove)
				ExtendPastEnd(pCurrent->NextInDirection(!bForward), pCurrent, origin, remaining);
			return nullptr;
		}
		const Vector &nextOrigin = pNext->GetLocalOrigin();
		const float length = (nextOrigin - pos).Length();
		// The position already lies on the next node. With nothing usable beyond it the walk ends
		// here: null if no distance has been used up, otherwise that next node.
		if (length == 0.0f)
		{
			CPathTrack *pBeyond = pNext->NextInDirection(bForward);
			if (!pBeyond || (bMove && pBeyond->IsDisabled()))
			{
				if (ppNextNext)
					*ppNextNext = nullptr;
				return remaining == requested ? nullptr : pCurrent->NextInDirection(bForward);
			}
		}
		// From a node at 0 with others at 100 and 250, a walk of 160 uses up 100, then goes 60 /
		// 150 = 0.4 of the second segment to 160 and returns the node at 100. A walk ending
		// exactly on a node returns that node.
		if (remaining < length)
		{
			origin = pos + (nextOrigin - pos) * (remaining / length);
			break;
		}
		remaining -= length;
		pos = nextOrigin;
		origin = nextOrigin;
		pCurrent = pNext;
	}
	if (ppNextNext)
		*ppNextNext = pCurrent->NextInDirection(bForward);
	return pCurrent;
}

void CPathTrack::ExtendPastEnd(const CPathTrack *pStart, const CPathTrack *pEnd, Vector &origin, float distance)
{
	// A lone node has no segment to give a direction, so the origin is left alone.
	if (!pStart || !pEnd)
		return;
	const Vector &endOrigin = pEnd->GetLocalOrigin();
	Vector direction = endOrigin - pStart->GetLocalOrigin();
	VectorNormalize(direction);
	// With the last segment running from 0 to 100 and 30 units left, the point lands at 130.
	origin = endOrigin + direction * distance;
}

CPathTrack *CPathTrack::FindClosestNode(const Vector &origin)
{
	// Height is left out, so a node far above or below can still be the closest.
	auto horizontalDistance = [&origin](const CPathTrack *pNode) {
		const Vector delta = pNode->GetLocalOrigin() - origin;
		return delta.x * delta.x + delta.y * delta.y;
	};
	CPathTrack *pClosest = this;
	float closest = horizontalDistance(this);
	int nFollowing = 0;
	// Stops at the end of the chain or on coming back to this node. A chain that runs into a loop
	// not containing this node would never do either, which is why the nodes are counted.
	for (CPathTrack *pNode = GetNext(); pNode && pNode != this; pNode = pNode->GetNext())
	{
		if (++nFollowing > MAX_CHAIN_NODES)
		{
			Warning("Bad sequence of path_tracks from %s\n", GetDebugName());
			return nullptr;
		}
		const float distance = horizontalDistance(pNode);
		if (distance < closest)
		{
			closest = distance;
			pClosest = pNode;
		}
	}
	return pClosest;
}

QAngle CPathTrack::FacingAngles(bool bForward) const
{
	if (m_eOrientationType == ORIENTATION_FACE_NODE_ANGLES)
		return GetLocalAngles();
	const CPathTrack *pFrom = this;
	const CPathTrack *pTo = NextInDirection(bForward);
	// At the end of the chain the segment leading here gives the facing instead, so the direction
	// of travel is kept. A node without neighbours gets zero angles.
	if (!pTo)
	{
		pFrom = NextInDirection(!bForward);
		pTo = this;
	}
	QAngle angles(0.0f, 0.0f, 0.0f);
	if (pFrom)
		VectorToAngles(pTo->GetLocalOrigin() - pFrom->GetLocalOrigin(), angles);
	angles.z = 0.0f;
	return angles;
}

void CPathTrack::BeginIteration()
{
	// A new number makes the marks of earlier searches stale without touching the nodes: one
	// marked 7 is unvisited once the number is 8.
	++g_nCurrentIteration;
	g_bInIteration = true;
}

void CPathTrack::EndIteration()
{
	g_bInIteration = false;
}

bool CPathTrack::IsInIteration()
{
	return g_bInIteration;
}

void CPathTrack::Visit()
{
	m_nIterationMark = g_nCurrentIteration;
}

bool CPathTrack::HasBeenVisited() const
{
	return m_nIterationMark == g_nCurrentIteration;
}

void CPathTrack::SetPathFlags(int flags, bool bSet)
{
	const int newFlags = bSet ? (m_spawnflags | flags) : (m_spawnflags & ~flags);
	// Nothing is reported to the network when the flags would stay as they are, as when setting
	// 0x1 on flags 0x5.
	if (newFlags == m_spawnflags)
		return;
	NetworkStateChanged();
	if (bSet)
		AddSpawnFlags(flags);
	else
		RemoveSpawnFlags(flags);
}

void CPathTrack::EnableAlternatePath()
{
	// Without a live alternate node the flag is left as it is; the disable and toggle methods keep
	// the same rule.
	if (m_paltpath.Get())
		SetPathFlags(kPathTrackFlagAlternate, true);
}

void CPathTrack::DisableAlternatePath()
{
	if (m_paltpath.Get())
		SetPathFlags(kPathTrackFlagAlternate, false);
}

void CPathTrack::ToggleAlternatePath()
{
	if (m_paltpath.Get())
		SetPathFlags(kPathTrackFlagAlternate, !HasSpawnFlags(kPathTrackFlagAlternate));
}

void CPathTrack::EnablePath()
{
	SetPathFlags(kPathTrackFlagDisabled, false);
}

void CPathTrack::DisablePath()
{
	SetPathFlags(kPathTrackFlagDisabled, true);
}

void CPathTrack::TogglePath()
{
	SetPathFlags(kPathTrackFlagDisabled, !IsDisabled());
}

void CPathTrack::InputInPass(inputparams_t &params)
{
	// The node names itself as the caller, whoever sent the input, while the activator is passed
	// on.
	m_OnPass.FireOutput(params.pActivator, this);
}

void CPathTrack::DrawDebugGeometryOverlays()
{
	// Draws the main link even while the alternate path is in use.
	if ((m_debugOverlays & (OVERLAY_ABSBOX_BIT | OVERLAY_BBOX_BIT)) && m_pnext.Get())
		DebugDrawLine(GetAbsOrigin(), m_pnext->GetAbsOrigin(), 255, 100, 100, true, 0.0f);
	BaseClass::DrawDebugGeometryOverlays();
}
