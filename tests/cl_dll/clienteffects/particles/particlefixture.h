// The particle tests' stage: a manager with its pool, emitters that simulate
// from their first update, and a mesh that keeps the vertices written to it.
#pragma once

#include "cl_dll/clienteffects/particles/effectmateriallist.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "engine/services/materialsystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace particletest
{
// Keeps every vertex of every batch drawn.
class CRecordingMesh final : public IQMesh
{
public:
	struct Vertex_t
	{
		float m_flPosition[3];
		uint32_t m_nColour;
		float m_flTexCoord[2];
	};

	void SetPrimitive(MeshPrimitiveKind_t) override {}
	void Lock(int nVertexCount, int, MeshLock_t &lock) override
	{
		m_Locked.assign(static_cast<size_t>(nVertexCount), Vertex_t{});
		lock = MeshLock_t{};
		lock.m_pPosition = m_Locked.empty() ? nullptr : m_Locked[0].m_flPosition;
		lock.m_pColour = m_Locked.empty() ? nullptr : &m_Locked[0].m_nColour;
		lock.m_pTexCoord[0] = m_Locked.empty() ? nullptr : m_Locked[0].m_flTexCoord;
		lock.m_nPositionStride = lock.m_nColourStride = lock.m_nTexCoordStride[0] = sizeof(Vertex_t);
		lock.m_nVertexCount = nVertexCount;
	}
	void Unlock(int nVertexCount, int) override { m_Locked.resize(static_cast<size_t>(nVertexCount)); }
	int GenerateIndices(MeshPrimitiveKind_t, int, int nVertexCount) override { return nVertexCount / 4 * 6; }
	void Draw() override
	{
		m_Drawn.insert(m_Drawn.end(), m_Locked.begin(), m_Locked.end());
		++m_nBatches;
	}

	std::vector<Vertex_t> m_Locked;
	std::vector<Vertex_t> m_Drawn;
	int m_nBatches = 0;
};

// Draws the one particle, alone in a list, through the effect's drawing into
// the mesh.
inline void DrawOneParticle(IParticleEffect &effect, Particle &particle, CRecordingMesh &mesh)
{
	EffectMaterialList list;
	list.LinkFront(&particle);
	CParticleQuadWriter quads;
	quads.Begin(&mesh, 800, 1200);
	ParticleDrawContext context;
	context.m_pQuads = &quads;
	ParticleRenderIterator iterator(list, context, &mesh, false);
	effect.RenderParticles(iterator);
	quads.EndAndDraw();
	EffectMaterialList::Unlink(&particle);
}

// Every particle the binding holds, list by list, drawn through the effect's
// drawing; the vertices written.
inline std::vector<CRecordingMesh::Vertex_t> DrawnThroughBinding(IParticleEffect &effect,
																  CParticleEffectBinding &binding)
{
	CRecordingMesh mesh;
	const CUtlLinkedList<EffectMaterialList *> &lists = binding.GetMaterialLists();
	for (auto i = lists.Head(); i != lists.InvalidIndex(); i = lists.Next(i))
	{
		CParticleQuadWriter quads;
		quads.Begin(&mesh, 4096, 6144);
		ParticleDrawContext context;
		context.m_pQuads = &quads;
		ParticleRenderIterator iterator(*lists.Element(i), context, &mesh, false);
		effect.RenderParticles(iterator);
		quads.EndAndDraw();
	}
	return mesh.m_Drawn;
}

class ParticleTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(g_ParticleMgr.Init(2048, &MaterialSystem())); }
	void TearDown() override { g_ParticleMgr.Term(); }

	// An emitter held by the test that simulates from the first update on.
	ParticleEffectPtr MakeEmitter(const char *pszName = "test emitter")
	{
		ParticleEffectPtr pEmitter = CSimpleEmitter::Create(pszName);
		pEmitter->GetBinding().SetSkipNextSimulation(false);
		return pEmitter;
	}
	static CSimpleEmitter &Simple(const ParticleEffectPtr &pEmitter)
	{
		return *static_cast<CSimpleEmitter *>(pEmitter.Get());
	}
	static SimpleParticle *FirstParticle(const ParticleEffectPtr &pEmitter)
	{
		Particle *pParticle = nullptr;
		return pEmitter->GetBinding().GetParticleList(1, &pParticle) == 1 ? static_cast<SimpleParticle *>(pParticle)
																			: nullptr;
	}
};
} // namespace particletest
