/*
 * Fills a dynamic mesh vertex by vertex and has it drawn. Begin works out the vertex and index
 * counts from a primitive count and leaves the indices to be generated, while BeginIndexed takes
 * both counts from the caller, who writes the indices. Both go through Lock, which resets the
 * cursors, and End must follow to unlock the mesh and, if asked, draw it.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
// What the mesh itself draws for a kind: lines for the strips and loops,
// triangles for polygons and quads.
MeshPrimitiveKind_t MeshPrimitiveOf(MeshPrimitiveKind_t eKind)
{
	switch (eKind)
	{
	case MESH_PRIMITIVE_LINE_STRIP:
	case MESH_PRIMITIVE_LINE_LOOP:
		return MESH_PRIMITIVE_LINES;
	case MESH_PRIMITIVE_POLYGON:
	case MESH_PRIMITIVE_QUADS:
		return MESH_PRIMITIVE_TRIANGLES;
	default:
		return eKind;
	}
}

int VerticesForPrimitives(MeshPrimitiveKind_t eKind, int n)
{
	switch (eKind)
	{
	case MESH_PRIMITIVE_LINES:
		return 2 * n;
	case MESH_PRIMITIVE_TRIANGLES:
		return 3 * n;
	case MESH_PRIMITIVE_TRIANGLE_STRIP:
		// After the first triangle's three vertices each further one adds a single vertex.
		return n + 2;
	case MESH_PRIMITIVE_LINE_STRIP:
		return n + 1;
	case MESH_PRIMITIVE_QUADS:
		return 4 * n;
	default:
		// For polygons and line loops the count passed in is already the number of vertices.
		return n;
	}
}

int IndicesForPrimitives(MeshPrimitiveKind_t eKind, int n)
{
	switch (eKind)
	{
	case MESH_PRIMITIVE_LINES:
		return 2 * n;
	case MESH_PRIMITIVE_TRIANGLES:
		return 3 * n;
	case MESH_PRIMITIVE_TRIANGLE_STRIP:
		return n + 2;
	case MESH_PRIMITIVE_LINE_STRIP:
	case MESH_PRIMITIVE_LINE_LOOP:
		return 2 * n;
	case MESH_PRIMITIVE_POLYGON:
		// A polygon of n vertices splits into n - 2 triangles: 5 vertices take 9 indices. Below 3
		// vertices the count is held at 0.
		return std::max(3 * n - 6, 0);
	case MESH_PRIMITIVE_QUADS:
		return 6 * n;
	default:
		return n;
	}
}

// The index count the generated list of a kind takes over v vertices.
int IndicesForVertices(MeshPrimitiveKind_t eKind, int v)
{
	switch (eKind)
	{
	case MESH_PRIMITIVE_LINE_STRIP:
		return std::max(2 * (v - 1), 0);
	case MESH_PRIMITIVE_LINE_LOOP:
		return 2 * v;
	case MESH_PRIMITIVE_POLYGON:
		return std::max(3 * v - 6, 0);
	case MESH_PRIMITIVE_QUADS:
		// Each quad of 4 vertices becomes two triangles, so 8 vertices take 12 indices.
		return 6 * v / 4;
	default:
		return v;
	}
}

} // namespace

void CMeshBuilder::Begin(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nPrimitiveCount)
{
	m_bGenerateIndices = true;
	Lock(pMesh, eKind, VerticesForPrimitives(eKind, nPrimitiveCount), IndicesForPrimitives(eKind, nPrimitiveCount));
}

void CMeshBuilder::BeginIndexed(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nVertexCount, int nIndexCount)
{
	m_bGenerateIndices = false;
	Lock(pMesh, eKind, nVertexCount, nIndexCount);
}

void CMeshBuilder::Lock(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nVertexCount, int nIndexCount)
{
	m_pMesh = pMesh;
	m_eKind = eKind;
	m_nVertexCount = nVertexCount;
	m_nIndexCount = nIndexCount;
	m_nCurrentVertex = m_nCurrentIndex = 0;
	// Clearing the lock first leaves every attribute pointer null when there is no mesh.
	m_Lock = MeshLock_t{};
	if (m_pMesh)
	{
		m_pMesh->SetPrimitive(MeshPrimitiveOf(eKind));
		m_pMesh->Lock(nVertexCount, nIndexCount, m_Lock);
	}
	m_bSecondaryAttributes = m_Lock.m_pTexCoord[1] || m_Lock.m_pTangentS || m_Lock.m_pTangentT;
	PointAtCurrentVertex();
}

void CMeshBuilder::PointAtCurrentVertex()
{
	m_pPosition = AttributeAt(m_Lock.m_pPosition, m_Lock.m_nPositionStride, m_nPositionStep);
	m_pColour = AttributeAt(m_Lock.m_pColour, m_Lock.m_nColourStride, m_nColourStep);
	for (int stage = 0; stage < MeshLock_t::TEXCOORD_STAGES; ++stage)
		m_pTexCoord[stage] =
			AttributeAt(m_Lock.m_pTexCoord[stage], m_Lock.m_nTexCoordStride[stage], m_nTexCoordStep[stage]);
	m_pTangentS = AttributeAt(m_Lock.m_pTangentS, m_Lock.m_nTangentSStride, m_nTangentSStep);
	m_pTangentT = AttributeAt(m_Lock.m_pTangentT, m_Lock.m_nTangentTStride, m_nTangentTStep);
}

void CMeshBuilder::End(bool bSpew, bool bDraw)
{
	if (!m_pMesh)
		return;
	int nIndices = m_nCurrentIndex;
	if (m_bGenerateIndices)
	{
		// The count follows the vertices really written, which may be fewer than were locked, and
		// is held to the index room the lock gave.
		nIndices = std::min(IndicesForVertices(m_eKind, m_nCurrentVertex), m_Lock.m_nIndexCount);
		if (nIndices > 0)
			m_pMesh->GenerateIndices(m_eKind, 0, m_nCurrentVertex);
	}
	if (bSpew)
		Msg("CMeshBuilder: primitive %d, %d of %d vertices, %d of %d indices\n", static_cast<int>(m_eKind),
			m_nCurrentVertex, m_nVertexCount, nIndices, m_nIndexCount);
	// The mesh learns the used counts on unlocking, which has to come before the draw.
	m_pMesh->Unlock(m_nCurrentVertex, nIndices);
	if (bDraw)
		m_pMesh->Draw();
	// Dropping the mesh makes a second End return at once.
	m_pMesh = nullptr;
	m_Lock = MeshLock_t{};
	m_nVertexCount = m_nIndexCount = m_nCurrentVertex = m_nCurrentIndex = 0;
	PointAtCurrentVertex();
}

uint32_t CMeshBuilder::PackColor(float r, float g, float b, float a)
{
	// Written so that a NaN gives 0.
	const auto byte = [](float flValue) {
		// The added half rounds to the nearest byte once the cast truncates: 0.5 becomes 128.
		const float flByte = flValue * 255.0f + 0.5f;
		return static_cast<uint32_t>(flByte > 0.0f ? (flByte < 255.0f ? flByte : 255.0f) : 0.0f);
	};
	// Alpha sits in the top byte, then red, green and blue: (1, 0.5, 0, 1) packs to 0xFFFF8000.
	return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}
