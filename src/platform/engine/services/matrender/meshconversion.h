// How a dynamic mesh's vertices become what GL draws: a list of triangles or
// of lines, each vertex with its position, colour and first texture
// coordinate. Strips, fans (polygons), quads, line strips and loops are
// unrolled; a point becomes a line of no length.
#pragma once

#include "engine/render/drawlist.h"
#include "interfaces/iqmatrendercontext.h"

#include <cstdint>
#include <vector>

// One vertex as a dynamic mesh stores it.
struct MeshVertex_t
{
	float m_flPosition[3] = {0.0f, 0.0f, 0.0f};
	float m_flNormal[3] = {0.0f, 0.0f, 0.0f};
	uint32_t m_nColour = 0xFFFFFFFFu;
	float m_flTexCoord[MeshLock_t::TEXCOORD_STAGES][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
	float m_flTangentS[3] = {0.0f, 0.0f, 0.0f};
	float m_flTangentT[3] = {0.0f, 0.0f, 0.0f};
};

struct ConvertedMesh_t
{
	RenderPrimitive_t m_ePrimitive = RENDER_PRIMITIVE_TRIANGLES;
	std::vector<DrawVertex_t> m_Vertices;
	// Triangles or lines made.
	int m_nPrimitiveCount = 0;
};

// The word a kind is recorded by ("quads", "triangle_strip" ...).
const char *MeshPrimitiveKindName(MeshPrimitiveKind_t eKind);

// The vertices taken in the order of the indices (all of them in order when
// there are none); false when an index lies past the vertices.
bool ConvertMesh(MeshPrimitiveKind_t eKind, const std::vector<MeshVertex_t> &vertices,
				 const std::vector<uint16_t> &indices, ConvertedMesh_t &out);

// The index list of a kind over nVertexCount vertices from nFirstVertex, as
// GenerateIndices of a mesh writes it into pIndices (at most nRoom of them);
// the count written.
int WriteGeneratedIndices(MeshPrimitiveKind_t eKind, int nFirstVertex, int nVertexCount, uint16_t *pIndices,
						  int nRoom);
// The primitive a generated index list is drawn as (lines or triangles for
// the unrolled kinds, the kind itself otherwise).
MeshPrimitiveKind_t GeneratedIndexPrimitive(MeshPrimitiveKind_t eKind);
