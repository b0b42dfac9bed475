/*
 * Draws a beam trail as a chain of textured quads that face the screen, one for each node of a
 * linked list. DrawTrailQuads starts from an edge the caller gives, then walks the nodes: each
 * node's far edge and colour become the near edge and colour of the next quad, so the strip has no
 * gaps.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/beams/beammaterials.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

namespace
{
// The side of a trail edge from the screen direction between two screen points.
Vector TrailSide(const Vector &screenFrom, const Vector &screenTo)
{
	Vector direction(screenTo.x - screenFrom.x, screenTo.y - screenFrom.y, 0.0f);
	VectorNormalize(direction);
	// This is the screen direction turned by a quarter: a trail running right on screen (1, 0)
	// gets the view's up, one running up (0, 1) gets minus the view's right.
	return CurrentViewUp() * direction.x - CurrentViewRight() * direction.y;
}

// The colour of an edge dying at flDieTime, faded over the trail's life.
void TrailEdgeColour(float flDieTime, float flLife, const float *pColor, uint8_t (&rgba)[4])
{
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	// With 0.5 seconds left of a life of 2 the fraction is 0.25, so a channel of 1.0 becomes 63.
	const float flFraction = flLife > 0.0f ? (flDieTime - flNow) / flLife : 0.0f;
	for (int c = 0; c < 3; ++c)
		rgba[c] = static_cast<uint8_t>(std::clamp(flFraction * pColor[c] * 255.0f, 0.0f, 255.0f));
	rgba[3] = 255;
}

void TrailVertex(CMeshBuilder &mesh, const Vector &position, const uint8_t (&rgba)[4], float s, float t)
{
	mesh.Position3fv(position.Base());
	mesh.Color4ubv(rgba);
	mesh.TexCoord2f(0, s, t);
	mesh.AdvanceVertex();
}
} // namespace

void DrawTrailQuads(const modeldata_t *pSprite, const BeamTrailNode *pHead, float flFrame, int nRenderMode,
					const Vector &firstEdge, const Vector &screen, const Vector &screenLast, float flDieTime,
					float flWidth, float flAmplitude, const float *pColor)
{
	if (!BindBeamSprite(pSprite, static_cast<int>(flFrame), nRenderMode))
		return;
	int nNodes = 0;
	for (const BeamTrailNode *pNode = pHead; pNode; pNode = pNode->m_pNext)
		++nNodes;
	if (nNodes == 0)
		return;
	IQMatRenderContext *pContext = BeamRenderContext();
	CMeshBuilder mesh;
	mesh.Begin(pContext ? pContext->GetDynamicMesh() : nullptr, MESH_PRIMITIVE_QUADS, nNodes);

	Vector side = TrailSide(screenLast, screen);
	Vector edgeA = firstEdge + side * flWidth;
	Vector edgeB = firstEdge - side * flWidth;
	uint8_t colour[4];
	// The amplitude serves as the trail's life in seconds here, not as a noise height.
	TrailEdgeColour(flDieTime, flAmplitude, pColor, colour);
	Vector lastScreen = screen;
	for (const BeamTrailNode *pNode = pHead; pNode; pNode = pNode->m_pNext)
	{
		TrailVertex(mesh, edgeA, colour, 0.0f, 0.0f);
		TrailVertex(mesh, edgeB, colour, 1.0f, 0.0f);
		Vector nodeScreen;
		CViewRender::WorldToNormalizedScreen(pNode->m_vecPos, nodeScreen);
		side = TrailSide(lastScreen, nodeScreen);
		lastScreen = nodeScreen;
		edgeA = pNode->m_vecPos + side * flWidth;
		edgeB = pNode->m_vecPos - side * flWidth;
		// The last node keeps this black, so the trail's colour runs out at its tail.
		uint8_t farColour[4] = {0, 0, 0, 255};
		if (pNode->m_pNext)
			TrailEdgeColour(pNode->m_flDieTime, flAmplitude, pColor, farColour);
		// The far corners go in as B then A so that the four vertices run round the quad instead
		// of crossing it.
		TrailVertex(mesh, edgeB, farColour, 1.0f, 1.0f);
		TrailVertex(mesh, edgeA, farColour, 0.0f, 1.0f);
		std::copy(farColour, farColour + 4, colour);
	}
	mesh.End(false, true);
}
