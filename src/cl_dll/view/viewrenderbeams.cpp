/*
 * Keeps beams in a fixed pool of records and their trails in one block of nodes, both handed out
 * from singly linked free lists. Init must allocate the block before a beam can be made. A beam in
 * use sits on the active list, with a leaf system handle if it is to be drawn, until its time runs
 * out, it is released or its start entity is killed.
 */
#include "cl_dll/view/viewrenderbeams.h"

#include "cl_dll/clientframework/beams/beamentities.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "interfaces/globalvars.h"
#include "qstdlib/commandline.h"

#include <algorithm>

namespace
{
// Trail nodes without "-particles", and the fewest the option can ask for.
constexpr int kDefaultTrailNodes = 2048;
constexpr int kMinTrailNodes = 512;
} // namespace

float CViewRenderBeams::Now()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

CViewRenderBeams &ViewRenderBeams()
{
	static CViewRenderBeams s_Beams;
	return s_Beams;
}

IViewRenderBeams *GetViewRenderBeams()
{
	return &ViewRenderBeams();
}

void CViewRenderBeams::Init()
{
	// Without the option, or with a negative number, the default holds; "-particles 100" is raised
	// to 512 and "-particles 4000" stays 4000.
	const int nAsked = CommandLine()->ParmValue("-particles", -1);
	m_nTrailNodes = nAsked < 0 ? kDefaultTrailNodes : std::max(nAsked, kMinTrailNodes);
	// A second Init frees the old block here, so the trail lists point at freed nodes until
	// ClearAll rebuilds them.
	m_pTrailNodes = std::make_unique<BeamTrailNode[]>(static_cast<size_t>(m_nTrailNodes));
	ClearAll();
}

void CViewRenderBeams::Shutdown()
{
	m_pTrailNodes.reset();
	// Zeroed before ClearAll, whose trail loop would otherwise index the block just freed.
	m_nTrailNodes = 0;
	ClearAll();
}

void CViewRenderBeams::ClearAll()
{
	// Without the trail block (before Init, after Shutdown) no beam is made.
	m_pActiveBeams = nullptr;
	m_nActiveBeams = 0;
	m_PoolLog.Reset();
	m_pFreeBeams = nullptr;
	// Linked from the last record down, so that record 0 is handed out first.
	for (int i = kMaxPooledBeams - 1; i >= 0; --i)
	{
		Beam_t &beam = m_Beams[i];
		if (beam.RenderHandle() != INVALID_CLIENT_RENDER_HANDLE)
			ClientLeafSystem().RemoveRenderable(beam.RenderHandle());
		beam.Reset();
		beam.m_pNext = m_pFreeBeams;
		if (m_pTrailNodes)
			m_pFreeBeams = &beam;
	}
	m_pFreeTrails = nullptr;
	// Relinks each node, even those beams still held, so the loop above need not give trails back.
	for (int i = m_nTrailNodes - 1; i >= 0; --i)
	{
		m_pTrailNodes[i].m_pNext = m_pFreeTrails;
		m_pFreeTrails = &m_pTrailNodes[i];
	}
}

// Null when the pool is used up. A beam not to be drawn gets the invalid handle, which the other
// methods test before calling the leaf system.
Beam_t *CViewRenderBeams::AllocateBeam(bool bRenderable)
{
	Beam_t *pBeam = m_pFreeBeams;
	if (!pBeam)
		return nullptr;
	m_pFreeBeams = pBeam->m_pNext;
	pBeam->m_pNext = m_pActiveBeams;
	m_pActiveBeams = pBeam;
	++m_nActiveBeams;
	pBeam->RenderHandle() =
		bRenderable ? ClientLeafSystem().AddRenderable(pBeam, RENDER_GROUP_TRANSLUCENT_ENTITY) : INVALID_CLIENT_RENDER_HANDLE;
	return pBeam;
}

// The beam must already be off the active list: m_pNext is reused here for the free list, and the
// active links would run on into it.
void CViewRenderBeams::ReturnBeam(Beam_t *pBeam)
{
	FreeDeadTrails(&pBeam->m_pTrail);
	if (pBeam->RenderHandle() != INVALID_CLIENT_RENDER_HANDLE)
		ClientLeafSystem().RemoveRenderable(pBeam->RenderHandle());
	pBeam->Reset();
	pBeam->m_pNext = m_pFreeBeams;
	m_pFreeBeams = pBeam;
	--m_nActiveBeams;
}

