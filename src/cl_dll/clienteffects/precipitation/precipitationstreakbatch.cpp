/*
 * Streams quads into a mesh through a series of locks. Begin opens the first lock, AddQuad writes
 * into it and moves to a new one when it is full, and End draws the last; each Begin needs its
 * End, since a lock stays open between them. Three write pointers, one per vertex attribute,
 * advance together with each vertex.
 */
#include "cl_dll/clienteffects/precipitation/precipitationstreakbatch.h"

#include <algorithm>

namespace
{
constexpr int STREAK_QUAD_VERTICES = 4;
constexpr int STREAK_QUAD_INDICES = 6;
constexpr float STREAK_TEXTURE_V = 1.0f;
} // namespace

void CPrecipitationStreakBatch::Begin(IQMesh *pMesh, int nQuads)
{
	m_pMesh = pMesh;
	// With no mesh there are no quads left to place, so Lock gets no room and the mesh pointer is
	// never followed.
	m_nLeft = pMesh ? std::max(nQuads, 0) : 0;
	m_nDrawn = 0;
	Lock();
}

void CPrecipitationStreakBatch::Lock()
{
	m_nInLock = 0;
	m_nLockRoom = 0;
	m_Lock = MeshLock_t{};
	const int nQuads = std::min(m_nLeft, MAX_QUADS_PER_LOCK);
	if (nQuads == 0)
		return;
	m_pMesh->SetPrimitive(MESH_PRIMITIVE_TRIANGLES);
	m_pMesh->Lock(nQuads * STREAK_QUAD_VERTICES, nQuads * STREAK_QUAD_INDICES, m_Lock);
	// The room is counted from what the lock really gave. If 10 quads are wanted and each lock has
	// room for 4, the locks ask for 10, 6 and 2.
	m_nLockRoom = std::min(m_Lock.m_nVertexCount / STREAK_QUAD_VERTICES, m_Lock.m_nIndexCount / STREAK_QUAD_INDICES);
	m_Position = PointAt(m_Lock.m_pPosition, m_Lock.m_nPositionStride);
	m_Colour = PointAt(m_Lock.m_pColour, m_Lock.m_nColourStride);
	m_TexCoord = PointAt(m_Lock.m_pTexCoord[0], m_Lock.m_nTexCoordStride[0]);
}

CPrecipitationStreakBatch::Attribute_t CPrecipitationStreakBatch::PointAt(void *pBase, int nStride)
{
	// A step of 0 sends each vertex's value to the same scratch place, so WriteVertex needs no
	// test; three floats hold the largest attribute, the position.
	if (!pBase)
		return {reinterpret_cast<unsigned char *>(m_flScratch), 0};
	return {static_cast<unsigned char *>(pBase), nStride};
}

void CPrecipitationStreakBatch::WriteVertex(const Vector &position, uint32_t nArgb, float u)
{
	float *pPosition = reinterpret_cast<float *>(m_Position.m_pAt);
	pPosition[0] = position.x;
	pPosition[1] = position.y;
	pPosition[2] = position.z;
	*reinterpret_cast<uint32_t *>(m_Colour.m_pAt) = nArgb;
	float *pTexCoord = reinterpret_cast<float *>(m_TexCoord.m_pAt);
	pTexCoord[0] = u;
	pTexCoord[1] = STREAK_TEXTURE_V;
	m_Position.m_pAt += m_Position.m_nStep;
	m_Colour.m_pAt += m_Colour.m_nStep;
	m_TexCoord.m_pAt += m_TexCoord.m_nStep;
}

void CPrecipitationStreakBatch::AddQuad(const Vector (&corners)[4], uint32_t nArgb)
{
	if (m_nInLock == m_nLockRoom)
	{
		DrawLocked();
		Lock();
		// Still no room after a fresh lock means that the quads given to Begin are used up or the
		// mesh gave none, so the quad is dropped.
		if (m_nLockRoom == 0)
			return;
	}
	WriteVertex(corners[0], nArgb, 0.0f);
	WriteVertex(corners[1], nArgb, 1.0f);
	// The segment quad lists its end corners left then right, so 3 goes before 2 to walk around
	// the outline; in the order 2, 3 the quad would cross itself.
	WriteVertex(corners[3], nArgb, 1.0f);
	WriteVertex(corners[2], nArgb, 0.0f);
	++m_nInLock;
	--m_nLeft;
}

void CPrecipitationStreakBatch::DrawLocked()
{
	if (m_nLockRoom == 0)
		return;
	const int nVertices = m_nInLock * STREAK_QUAD_VERTICES;
	// Four vertices in quad order become six triangle indices, matching the triangle primitive set
	// in Lock.
	const int nIndices = nVertices > 0 ? m_pMesh->GenerateIndices(MESH_PRIMITIVE_QUADS, 0, nVertices) : 0;
	m_pMesh->Unlock(nVertices, nIndices);
	if (m_nInLock == 0)
		return;
	m_pMesh->Draw();
	m_nDrawn += m_nInLock;
}

void CPrecipitationStreakBatch::End()
{
	DrawLocked();
	m_pMesh = nullptr;
	m_Lock = MeshLock_t{};
	m_Position = m_Colour = m_TexCoord = Attribute_t{};
	m_nLeft = m_nLockRoom = m_nInLock = 0;
}
