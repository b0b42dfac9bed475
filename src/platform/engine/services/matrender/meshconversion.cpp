/*
 * Unrolls the primitive kinds of a mesh into plain lists of lines or triangles. ConvertMesh first
 * settles the draw order from the indices, then asks MeshPrimitiveCorners which places in that
 * order make up each primitive, and copies one vertex per corner. WriteGeneratedIndices uses the
 * same corner rules to write index lists, and GeneratedIndexPrimitive tells which primitive such a
 * list must be drawn as. No state is kept between calls.
 */
#include "engine/services/matrender/meshconversion.h"

#include <algorithm>

namespace
{
// The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF0000 becomes
// red 1, green 0, blue 0 and alpha 128/255. The normal, the tangents and the texture coordinates
// past stage 0 are not carried over.
DrawVertex_t MeshDrawVertex(const MeshVertex_t &vertex)
{
	DrawVertex_t out;
	std::copy(vertex.m_flPosition, vertex.m_flPosition + 3, out.m_flPosition);
	out.m_flColour[0] = static_cast<float>((vertex.m_nColour >> 16) & 0xFF) / 255.0f;
	out.m_flColour[1] = static_cast<float>((vertex.m_nColour >> 8) & 0xFF) / 255.0f;
	out.m_flColour[2] = static_cast<float>(vertex.m_nColour & 0xFF) / 255.0f;
	out.m_flColour[3] = static_cast<float>((vertex.m_nColour >> 24) & 0xFF) / 255.0f;
	out.m_flTexCoord[0] = vertex.m_flTexCoord[0][0];
	out.m_flTexCoord[1] = vertex.m_flTexCoord[0][1];
	return out;
}

// The positions in the vertex list the mesh is drawn from, in order.
std::vector<int> MeshDrawOrder(const std::vector<MeshVertex_t> &vertices, const std::vector<uint16_t> &indices)
{
	std::vector<int> order;
	if (indices.empty())
	{
		order.resize(vertices.size());
		for (size_t i = 0; i < order.size(); ++i)
			order[i] = static_cast<int>(i);
		return order;
	}
	order.assign(indices.begin(), indices.end());
	return order;
}

// The corners of each primitive a kind makes of n vertices in draw order, as
// positions in that order.
std::vector<int> MeshPrimitiveCorners(MeshPrimitiveKind_t eKind, int n)
{
	// The loop bounds drop vertices that do not complete a primitive: 7 vertices drawn as
	// triangles give two triangles, and the seventh is left out.
	std::vector<int> corners;
	switch (eKind)
	{
	// The vertex is doubled so that a point fits into a list of lines.
	case MESH_PRIMITIVE_POINTS:
		for (int i = 0; i < n; ++i)
			corners.insert(corners.end(), {i, i});
		break;
	case MESH_PRIMITIVE_LINES:
		for (int i = 0; i + 1 < n; i += 2)
			corners.insert(corners.end(), {i, i + 1});
		break;
	case MESH_PRIMITIVE_TRIANGLES:
		for (int i = 0; i + 2 < n; i += 3)
			corners.insert(corners.end(), {i, i + 1, i + 2});
		break;
	// Four vertices give (0, 1, 2) and (2, 1, 3).
	case MESH_PRIMITIVE_TRIANGLE_STRIP:
		// Every other triangle turned back so all keep the first one's winding.
		for (int i = 0; i + 2 < n; ++i)
			if (i % 2 == 0)
				corners.insert(corners.end(), {i, i + 1, i + 2});
			else
				corners.insert(corners.end(), {i + 1, i, i + 2});
		break;
	case MESH_PRIMITIVE_LINE_STRIP:
		for (int i = 0; i + 1 < n; ++i)
			corners.insert(corners.end(), {i, i + 1});
		break;
	case MESH_PRIMITIVE_LINE_LOOP:
		for (int i = 0; i + 1 < n; ++i)
			corners.insert(corners.end(), {i, i + 1});
		// The closing segment. Three vertices give 0-1, 1-2, 2-0; two give 0-1 and back 1-0; a
		// single vertex gives nothing.
		if (n >= 2)
			corners.insert(corners.end(), {n - 1, 0});
		break;
	// A fan around the first vertex, which fits convex polygons: five vertices give (0, 1, 2), (0,
	// 2, 3) and (0, 3, 4).
	case MESH_PRIMITIVE_POLYGON:
		for (int i = 1; i + 1 < n; ++i)
			corners.insert(corners.end(), {0, i, i + 1});
		break;
	// Each quad is cut along the diagonal from its first to its third corner, both halves keeping
	// the quad's winding.
	case MESH_PRIMITIVE_QUADS:
		for (int i = 0; i + 3 < n; i += 4)
			corners.insert(corners.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
		break;
	default:
		break;
	}
	return corners;
}

// Has to agree with MeshPrimitiveCorners: the kinds named here give two corners per primitive
// there and the rest three, and ConvertMesh divides by that.
bool MeshKindDrawsLines(MeshPrimitiveKind_t eKind)
{
	return eKind == MESH_PRIMITIVE_POINTS || eKind == MESH_PRIMITIVE_LINES || eKind == MESH_PRIMITIVE_LINE_STRIP ||
		   eKind == MESH_PRIMITIVE_LINE_LOOP;
}
} // namespace

const char *MeshPrimitiveKindName(MeshPrimitiveKind_t eKind)
{
	// Indexed by the kind's value, so the order must follow the enum.
	static const char *const s_Names[MESH_PRIMITIVE_KIND_COUNT] = {
		"points", "lines", "triangles", "triangle_strip", "line_strip", "line_loop", "polygon", "quads"};
	return eKind >= 0 && eKind < MESH_PRIMITIVE_KIND_COUNT ? s_Names[eKind] : "unknown";
}

bool ConvertMesh(MeshPrimitiveKind_t eKind, const std::vector<MeshVertex_t> &vertices,
				 const std::vector<uint16_t> &indices, ConvertedMesh_t &out)
{
	const std::vector<int> order = MeshDrawOrder(vertices, indices);
	// Checked for the whole list before out is touched, so a failed call leaves out as it was. An
	// index fails even if its vertex would fall into an incomplete primitive.
	for (int position : order)
		if (position < 0 || static_cast<size_t>(position) >= vertices.size())
			return false;
	const std::vector<int> corners = MeshPrimitiveCorners(eKind, static_cast<int>(order.size()));
	out.m_ePrimitive = MeshKindDrawsLines(eKind) ? RENDER_PRIMITIVE_LINES : RENDER_PRIMITIVE_TRIANGLES;
	out.m_Vertices.clear();
	out.m_Vertices.reserve(corners.size());
	// Two lookups: the corner is a place in the draw order, and the order gives the vertex.
	for (int corner : corners)
		out.m_Vertices.push_back(MeshDrawVertex(vertices[order[corner]]));
	out.m_nPrimitiveCount = static_cast<int>(corners.size()) / (MeshKindDrawsLines(eKind) ? 2 : 3);
	return true;
}

int WriteGeneratedIndices(MeshPrimitiveKind_t eKind, int nFirstVertex, int nVertexCount, uint16_t *pIndices,
						  int nRoom)
{
	std::vector<int> corners;
	// Kinds drawn as themselves need one index per vertex. Points belong here too; their doubling
	// is left to ConvertMesh.
	if (GeneratedIndexPrimitive(eKind) == eKind)
	{
		// A negative count would turn into a huge size without the max.
		corners.resize(std::max(nVertexCount, 0));
		for (int i = 0; i < nVertexCount; ++i)
			corners[i] = i;
	}
	else
		corners = MeshPrimitiveCorners(eKind, nVertexCount);
	int written = 0;
	for (int corner : corners)
	{
		// Stops at the room given, even in the middle of a primitive, so the caller should compare
		// the returned count with what it needs.
		if (written >= nRoom)
			break;
		// The sum has to fit 16 bits. A line strip of 3 vertices from vertex 10 is written as 10,
		// 11, 11, 12.
		pIndices[written++] = static_cast<uint16_t>(nFirstVertex + corner);
	}
	return written;
}

// A generated list must be drawn as this kind, not the original one: a quad's 6 indices read as
// quads again would make one quad of the first four and lose two.
MeshPrimitiveKind_t GeneratedIndexPrimitive(MeshPrimitiveKind_t eKind)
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
