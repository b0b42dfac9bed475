// What the glow code draws through, without an engine: CGlowRenderContext is
// a render context whose occlusion queries answer what the test sets, whose
// spheres span a set number of pixels per unit of radius, and which records
// each mesh drawn (material, the query open, the depth range, the vertices and
// their colours). CGlowMaterialSystem hands out one named material per name
// and that context. GlowRenderTest puts both in, over client entities, with a
// line of sight the test can block; it ends the level for pixel visibility
// and the glow list when the test ends.
#pragma once

#include "../baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/pixelvisibilitysystem.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "support/nullmatrendercontext.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glowrendertest
{
class CGlowMaterial final : public IQMaterial
{
public:
	CGlowMaterial(std::string name, std::string group) : m_Name(std::move(name)), m_Group(std::move(group)) {}
	const char *GetName() const override { return m_Name.c_str(); }
	const char *GetTextureGroupName() const override { return m_Group.c_str(); }
	bool IsErrorMaterial() const override { return false; }
	void IncrementReferenceCount() override { ++m_nReferences; }
	void DecrementReferenceCount() override { --m_nReferences; }
	int GetReferenceCount() const override { return m_nReferences; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	IQMaterialVar *FindVar(const char *, bool *pbFound, bool) override
	{
		if (pbFound)
			*pbFound = false;
		return nullptr;
	}
	const char *GetShaderName() const override { return "UnlitGeneric"; }

	std::string m_Name;
	std::string m_Group;
	int m_nReferences = 0;
};

// One mesh the context recorded.
struct DrawnMesh_t
{
	std::string m_Material;
	// The query open while it was drawn; -1 for none.
	int m_nQuery = -1;
	float m_flDepthFar = 1.0f;
	std::vector<Vector> m_Vertices;
	std::vector<uint32_t> m_Colours;
	std::vector<float> m_TexCoords;
};

class CGlowRenderContext;

class CGlowMesh final : public IQMesh
{
public:
	explicit CGlowMesh(CGlowRenderContext &context) : m_Context(context) {}
	void SetPrimitive(MeshPrimitiveKind_t) override {}
	void Lock(int nVertexCount, int nIndexCount, MeshLock_t &lock) override
	{
		m_Positions.assign(static_cast<size_t>(nVertexCount) * 3, 0.0f);
		m_Colours.assign(static_cast<size_t>(nVertexCount), 0u);
		m_TexCoords.assign(static_cast<size_t>(nVertexCount) * 2, 0.0f);
		m_Indices.assign(static_cast<size_t>(nIndexCount), 0);
		lock = MeshLock_t();
		lock.m_pPosition = m_Positions.data();
		lock.m_nPositionStride = 3 * sizeof(float);
		lock.m_pColour = m_Colours.data();
		lock.m_nColourStride = sizeof(uint32_t);
		lock.m_pTexCoord[0] = m_TexCoords.data();
		lock.m_nTexCoordStride[0] = 2 * sizeof(float);
		lock.m_pIndices = m_Indices.data();
		lock.m_nVertexCount = nVertexCount;
		lock.m_nIndexCount = nIndexCount;
	}
	void Unlock(int nVertexCount, int) override { m_nVertices = nVertexCount; }
	int GenerateIndices(MeshPrimitiveKind_t, int, int nVertexCount) override { return nVertexCount / 4 * 6; }
	void Draw() override;

	std::vector<float> m_Positions;
	std::vector<uint32_t> m_Colours;
	std::vector<float> m_TexCoords;
	std::vector<uint16_t> m_Indices;
	int m_nVertices = 0;

private:
	CGlowRenderContext &m_Context;
};

class CGlowRenderContext final : public CNullMatRenderContext
{
public:
	void Bind(IQMaterial *pMaterial, void *) override { m_pBound = pMaterial; }
	IQMaterial *GetBoundMaterial() const override { return m_pBound; }
	IQMesh *GetDynamicMesh(bool, IQMaterial *pMaterial) override
	{
		if (pMaterial)
			m_pBound = pMaterial;
		return &m_Mesh;
	}
	void GetViewport(int &x, int &y, int &nWidth, int &nHeight) const override
	{
		x = y = 0;
		nWidth = 640;
		nHeight = 480;
	}
	void DepthRange(float, float flFar) override { m_flDepthFar = flFar; }
	MatrixStack_t GetMatrixStack() const override { return MATRIX_STACK_MODEL; }
	void GetFogColour(uint8_t *pRgb) const override { pRgb[0] = pRgb[1] = pRgb[2] = 0; }
	// Pixels per unit of radius, wherever the sphere is.
	float ComputePixelWidthOfSphere(const Vector &, float flRadius) const override
	{
		return m_flPixelsPerUnit * flRadius;
	}
	int CreateOcclusionQuery() override
	{
		if (!m_bCanQuery)
			return -1;
		++m_nQueriesAlive;
		return m_nNextQuery++;
	}
	void DestroyOcclusionQuery(int) override { --m_nQueriesAlive; }
	void BeginOcclusionQueryDrawing(int nQuery) override { m_nOpenQuery = nQuery; }
	void EndOcclusionQueryDrawing(int) override { m_nOpenQuery = -1; }
	// What the test set; not ready otherwise.
	int GetOcclusionQueryResult(int nQuery) override
	{
		const auto found = m_Results.find(nQuery);
		return found == m_Results.end() ? -1 : found->second;
	}

	void RecordMesh(const CGlowMesh &mesh)
	{
		DrawnMesh_t drawn;
		drawn.m_Material = m_pBound ? m_pBound->GetName() : "";
		drawn.m_nQuery = m_nOpenQuery;
		drawn.m_flDepthFar = m_flDepthFar;
		for (int i = 0; i < mesh.m_nVertices; ++i)
		{
			const float *p = &mesh.m_Positions[static_cast<size_t>(i) * 3];
			drawn.m_Vertices.emplace_back(p[0], p[1], p[2]);
			drawn.m_Colours.push_back(mesh.m_Colours[static_cast<size_t>(i)]);
			drawn.m_TexCoords.push_back(mesh.m_TexCoords[static_cast<size_t>(i) * 2]);
			drawn.m_TexCoords.push_back(mesh.m_TexCoords[static_cast<size_t>(i) * 2 + 1]);
		}
		m_Drawn.push_back(std::move(drawn));
	}
	// The meshes drawn inside the query.
	std::vector<const DrawnMesh_t *> DrawnIn(int nQuery) const
	{
		std::vector<const DrawnMesh_t *> found;
		for (const DrawnMesh_t &drawn : m_Drawn)
			if (drawn.m_nQuery == nQuery)
				found.push_back(&drawn);
		return found;
	}

	bool m_bCanQuery = true;
	float m_flPixelsPerUnit = 10.0f;
	std::map<int, int> m_Results;
	std::vector<DrawnMesh_t> m_Drawn;
	int m_nQueriesAlive = 0;

private:
	IQMaterial *m_pBound = nullptr;
	CGlowMesh m_Mesh{*this};
	int m_nNextQuery = 0;
	int m_nOpenQuery = -1;
	float m_flDepthFar = 1.0f;
};

inline void CGlowMesh::Draw()
{
	m_Context.RecordMesh(*this);
}

class CGlowMaterialSystem final : public IQMaterialSystem
{
public:
	explicit CGlowMaterialSystem(CGlowRenderContext &context) : m_Context(context) {}
	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool) override
	{
		std::unique_ptr<CGlowMaterial> &pMaterial = m_Materials[pszName];
		if (!pMaterial)
			pMaterial = std::make_unique<CGlowMaterial>(pszName, pszTextureGroup ? pszTextureGroup : "");
		return pMaterial.get();
	}
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return &m_Context; }
	void *QueryInterface(const char *) override { return nullptr; }

	// The references held on the named material; -1 when it was never asked for.
	int References(const std::string &name) const
	{
		const auto found = m_Materials.find(name);
		return found == m_Materials.end() ? -1 : found->second->m_nReferences;
	}

	std::map<std::string, std::unique_ptr<CGlowMaterial>> m_Materials;

private:
	CGlowRenderContext &m_Context;
};

