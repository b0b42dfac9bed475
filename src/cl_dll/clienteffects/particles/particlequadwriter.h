// CParticleQuadWriter: writes particle quads (position, packed colour, one
// texture coordinate per vertex) into the material system's dynamic mesh,
// one locked batch at a time.
#pragma once

#include <cstdint>

#include "interfaces/iqmatrendercontext.h"

class CParticleQuadWriter
{
public:
	// Locks the mesh for the vertices and indices, as quads.
	void Begin(IQMesh *pMesh, int nMaxVertices, int nMaxIndices);
	// Writes one vertex; nothing once the locked room is full.
	void Vertex(float x, float y, float z, uint32_t colour, float u, float v);
	// Unlocks what was written and draws it.
	void EndAndDraw();

	// Alpha in the top byte, then red, green, blue; each 0..1 component
	// multiplied by 254.9 and rounded.
	static uint32_t PackColour(float r, float g, float b, float a);

private:
	IQMesh *m_pMesh = nullptr;
	MeshLock_t m_Lock;
	int m_nVertices = 0;
};
