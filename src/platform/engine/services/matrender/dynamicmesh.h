// CDynamicMesh: the render context's shared dynamic mesh. A lock gives room
// for vertices and indices, the caller writes them through the lock and
// unlocks with the counts written; drawing hands what was unlocked to the
// context, which records it.
#pragma once

#include "engine/services/matrender/meshconversion.h"
#include "interfaces/iqmatrendercontext.h"

#include <functional>
#include <vector>

class CDynamicMesh final : public IQMesh
{
public:
	using DrawFunc = std::function<void(const CDynamicMesh &mesh)>;

	explicit CDynamicMesh(DrawFunc drawFunc) : m_DrawFunc(std::move(drawFunc)) {}

	void SetPrimitive(MeshPrimitiveKind_t eKind) override;
	void Lock(int nVertexCount, int nIndexCount, MeshLock_t &lock) override;
	void Unlock(int nVertexCount, int nIndexCount) override;
	int GenerateIndices(MeshPrimitiveKind_t eKind, int nFirstVertex, int nVertexCount) override;
	void Draw() override;

	// What the unlocked vertices make.
	MeshPrimitiveKind_t Primitive() const { return m_ePrimitive; }
	// The kind the caller drew: the kind of a generated index list, else the
	// primitive.
	MeshPrimitiveKind_t DrawnKind() const { return m_bGenerated ? m_eGeneratedKind : m_ePrimitive; }
	const std::vector<MeshVertex_t> &Vertices() const { return m_Vertices; }
	const std::vector<uint16_t> &Indices() const { return m_Indices; }

private:
	DrawFunc m_DrawFunc;
	MeshPrimitiveKind_t m_ePrimitive = MESH_PRIMITIVE_TRIANGLES;
	MeshPrimitiveKind_t m_eGeneratedKind = MESH_PRIMITIVE_TRIANGLES;
	bool m_bGenerated = false;
	bool m_bLocked = false;
	std::vector<MeshVertex_t> m_Vertices;
	std::vector<uint16_t> m_Indices;
};
