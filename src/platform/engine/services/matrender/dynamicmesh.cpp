/*
 * Holds one mesh's vertices and indices in its own arrays and passes itself to a draw callback.
 * Lock sizes the arrays and gives out pointers into them, the caller writes or calls
 * GenerateIndices, and Unlock trims to the counts really used before Draw.
 */
#include "engine/services/matrender/dynamicmesh.h"

#include "ostrum0/dbg.h"

#include <algorithm>

void CDynamicMesh::SetPrimitive(MeshPrimitiveKind_t eKind)
{
	if (eKind < 0 || eKind >= MESH_PRIMITIVE_KIND_COUNT)
	{
		Warning("Dynamic mesh: primitive kind %d is unknown; triangles are drawn\n", static_cast<int>(eKind));
		eKind = MESH_PRIMITIVE_TRIANGLES;
	}
	m_ePrimitive = eKind;
}

void CDynamicMesh::Lock(int nVertexCount, int nIndexCount, MeshLock_t &lock)
{
	// Counts are clamped and elements reset, so callers must go by the counts returned in the
	// lock, not those they asked for.
	m_Vertices.assign(std::clamp(nVertexCount, 0, MAX_VERTICES), MeshVertex_t{});
	m_Indices.assign(std::clamp(nIndexCount, 0, MAX_INDICES), 0);
	m_bGenerated = false;
	m_bLocked = true;

	MeshVertex_t *pFirst = m_Vertices.data();
	const int stride = static_cast<int>(sizeof(MeshVertex_t));
	lock = MeshLock_t{};
	// Each pointer addresses a field of the first vertex; adding the stride, a whole vertex in
	// bytes, reaches the same field of the next.
	lock.m_pPosition = pFirst ? pFirst->m_flPosition : nullptr;
	lock.m_pNormal = pFirst ? pFirst->m_flNormal : nullptr;
	lock.m_pColour = pFirst ? &pFirst->m_nColour : nullptr;
	for (int stage = 0; stage < MeshLock_t::TEXCOORD_STAGES; ++stage)
	{
		lock.m_pTexCoord[stage] = pFirst ? pFirst->m_flTexCoord[stage] : nullptr;
		lock.m_nTexCoordStride[stage] = stride;
	}
	lock.m_pTangentS = pFirst ? pFirst->m_flTangentS : nullptr;
	lock.m_pTangentT = pFirst ? pFirst->m_flTangentT : nullptr;
	lock.m_nPositionStride = lock.m_nNormalStride = lock.m_nColourStride = stride;
	lock.m_nTangentSStride = lock.m_nTangentTStride = stride;
	lock.m_pIndices = m_Indices.empty() ? nullptr : m_Indices.data();
	lock.m_nVertexCount = static_cast<int>(m_Vertices.size());
	lock.m_nIndexCount = static_cast<int>(m_Indices.size());
}

void CDynamicMesh::Unlock(int nVertexCount, int nIndexCount)
{
	// Can only shrink: of 100 locked vertices, 60 keeps 60 and 150 keeps 100.
	m_Vertices.resize(std::clamp(nVertexCount, 0, static_cast<int>(m_Vertices.size())));
	m_Indices.resize(std::clamp(nIndexCount, 0, static_cast<int>(m_Indices.size())));
	m_bLocked = false;
}

int CDynamicMesh::GenerateIndices(MeshPrimitiveKind_t eKind, int nFirstVertex, int nVertexCount)
{
	if (!m_bLocked || eKind < 0 || eKind >= MESH_PRIMITIVE_KIND_COUNT)
		return 0;
	m_eGeneratedKind = eKind;
	m_bGenerated = true;
	// Replaces the primitive set before, as the generated indices decide what is drawn.
	m_ePrimitive = GeneratedIndexPrimitive(eKind);
	return WriteGeneratedIndices(eKind, nFirstVertex, nVertexCount, m_Indices.data(),
								 static_cast<int>(m_Indices.size()));
}

void CDynamicMesh::Draw()
{
	if (m_bLocked)
	{
		Warning("Dynamic mesh: drawn while locked; nothing drawn\n");
		return;
	}
	// An empty mesh is skipped without a warning.
	if (!m_Vertices.empty())
		m_DrawFunc(*this);
}
