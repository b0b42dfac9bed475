/*
 * Fills a locked mesh through a cursor. Begin sizes and locks the mesh, the attribute methods
 * write to the current vertex, AdvanceVertex moves on, and End generates missing indices, unlocks
 * and may draw. Writes beyond the locked room are dropped without a report, and after End a new
 * Begin is needed.
 */
#include "engine/services/matrender/meshwriter.h"

#include "engine/services/matrender/meshconversion.h"

#include <algorithm>
#include <cmath>

namespace
{
uint8_t MeshColourByte(float flValue)
{
	// Rounded first and clamped after, so 0.5 gives 128 and 2.0 gives 255 instead of wrapping. The
	// L suffixes match the long that lround returns, as clamp needs one type.
	return static_cast<uint8_t>(std::clamp(std::lround(flValue * 255.0f), 0L, 255L));
}
} // namespace

int CMeshWriter::VertexCount(MeshPrimitiveKind_t eKind, int nPrimitives)
{
	const int n = std::max(nPrimitives, 0);
	switch (eKind)
	{
	case MESH_PRIMITIVE_LINES:
		return 2 * n;
	case MESH_PRIMITIVE_TRIANGLES:
		return 3 * n;
	case MESH_PRIMITIVE_TRIANGLE_STRIP:
		return n + 2;
	case MESH_PRIMITIVE_LINE_STRIP:
		return n + 1;
	case MESH_PRIMITIVE_QUADS:
		return 4 * n;
	// Points, line loops and polygons: here nPrimitives is the number of vertices.
	default:
		return n;
	}
}

int CMeshWriter::IndexCount(MeshPrimitiveKind_t eKind, int nPrimitives)
{
	const int n = std::max(nPrimitives, 0);
	switch (eKind)
	{
	case MESH_PRIMITIVE_LINE_STRIP:
	case MESH_PRIMITIVE_LINE_LOOP:
		return 2 * n;
	case MESH_PRIMITIVE_POLYGON:
		// A polygon of n vertices is a fan of n - 2 triangles: 5 vertices take 9 indices. Below 3
		// vertices the max keeps the count from going negative.
		return std::max(3 * n - 6, 0);
	case MESH_PRIMITIVE_QUADS:
		return 6 * n;
	default:
		return VertexCount(eKind, n);
	}
}

void CMeshWriter::Begin(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nPrimitives)
{
	m_pMesh = pMesh;
	m_eKind = eKind;
	m_nCurrentVertex = m_nHighestVertex = m_nCurrentIndex = 0;
	// Reset ahead of the null test, so the pointers of an earlier mesh are not kept when there is
	// no new one.
	m_Lock = MeshLock_t{};
	if (!m_pMesh)
		return;
	// The mesh is set to the primitive of the index list, quads to triangles for instance, so
	// indices written by hand must follow that primitive as well.
	m_pMesh->SetPrimitive(GeneratedIndexPrimitive(eKind));
	m_pMesh->Lock(VertexCount(eKind, nPrimitives), IndexCount(eKind, nPrimitives), m_Lock);
}

void CMeshWriter::End(bool bDraw)
{
	if (!m_pMesh)
		return;
	// A single call of Index that stores a value turns the generation off, so indices are written
	// either completely by hand or not at all. Generation comes before Unlock, while the mesh is
	// still locked.
	int indices = m_nCurrentIndex;
	if (indices == 0)
		indices = m_pMesh->GenerateIndices(m_eKind, 0, m_nHighestVertex);
	// Counts the vertices passed by AdvanceVertex; one whose attributes were set without a
	// following advance is left out.
	m_pMesh->Unlock(m_nHighestVertex, indices);
	if (bDraw)
		m_pMesh->Draw();
	m_pMesh = nullptr;
}

// Null when the lock gives no such attribute or the cursor stands past the last vertex, which
// makes the calling setter do nothing. The stride is in bytes, hence the step through unsigned
// char.
template <typename T> T *CMeshWriter::Attribute(T *pBase, int nStride) const
{
	if (!pBase || m_nCurrentVertex >= m_Lock.m_nVertexCount)
		return nullptr;
	auto *pBytes = reinterpret_cast<unsigned char *>(pBase) + static_cast<size_t>(nStride) * m_nCurrentVertex;
	return reinterpret_cast<T *>(pBytes);
}

void CMeshWriter::Position3f(float x, float y, float z)
{
	if (float *p = Attribute(m_Lock.m_pPosition, m_Lock.m_nPositionStride))
	{
		p[0] = x;
		p[1] = y;
		p[2] = z;
	}
}

void CMeshWriter::Normal3f(float x, float y, float z)
{
	if (float *p = Attribute(m_Lock.m_pNormal, m_Lock.m_nNormalStride))
	{
		p[0] = x;
		p[1] = y;
		p[2] = z;
	}
}

void CMeshWriter::Colour4f(float r, float g, float b, float a)
{
	Colour4ub(MeshColourByte(r), MeshColourByte(g), MeshColourByte(b), MeshColourByte(a));
}

void CMeshWriter::Colour4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
	// The same byte order as MeshDrawVertex unpacks: (255, 0, 0, 128) is stored as 0x80FF0000.
	if (uint32_t *p = Attribute(m_Lock.m_pColour, m_Lock.m_nColourStride))
		*p = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

void CMeshWriter::TexCoord2f(int nStage, float s, float t)
{
	if (nStage < 0 || nStage >= MeshLock_t::TEXCOORD_STAGES)
		return;
	if (float *p = Attribute(m_Lock.m_pTexCoord[nStage], m_Lock.m_nTexCoordStride[nStage]))
	{
		p[0] = s;
		p[1] = t;
	}
}

void CMeshWriter::AdvanceVertex()
{
	// The cursor may stop one past the last vertex, where Attribute refuses to write.
	if (m_nCurrentVertex < m_Lock.m_nVertexCount)
		++m_nCurrentVertex;
	m_nHighestVertex = std::max(m_nHighestVertex, m_nCurrentVertex);
}

void CMeshWriter::Index(uint16_t nIndex)
{
	if (m_Lock.m_pIndices && m_nCurrentIndex < m_Lock.m_nIndexCount)
		m_Lock.m_pIndices[m_nCurrentIndex++] = nIndex;
}
