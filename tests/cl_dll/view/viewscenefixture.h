// The scene drawing without an engine. CSceneRenderView is a render view
// whose world list holds the leaves it is given (each with its water id) and
// that logs, in order, what the scene draws: "world <flags>" for the opaque
// world, "surfaces <index>" for a list entry's translucent world surfaces
// (the entries in m_TranslucentIndices have some), and the views and
// visibility it is asked for. CSceneRenderable is a renderable at a point
// with a box round it and a blend, logging "draw <name>" and the render
// view's blend at its draw.
#pragma once

#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/viewrender.h"
#include "interfaces/iqenginerenderview.h"
#include "support/nullrenderview.h"
#include "support/stillrenderable.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace viewscenetest
{
using SceneLog_t = std::vector<std::string>;

inline std::string SceneFlagsText(int nFlags)
{
	char text[32];
	std::snprintf(text, sizeof(text), "world %#x", static_cast<unsigned>(nFlags));
	return text;
}

class CSceneWorldList final : public IQWorldList
{
};

class CSceneRenderView final : public CNullRenderView
{
public:
	void SetBlend(float flBlend) override { m_flBlend = flBlend; }
	float GetBlend() override { return m_flBlend; }
	void SetupView3D(const ViewSetup &view, int nClearFlags, ViewFrustum_t &) override
	{
		m_Views.push_back(view);
		m_ViewClearFlags.push_back(nClearFlags);
	}
	void ComputeVisibility(bool, int nOrigins, const Vector *pOrigins) override
	{
		m_VisOrigins.assign(pOrigins, pOrigins + nOrigins);
	}
	void GetAreaBits(unsigned char *pBits, int nBytes) override
	{
		for (int i = 0; i < nBytes; ++i)
			pBits[i] = m_AreaBits[static_cast<size_t>(i)];
	}
	void SetAreaBits(const unsigned char *pBits, int nBytes) override
	{
		m_AreaBits.assign(pBits, pBits + nBytes);
		m_AreaBitsSet.push_back(m_AreaBits);
	}
	bool IsSkyVisibleFrom(const Vector &) override { return m_bSkyVisible; }
	IQWorldList *CreateWorldList() override { return &m_WorldList; }
	void BuildWorldList(IQWorldList *, WorldListLeaves_t &leaves, bool, int) override
	{
		leaves.m_nLeafCount = static_cast<int>(m_Leaves.size());
		leaves.m_pLeaves = m_Leaves.data();
		leaves.m_pWaterIds = m_WaterIds.data();
	}
	void DrawWorldList(IQWorldList *, int nFlags, float) override
	{
		m_WorldFlags.push_back(nFlags);
		m_Log.push_back(SceneFlagsText(nFlags));
	}
	bool LeafHasTranslucentSurfaces(IQWorldList *, int nIndex, int) override
	{
		return m_TranslucentIndices.count(nIndex) != 0;
	}
	void DrawTranslucentLeafSurfaces(IQWorldList *, int nIndex, int) override
	{
		m_Log.push_back("surfaces " + std::to_string(nIndex));
	}

	// The world list: leaf numbers and their water ids (-1 for none).
	std::vector<int> m_Leaves;
	std::vector<int> m_WaterIds;
	std::set<int> m_TranslucentIndices;
	bool m_bSkyVisible = true;
	std::vector<unsigned char> m_AreaBits = std::vector<unsigned char>(32, 0xFF);
	std::vector<std::vector<unsigned char>> m_AreaBitsSet;

	float m_flBlend = 1.0f;
	std::vector<ViewSetup> m_Views;
	std::vector<int> m_ViewClearFlags;
	std::vector<Vector> m_VisOrigins;
	std::vector<int> m_WorldFlags;
	SceneLog_t m_Log;
	CSceneWorldList m_WorldList;
};

class CSceneRenderable final : public testsupport::CStillRenderable
{
public:
	CSceneRenderable(std::string name, const Vector &origin, int nBlend, CSceneRenderView &renderView)
		: testsupport::CStillRenderable(nullptr, origin), m_Name(std::move(name)), m_nBlend(nBlend),
		  m_RenderView(renderView)
	{
	}

	int DrawModel(int nFlags) override
	{
		m_RenderView.m_Log.push_back("draw " + m_Name);
		m_DrawFlags.push_back(nFlags);
		m_DrawBlends.push_back(m_RenderView.GetBlend());
		return 1;
	}
	int GetFxBlend() override { return m_nBlend; }
	void GetRenderBounds(Vector &mins, Vector &maxs) override
	{
		mins = Vector(-1.0f, -1.0f, -1.0f);
		maxs = Vector(1.0f, 1.0f, 1.0f);
	}
	void GetRenderBoundsWorldspace(Vector &mins, Vector &maxs) override
	{
		GetRenderBounds(mins, maxs);
		mins += GetDrawOrigin();
		maxs += GetDrawOrigin();
	}

	std::string m_Name;
	int m_nBlend;
	std::vector<int> m_DrawFlags;
	std::vector<float> m_DrawBlends;

private:
	CSceneRenderView &m_RenderView;
};

// Puts the render view in for the test's life.
class CSceneRenderViewScope
{
public:
	explicit CSceneRenderViewScope(CSceneRenderView &renderView) : m_pSaved(g_pRenderView)
	{
		g_pRenderView = &renderView;
	}
	~CSceneRenderViewScope() { g_pRenderView = m_pSaved; }
	CSceneRenderViewScope(const CSceneRenderViewScope &) = delete;
	CSceneRenderViewScope &operator=(const CSceneRenderViewScope &) = delete;

private:
	IQEngineRenderView *m_pSaved;
};

// Sets a console variable for the test's life.
class CSceneConVarScope
{
public:
	CSceneConVarScope(ConVar &var, const char *pszValue) : m_Var(var), m_Saved(var.GetString())
	{
		m_Var.SetValue(pszValue);
	}
	~CSceneConVarScope() { m_Var.SetValue(m_Saved.c_str()); }
	CSceneConVarScope(const CSceneConVarScope &) = delete;
	CSceneConVarScope &operator=(const CSceneConVarScope &) = delete;

private:
	ConVar &m_Var;
	std::string m_Saved;
};
} // namespace viewscenetest
