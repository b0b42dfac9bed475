// CMeshWriter: fills a dynamic mesh vertex by vertex for n primitives of a
// kind, with the counts each kind takes (points n, lines 2n, triangles 3n,
// triangle strip n + 2, line strip n + 1, line loop n, polygon n, quads 4n
// vertices), and generates the kind's index list at the end unless indices
// were written.
#pragma once

#include "interfaces/iqmatrendercontext.h"

class CMeshWriter
{
public:
	// Vertices and indices a kind takes for n primitives.
	static int VertexCount(MeshPrimitiveKind_t eKind, int nPrimitives);
	static int IndexCount(MeshPrimitiveKind_t eKind, int nPrimitives);

	void Begin(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nPrimitives);
	// Generates the indices when none were written, unlocks with the counts
	// written and, with bDraw, draws the mesh.
	void End(bool bDraw = true);

	// The current vertex's attributes; colours 0..1 are rounded to bytes.
	void Position3f(float x, float y, float z);
	void Normal3f(float x, float y, float z);
	void Colour4f(float r, float g, float b, float a = 1.0f);
	void Colour4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
	void TexCoord2f(int nStage, float s, float t);
	void AdvanceVertex();
	void Index(uint16_t nIndex);

	int VerticesWritten() const { return m_nHighestVertex; }

private:
	template <typename T> T *Attribute(T *pBase, int nStride) const;

	IQMesh *m_pMesh = nullptr;
	MeshPrimitiveKind_t m_eKind = MESH_PRIMITIVE_TRIANGLES;
	MeshLock_t m_Lock;
	int m_nCurrentVertex = 0;
	int m_nHighestVertex = 0;
	int m_nCurrentIndex = 0;
};
