// How a rope is drawn: its strip of smoothed nodes with the subdivision points
// on a Catmull-Rom curve between them, the texture running along it, and the
// choice between the manager's batch and drawing at once. Each node is drawn
// in the light sampled round it (white with "mat_fullbright" 1) times the
// rope's colour modulation, the points between two nodes in a blend of theirs.
#include "cl_dll/clientworld/c_ropekeyframe.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/ropeconvars.h"
#include "cl_dll/clientworld/ropemanager.h"
#include "cl_dll/clientworld/ropesmoothing.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/detailobjectconvars.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
// The subdivision fractions of each level s (0..8): k / (s + 1) for k = 1..s.
struct RopeSubdivisionTable
{
	// Level 3, for example, fills 0.25, 0.5 and 0.75. Level 0 leaves its row untouched, and
	// entries past the level stay 0.
	RopeSubdivisionTable()
	{
		for (int s = 0; s <= C_RopeKeyframe::MAX_SUBDIVISION; ++s)
			for (int k = 1; k <= s; ++k)
				m_flFractions[s][k - 1] = static_cast<float>(k) / static_cast<float>(s + 1);
	}
	std::array<std::array<float, C_RopeKeyframe::MAX_SUBDIVISION>, C_RopeKeyframe::MAX_SUBDIVISION + 1>
		m_flFractions{};
};

const RopeSubdivisionTable &RopeSubdivisions()
{
	// Built on the first call and shared by every rope after that.
	static const RopeSubdivisionTable s_Table;
	return s_Table;
}

// A barbed rope's fixed points between two nodes, in this order.
constexpr float ROPE_BARBED_FRACTIONS[] = {1.5f, -0.5f, 0.5f};
// Taken from the array so that the loop count and the texture step in BuildStrip follow any change
// to the list.
constexpr int ROPE_BARBED_POINTS = static_cast<int>(std::size(ROPE_BARBED_FRACTIONS));
// Also the numerator of the texture step, so a rope of scale 4 gets a factor of exactly 1.
constexpr float ROPE_DEFAULT_TEXTURE_SCALE = 4.0f;
constexpr const char *ROPE_LINES_MATERIAL = "qgui/white";
// How far from a node its six side samples of the light are taken.
constexpr float ROPE_LIGHT_SIDE_REACH = 8.0f;

// The node lines "rope_drawlines" asks for.
void DrawRopeNodeLines(const CBaseRopePhysics &physics)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pContext || physics.NumNodes() < 2)
		return;
	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(ROPE_LINES_MATERIAL, "Other textures", true);
	CMeshBuilder mesh;
	// A line strip is sized by its lines, one fewer than its nodes: 10 nodes make 9 lines.
	mesh.Begin(pContext->GetDynamicMesh(true, pMaterial), MESH_PRIMITIVE_LINE_STRIP, physics.NumNodes() - 1);
	for (int i = 0; i < physics.NumNodes(); ++i)
	{
		mesh.Position3fv(physics.GetNode(i).m_vecSmoothPosition.Base());
		mesh.ColorPacked(0xFFFFFFFFu);
		mesh.AdvanceVertex();
	}
	mesh.End();
}
} // namespace

// Fills m_vecNodeLight, which BuildStrip reads for every node unless fullbright is on, so the
// light must be gathered before a strip is built. The samples are taken round the simulated
// position, while the strip is drawn through the smoothed one.
void C_RopeKeyframe::GatherNodeLighting()
{
	const bool bAverage = rope_averagelight.GetBool();
	for (int i = 0; i < m_RopePhysics.NumNodes(); ++i)
	{
		if (!g_pEngineClient)
		{
			m_vecNodeLight[i].Init(1.0f, 1.0f, 1.0f);
			continue;
		}
		const Vector &node = m_RopePhysics.GetNode(i).m_vecPosition;
		Vector sum(0.0f, 0.0f, 0.0f);
		Vector brightest(0.0f, 0.0f, 0.0f);
		for (int nSide = 0; nSide < 6; ++nSide)
		{
			Vector side = node;
			// nSide / 2 picks the axis and the odd sides go the negative way: side 0 is +x, side 1
			// is -x and side 5 is -z.
			side[nSide / 2] += nSide % 2 ? -ROPE_LIGHT_SIDE_REACH : ROPE_LIGHT_SIDE_REACH;
			const Vector light = g_pEngineClient->LightAtPoint(side, true);
			sum += light;
			// The maximum is taken per channel, so the result may join different sides: (1, 0, 0)
			// and (0, 0, 1) give (1, 0, 1).
			for (int c = 0; c < 3; ++c)
				brightest[c] = std::max(brightest[c], light[c]);
		}
		m_vecNodeLight[i] = bAverage ? sum * (1.0f / 6.0f) : brightest;
	}
}