// Walks the links rather than the beams, so the head needs no special case. False means the beam
// was not active.
bool CViewRenderBeams::UnlinkActive(Beam_t *pBeam)
{
	for (Beam_t **ppLink = &m_pActiveBeams; *ppLink; ppLink = &(*ppLink)->m_pNext)
	{
		if (*ppLink == pBeam)
		{
			*ppLink = pBeam->m_pNext;
			return true;
		}
	}
	return false;
}

void CViewRenderBeams::ReleaseBeam(Beam_t *pBeam)
{
	// Only a live pool record goes back; anything else (a record on the stack, a
	// beam released twice) is left alone.
	if (pBeam && UnlinkActive(pBeam))
		ReturnBeam(pBeam);
}

void CViewRenderBeams::FreeDeadTrails(BeamTrailNode **ppTrail)
{
	const float flNow = Now();
	for (BeamTrailNode **ppLink = ppTrail; *ppLink;)
	{
		BeamTrailNode *pNode = *ppLink;
		// After a removal ppLink stays put, as it already leads to the next node.
		if (pNode->m_flDieTime < flNow)
		{
			*ppLink = pNode->m_pNext;
			pNode->m_pNext = m_pFreeTrails;
			m_pFreeTrails = pNode;
		}
		else
			ppLink = &pNode->m_pNext;
	}
}

// Null when none are left. The node's m_pNext still points into the free list, so the caller must
// overwrite it.
BeamTrailNode *CViewRenderBeams::TakeTrailNode()
{
	BeamTrailNode *pNode = m_pFreeTrails;
	if (pNode)
		m_pFreeTrails = pNode->m_pNext;
	return pNode;
}

int CViewRenderBeams::FreeTrailNodeCount() const
{
	int nCount = 0;
	for (const BeamTrailNode *pNode = m_pFreeTrails; pNode; pNode = pNode->m_pNext)
		++nCount;
	return nCount;
}

void CViewRenderBeams::UpdateTransientBeams()
{
	const float flFrameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	// With no frame time nothing moves or expires, but the pool count is still reported.
	if (m_pActiveBeams && flFrameTime != 0.0f)
		AdvanceActiveBeams(flFrameTime);
	m_PoolLog.Report(m_nActiveBeams);
}

void CViewRenderBeams::AdvanceActiveBeams(float flFrameTime)
{
	const float flNow = Now();
	for (Beam_t **ppLink = &m_pActiveBeams; *ppLink;)
	{
		Beam_t *pBeam = *ppLink;
		if ((pBeam->m_nFlags & BEAMFLAG_FOREVER) || pBeam->m_flDie > flNow)
		{
			AdvanceBeam(pBeam, flFrameTime);
			// The bounds are renewed before the leaf system is told of the change.
			SetBeamRenderBounds(pBeam);
			if (pBeam->RenderHandle() != INVALID_CLIENT_RENDER_HANDLE)
				ClientLeafSystem().RenderableChanged(pBeam->RenderHandle());
			ppLink = &pBeam->m_pNext;
			continue;
		}
		*ppLink = pBeam->m_pNext;
		ReturnBeam(pBeam);
	}
}

void CViewRenderBeams::KillEntityBeams(C_BaseEntity *pEntity)
{
	// Without this test, a null handle would match the beams that have no start entity.
	const int nHandle = BeamEntityHandle(pEntity);
	if (nHandle == kNoBeamEntity)
		return;
	// Set in the past because FreeDeadTrails frees only nodes whose time is strictly before now:
	// at 12.0 a node dying at 12.0 stays, one at 11.9 goes.
	const float flGone = Now() - 0.1f;
	for (Beam_t **ppLink = &m_pActiveBeams; *ppLink;)
	{
		Beam_t *pBeam = *ppLink;
		// Only the start entity counts; a beam that merely ends at this entity is left alone.
		if (pBeam->m_nEntity[0] != nHandle)
		{
			ppLink = &pBeam->m_pNext;
			continue;
		}
		pBeam->m_nFlags &= ~(BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY);
		if (pBeam->m_nType == BEAMKIND_FOLLOW)
		{
			// Its trail runs out by itself.
			ppLink = &pBeam->m_pNext;
			continue;
		}
		pBeam->m_flDie = flGone;
		for (BeamTrailNode *pNode = pBeam->m_pTrail; pNode; pNode = pNode->m_pNext)
			pNode->m_flDieTime = flGone;
		*ppLink = pBeam->m_pNext;
		ReturnBeam(pBeam);
	}
}
