/*
 * Turns a run of beam points into a strip that faces the eye. Callers use Start, then NextSeg once
 * per announced point, then End. A point's sideways direction depends on the next point, so
 * NextSeg holds one point back and emits it when its successor arrives. Vertices go to the class's
 * own triangle strip, or to a caller's mesh builder along with indices.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/view/beams/beammaterials.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"

#include <cmath>

namespace
{
// The strip's vector steps, kept here so that each segment costs no calls.
[[gnu::always_inline]] inline Vector SegCross(const Vector &a, const Vector &b)
{
	return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Unit length, or zero for a zero vector.
[[gnu::always_inline]] inline Vector SegNormal(const Vector &v)
{
	const float flLength = std::sqrt(v.LengthSqr());
	return flLength > 0.0f ? v * (1.0f / flLength) : Vector(0.0f, 0.0f, 0.0f);
}
} // namespace

void CBeamSegDraw::Start(int nSegments, IQMaterial *pMaterial, CMeshBuilder *pMeshBuilder, int nFirstVertex)
{
	m_nTotalSegs = nSegments;
	m_nSegsDrawn = 0;
	m_vecPrevSide.Init();
	m_bColourPacked = false;
	m_vecEye = CurrentViewOrigin();
	m_pMeshBuilder = pMeshBuilder;
	m_nMeshVertexCount = nFirstVertex;
	// A caller's builder is already begun, with its own material, so neither the wireframe swap
	// nor a mesh start applies.
	if (pMeshBuilder)
		return;
	if (mat_wireframe.GetInt() != 0)
		pMaterial = BeamWireframeMaterial();
	IQMatRenderContext *pContext = BeamRenderContext();
	IQMesh *pMesh = pContext ? pContext->GetDynamicMesh(true, pMaterial) : nullptr;
	// n points make 2n vertices, and so 2n - 2 strip triangles.
	m_Mesh.Begin(pMesh, MESH_PRIMITIVE_TRIANGLE_STRIP, 2 * nSegments - 2);
}

void CBeamSegDraw::NextSeg(const BeamSegment &segment)
{
	if (m_nSegsDrawn > 0)
	{
		const Vector side = SegNormal(SegCross(m_Seg.m_vPos - segment.m_vPos, m_Seg.m_vPos - m_vecEye));
		// An inner point takes the average of the sides before and after it, so neighbouring
		// segments meet without a gap at a bend. The unaveraged side is what is kept for the next
		// point.
		const Vector emitted = m_nSegsDrawn > 1 ? SegNormal((side + m_vecPrevSide) * 0.5f) : side;
		m_vecPrevSide = side;
		EmitSegment(m_Seg, emitted);
	}
	m_Seg = segment;
	++m_nSegsDrawn;
	// The last point has no successor and reuses the last side. It is emitted only when the count
	// reaches the total given to Start, so the two must agree.
	if (m_nSegsDrawn == m_nTotalSegs)
		EmitSegment(m_Seg, m_vecPrevSide);
}

void CBeamSegDraw::End()
{
	// A borrowed builder is just let go; its owner must end it.
	if (m_pMeshBuilder)
		m_pMeshBuilder = nullptr;
	else
		m_Mesh.End(false, true);
}

void CBeamSegDraw::EmitSegment(const BeamSegment &segment, const Vector &side)
{
	CMeshBuilder &mesh = m_pMeshBuilder ? *m_pMeshBuilder : m_Mesh;
	const Vector tangentT = mesh.WritesTangentT()
								? SegNormal(SegCross(segment.m_vPos - m_vecEye, side))
								: Vector(0.0f, 0.0f, 0.0f);
	const Vector halfWidth = side * (segment.m_flWidth * 0.5f);
	// Packing is skipped while colour and alpha stay the same, as they do along an unshaded strip.
	if (!m_bColourPacked || segment.m_vColor != m_vecPackedColour || segment.m_flAlpha != m_flPackedAlpha)
	{
		m_bColourPacked = true;
		m_vecPackedColour = segment.m_vColor;
		m_flPackedAlpha = segment.m_flAlpha;
		m_nPackedColour =
			CMeshBuilder::PackColor(segment.m_vColor.x, segment.m_vColor.y, segment.m_vColor.z, segment.m_flAlpha);
	}
	const uint32_t nColour = m_nPackedColour;
	mesh.WriteVertex(segment.m_vPos + halfWidth, nColour, 0.0f, segment.m_flTexCoord, side, tangentT);
	mesh.WriteVertex(segment.m_vPos - halfWidth, nColour, 1.0f, segment.m_flTexCoord, side, tangentT);
	if (!m_pMeshBuilder || m_nSegsDrawn < 2)
		return;
	// The second point emitted has m_nSegsDrawn at 2, so k is the first vertex and the triangles
	// are 0, 1, 2 and 1, 3, 2 from there. The next point moves k on by 2.
	const int k = m_nMeshVertexCount + 2 * m_nSegsDrawn - 4;
	const int quad[6] = {k, k + 1, k + 2, k + 1, k + 3, k + 2};
	for (int index : quad)
		m_pMeshBuilder->Index(static_cast<uint16_t>(index));
}
