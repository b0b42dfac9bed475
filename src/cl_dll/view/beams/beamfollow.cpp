/*
 * Draws the trail behind a moving start point. The trail is a linked list with the newest node
 * first: DrawFollowBeam frees expired nodes, may push one at the current start, picks the first
 * edge to draw and hands the list to DrawTrailQuads, then moves the nodes by their velocities.
 */
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/beams/beamkinddraw.h"

#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewrenderbeams.h"

namespace
{
// A following beam adds a trail node once its start has moved this far.
constexpr float FOLLOW_NODE_SPACING = 32.0f;

// A node at the start point, at the front of the trail; false when the
// manager has none left.
bool AddTrailNode(Beam_t &beam, float flNow)
{
	BeamTrailNode *pNode = ViewRenderBeams().TakeTrailNode();
	if (!pNode)
		return false;
	pNode->m_vecPos = beam.m_vecAttachment[0];
	pNode->m_vecVel.Init();
	// The amplitude serves as the node's life in seconds: at time 10 with amplitude 2 it dies at
	// 12. The beam's own death time is pushed on equally, so it lasts as long as its newest node.
	pNode->m_flDieTime = flNow + beam.m_flAmplitude;
	pNode->m_pNext = beam.m_pTrail;
	beam.m_pTrail = pNode;
	beam.m_flDie = flNow + beam.m_flAmplitude;
	return true;
}

Vector ScreenPoint(const Vector &point)
{
	Vector screen;
	CViewRender::WorldToNormalizedScreen(point, screen);
	return screen;
}
} // namespace

void DrawFollowBeam(Beam_t &beam, const modeldata_t *pSprite, int nFrame, int nRenderMode, float flFrameTime,
					const float *pColor)
{
	CViewRenderBeams &beams = ViewRenderBeams();
	beams.FreeDeadTrails(&beam.m_pTrail);
	const float flNow = CViewRenderBeams::Now();
	const bool bFollows = (beam.m_nFlags & BEAMFLAG_START_ENTITY) != 0;
	bool bAdded = false;
	if (bFollows &&
		(!beam.m_pTrail || beam.m_pTrail->m_vecPos.DistTo(beam.m_vecAttachment[0]) >= FOLLOW_NODE_SPACING))
		bAdded = AddTrailNode(beam, flNow);
	BeamTrailNode *pNewest = beam.m_pTrail;
	if (!pNewest)
		return;

	Vector firstEdge = beam.m_vecAttachment[0];
	Vector screenLast = ScreenPoint(firstEdge);
	Vector screen = ScreenPoint(pNewest->m_vecPos);
	// When the newest node sits at the start, or the beam no longer follows, there is no edge from
	// start to node. Drawing then begins between the first two nodes, so a single node draws
	// nothing.
	if (bAdded || !bFollows || pNewest->m_vecPos == beam.m_vecAttachment[0])
	{
		if (!pNewest->m_pNext)
			return;
		firstEdge = pNewest->m_vecPos;
		screenLast = screen;
		screen = ScreenPoint(pNewest->m_pNext->m_vecPos);
	}
	DrawTrailQuads(pSprite, pNewest, static_cast<float>(nFrame), nRenderMode, firstEdge, screen, screenLast,
				   beam.m_flDie, beam.m_flWidth, beam.m_flAmplitude, pColor);
	for (BeamTrailNode *pNode = pNewest; pNode; pNode = pNode->m_pNext)
		pNode->m_vecPos += pNode->m_vecVel * flFrameTime;
}