// Writes nodes and in-between points in drawing order and returns their count, 0 when there is no
// strip to draw. The caller's array must hold nNodes + (nNodes - 1) * nSubdiv points: 10 nodes
// with 3 points between them need 37.
int C_RopeKeyframe::BuildStrip(BeamSegment *pPoints) const
{
	const int nNodes = m_RopePhysics.NumNodes();
	if (!m_bInitialised || nNodes < 2)
		return 0;
	const bool bBarbed = (m_RopeFlags & ROPEFLAG_BARBED) != 0;
	// A stored level of 255 defers to "rope_subdiv". The clamp keeps either source within the rows
	// of the fraction table.
	const int nSubdiv = bBarbed ? ROPE_BARBED_POINTS
								: std::clamp(m_Subdiv == 255 ? rope_subdiv.GetInt() : static_cast<int>(m_Subdiv), 0,
											 MAX_SUBDIVISION);
	const float *pFractions = bBarbed ? ROPE_BARBED_FRACTIONS : RopeSubdivisions().m_flFractions[nSubdiv].data();

	// The scale becomes a divisor below, so zero, negative, NaN and infinite values fall back to
	// the default.
	const float flTextureScale =
		m_TextureScale > 0.0f && std::isfinite(m_TextureScale) ? m_TextureScale : ROPE_DEFAULT_TEXTURE_SCALE;
	// Summed in 64 bits so that large lengths and slacks cannot overflow an int.
	const float flRopeLength = static_cast<float>(int64_t{m_RopeLength} + m_Slack - SPRING_LENGTH_BASE);
	// Halving the scale doubles the step. The + 1 keeps the divisor above zero when there are no
	// points between the nodes.
	const float flTexStep = flRopeLength * (ROPE_DEFAULT_TEXTURE_SCALE / flTextureScale) /
							static_cast<float>((nNodes - 1) * nSubdiv + 1) / m_flTextureWidthFactor;
	const bool bFullbright = mat_fullbright.GetInt() == 1;
	auto nodeColour = [&](int iNode) {
		const Vector light = bFullbright ? Vector(1.0f, 1.0f, 1.0f) : m_vecNodeLight[iNode];
		return Vector(light.x * m_flColourModulation[0], light.y * m_flColourModulation[1],
					  light.z * m_flColourModulation[2]);
	};

	int nPoints = 0;
	float flTexCoord = m_flScrollOffset;
	// Each call moves the texture on by one step, so the order of the calls decides which part of
	// the texture a point gets.
	auto emit = [&](const Vector &position, const Vector &colour) {
		pPoints[nPoints++] = BeamSegment{position, colour, flTexCoord, m_Width, 1.0f};
		flTexCoord += flTexStep;
	};
	for (int i = 0; i < nNodes; ++i)
	{
		const Vector &node = m_RopePhysics.GetNode(i).m_vecSmoothPosition;
		const Vector colour = nodeColour(i);
		emit(node, colour);
		// The last node has no segment after it, and node i + 1 would lie outside the rope.
		if (i + 1 == nNodes)
			break;
		const Vector nextColour = nodeColour(i + 1);
		// At the ends the missing neighbour is replaced by the end node itself: a rope of two
		// nodes uses nodes 0, 0, 1, 1.
		const Vector &before = m_RopePhysics.GetNode(std::max(i - 1, 0)).m_vecSmoothPosition;
		const Vector &next = m_RopePhysics.GetNode(i + 1).m_vecSmoothPosition;
		const Vector &after = m_RopePhysics.GetNode(std::min(i + 2, nNodes - 1)).m_vecSmoothPosition;
		for (int k = 0; k < nSubdiv; ++k)
		{
			Vector point;
			CatmullRomSpline(before, node, next, after, pFractions[k], point);
			// The barbed fractions 1.5 and -0.5 place points beyond the segment, but their colour
			// stops at that of the nearer node.
			const float flBlend = std::clamp(pFractions[k], 0.0f, 1.0f);
			emit(point, colour + (nextColour - colour) * flBlend);
		}
	}
	return nPoints;
}

void C_RopeKeyframe::DrawStripNow()
{
	if (!m_pFrontMaterial)
		return;
	CRopeManager::RopeStripRecord strip;
	strip.m_nPoints = BuildStrip(strip.m_Points);
	if (strip.m_nPoints < 2)
		return;
	// The back layer goes first so that the front one is drawn after it, from the same points.
	if (RopeSmoothingApplies(m_pBackMaterial))
		CRopeManager::DrawStrips(m_pBackMaterial, &strip, 1, true);
	CRopeManager::DrawStrips(m_pFrontMaterial, &strip, 1, false);
}

int C_RopeKeyframe::DrawModel(int)
{
	PROFILE_SCOPE_IN_GROUP("C_RopeKeyframe::DrawModel", "Ropes");
	if (!InitialiseRope())
		return 0;
	C_BaseEntity *pStart = m_hStartPoint.Get();
	C_BaseEntity *pEnd = m_hEndPoint.Get();
	// Skipped only if both ends exist, are dormant and have models; a rope with one end missing is
	// still drawn.
	if (pStart && pEnd && pStart->IsDormant() && pEnd->IsDormant() && pStart->GetModel() && pEnd->GetModel())
		return 0;
	if (m_RopeFlags & ROPEFLAG_RESIZE)
		RecomputeSpringLength();
	// Advanced before the strip is built, since BuildStrip starts its texture coordinate here. A
	// speed of 2 over a 0.05 s frame adds 0.1.
	m_flScrollOffset += m_flScrollSpeed * (g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
	if (r_ropebatch.GetBool())
		RopeManager().AddToRenderCache(this);
	else
		DrawStripNow();
	if (rope_drawlines.GetBool())
		DrawRopeNodeLines(m_RopePhysics);
	return 1;
}
