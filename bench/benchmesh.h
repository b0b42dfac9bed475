// A dynamic mesh for the drawing benchmarks: its locked room is one fixed
// buffer of position, packed colour and one texture coordinate, and each draw
// counts the vertices unlocked.
#pragma once

#include "interfaces/iqmatrendercontext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

class CBenchMesh final : public IQMesh
{
public:
	struct Vertex_t
	{
		float m_flPosition[3];
		uint32_t m_nColour;
		float m_flTexCoord[2];
	};
	static constexpr int ROOM = 4096;

	void SetPrimitive(MeshPrimitiveKind_t) override {}
	void Lock(int nVertexCount, int nIndexCount, MeshLock_t &lock) override
	{
		lock = MeshLock_t{};
		lock.m_pPosition = m_Vertices[0].m_flPosition;
		lock.m_pColour = &m_Vertices[0].m_nColour;
		lock.m_pTexCoord[0] = m_Vertices[0].m_flTexCoord;
		lock.m_nPositionStride = lock.m_nColourStride = lock.m_nTexCoordStride[0] = sizeof(Vertex_t);
		lock.m_nVertexCount = std::min(nVertexCount, ROOM);
		lock.m_nIndexCount = nIndexCount;
	}
	void Unlock(int nVertexCount, int) override { m_nUnlocked = nVertexCount; }
	// Quads take six indices each; every other kind one a vertex.
	int GenerateIndices(MeshPrimitiveKind_t eKind, int, int nVertexCount) override
	{
		return eKind == MESH_PRIMITIVE_QUADS ? nVertexCount / 4 * 6 : nVertexCount;
	}
	void Draw() override
	{
		m_nDrawnVertices += m_nUnlocked;
		benchmark::DoNotOptimize(m_Vertices[0]);
	}

	Vertex_t m_Vertices[ROOM];
	int m_nUnlocked = 0;
	long m_nDrawnVertices = 0;
};