// The world's lines of sight: clear, or stopped half way (on sky when set).
class CGlowSightTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		++m_nTraces;
		*pTrace = traceresult_t();
		pTrace->m_flFraction = m_bBlocked ? 0.5f : 1.0f;
		pTrace->m_nSurfaceFlags = m_bBlocked && m_bSky ? 0x4 : 0;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	bool m_bBlocked = false;
	bool m_bSky = false;
	int m_nTraces = 0;
};

class GlowRenderTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pSavedMaterials = g_pMaterialSystem;
		m_pSavedTrace = g_pEngineTrace;
		m_pSavedViewRender = g_pViewRender;
		g_pMaterialSystem = &m_Materials;
		g_pEngineTrace = &m_Sight;
		// No frustum of an earlier frame culls the glows: they are drawn in no
		// view the renderer set up.
		g_pViewRender = nullptr;
		// Nothing of an earlier level: no query answers, no glow listed.
		g_PixelVisibilitySystem.LevelShutdownPostEntity();
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		m_Globals.m_nFrameCount = 10;
		m_Globals.m_flFrameTime = 0.01f;
		// At (0, 0, 0) looking along +x, in the main view.
		SetCurrentView(Vector(0, 0, 0), QAngle(0, 0, 0), 0);
	}
	// The level ends as the client's ends it: pixel visibility lets go, the
	// entities go (their glows leave the list), then the list is emptied.
	void TearDown() override
	{
		g_PixelVisibilitySystem.LevelShutdownPostEntity();
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		BaseEntityTest::TearDown();
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		g_pViewRender = m_pSavedViewRender;
		g_pEngineTrace = m_pSavedTrace;
		g_pMaterialSystem = m_pSavedMaterials;
	}
	// Pixel visibility decides at level start whether queries answer.
	static void StartLevel() { g_PixelVisibilitySystem.LevelInitPreEntity(); }
	void NextFrame() { ++m_Globals.m_nFrameCount; }

	CGlowRenderContext m_Context;
	CGlowMaterialSystem m_Materials{m_Context};
	CGlowSightTrace m_Sight;

private:
	IQMaterialSystem *m_pSavedMaterials = nullptr;
	IEngineTraceClient *m_pSavedTrace = nullptr;
	IViewRender *m_pSavedViewRender = nullptr;
	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
};
} // namespace glowrendertest
