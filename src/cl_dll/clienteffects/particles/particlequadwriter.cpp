/*
 * Fills one locked mesh with particle vertices and draws it. Begin takes the lock, Vertex appends
 * four times per quad, and EndAndDraw releases the lock and forgets the mesh, so later writes do
 * nothing until the next Begin.
 */
#include "cl_dll/clienteffects/particles/particlequadwriter.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32_t PackComponent(float flValue)
{
	// 1.0 gives 254.9, rounded to 255, and 0.5 gives 127; values outside 0..1 are clamped so that
	// they cannot spill into a neighbouring byte.
	return static_cast<uint32_t>(std::clamp(std::lround(flValue * 254.9f), 0L, 255L));
}
} // namespace

void CParticleQuadWriter::Begin(IQMesh *pMesh, int nMaxVertices, int nMaxIndices)
{
	m_pMesh = pMesh;
	m_nVertices = 0;
	m_Lock = MeshLock_t();
	if (!m_pMesh)
		return;
	m_pMesh->SetPrimitive(MESH_PRIMITIVE_TRIANGLES);
	m_pMesh->Lock(nMaxVertices, nMaxIndices, m_Lock);
}

void CParticleQuadWriter::Vertex(float x, float y, float z, uint32_t colour, float u, float v)
{
	if (!m_pMesh || m_nVertices >= m_Lock.m_nVertexCount)
		return;
	// Strides count bytes, hence the step through char pointers.
	float *pPosition = reinterpret_cast<float *>(reinterpret_cast<char *>(m_Lock.m_pPosition) +
												 m_nVertices * m_Lock.m_nPositionStride);
	pPosition[0] = x;
	pPosition[1] = y;
	pPosition[2] = z;
	if (m_Lock.m_pColour)
		*reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(m_Lock.m_pColour) +
									  m_nVertices * m_Lock.m_nColourStride) = colour;
	if (m_Lock.m_pTexCoord[0])
	{
		float *pTexCoord = reinterpret_cast<float *>(reinterpret_cast<char *>(m_Lock.m_pTexCoord[0]) +
													 m_nVertices * m_Lock.m_nTexCoordStride[0]);
		pTexCoord[0] = u;
		pTexCoord[1] = v;
	}
	++m_nVertices;
}

void CParticleQuadWriter::EndAndDraw()
{
	if (!m_pMesh)
		return;
	// An unfinished quad is dropped: 10 vertices draw as 8. The mesh is unlocked even when nothing
	// remains.
	const int nQuadVertices = m_nVertices - m_nVertices % 4;
	const int nIndices = m_pMesh->GenerateIndices(MESH_PRIMITIVE_QUADS, 0, nQuadVertices);
	m_pMesh->Unlock(nQuadVertices, nIndices);
	if (nQuadVertices > 0)
		m_pMesh->Draw();
	m_pMesh = nullptr;
}

uint32_t CParticleQuadWriter::PackColour(float r, float g, float b, float a)
{
	return PackComponent(a) << 24 | PackComponent(r) << 16 | PackComponent(g) << 8 | PackComponent(b);
}
