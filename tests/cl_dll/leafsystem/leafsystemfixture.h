// LeafSystemTest: the client leaf system over a level of LEAF_COUNT leaves,
// strips LEAF_WIDTH units wide along x from the origin, all in area 0 and all
// in view; the engine's positioned console lines are kept. CBoxRenderable is
// a renderable at a world box, with a blend, taking shadows, that counts how
// often it is asked for its box and blend.
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/leafsystem/renderlist.h"
#include "leafqueryengineclient.h"
#include "support/stillrenderable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace leafsystemtest
{
constexpr int LEAF_COUNT = 8;
constexpr float LEAF_WIDTH = 100.0f;

class CStripLeaves final : public IQLevelLeafQuery
{
public:
	int LeafCount() override { return LEAF_COUNT; }
	int LeafOfPoint(const Vector &point) override { return StripOf(point.x); }
	int ListLeavesInBox(const Vector &mins, const Vector &maxs, int *pLeaves, int nMax) override
	{
		int nCount = 0;
		for (int nLeaf = StripOf(mins.x); nLeaf <= StripOf(maxs.x) && nCount < nMax; ++nLeaf)
			pLeaves[nCount++] = nLeaf;
		return nCount;
	}
	int ListLeavesInSphere(const Vector &centre, float flRadius, int *pLeaves, int nMax) override
	{
		return ListLeavesInBox(centre - Vector(flRadius, flRadius, flRadius),
							   centre + Vector(flRadius, flRadius, flRadius), pLeaves, nMax);
	}
	int ListLeavesAlongBox(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs, int *pLeaves,
						   int nMax) override
	{
		const Vector low(std::min(start.x, end.x) + mins.x, 0, 0), high(std::max(start.x, end.x) + maxs.x, 0, 0);
		return ListLeavesInBox(low, high, pLeaves, nMax);
	}

private:
	static int StripOf(float x) { return std::clamp(static_cast<int>(std::floor(x / LEAF_WIDTH)), 0, LEAF_COUNT - 1); }
};

class CBoxRenderable final : public testsupport::CStillRenderable
{
public:
	CBoxRenderable(float flMinX, float flMaxX, int nBlend = 255)
		: m_vecMins(flMinX, -1, -1), m_vecMaxs(flMaxX, 1, 1), m_nBlend(nBlend)
	{
	}

	void GetRenderBoundsWorldspace(Vector &mins, Vector &maxs) override
	{
		++m_nBoxQueries;
		mins = m_vecMins;
		maxs = m_vecMaxs;
	}
	void ComputeFxBlend() override { ++m_nBlendComputations; }
	int GetFxBlend() override { return m_nBlend; }
	bool ShouldReceiveProjectedTextures(int) override { return m_bTakesShadows; }

	Vector m_vecMins;
	Vector m_vecMaxs;
	int m_nBlend;
	bool m_bTakesShadows = true;
	int m_nBoxQueries = 0;
	int m_nBlendComputations = 0;
};

class LeafSystemTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSavedEngineClient = g_pEngineClient;
		g_pEngineClient = &m_Engine;
		ClientLeafSystem().Reset();
		ClientLeafSystem().LevelInitPreEntity();
	}
	void TearDown() override
	{
		ClientLeafSystem().LevelShutdownPostEntity();
		g_pEngineClient = m_pSavedEngineClient;
	}

	// A renderable over x from flMinX to flMaxX, registered and placed.
	CBoxRenderable &Placed(float flMinX, float flMaxX, int renderGroup, int nBlend = 255)
	{
		m_Renderables.push_back(std::make_unique<CBoxRenderable>(flMinX, flMaxX, nBlend));
		ClientLeafSystem().AddRenderable(m_Renderables.back().get(), renderGroup);
		ClientLeafSystem().PreRender();
		return *m_Renderables.back();
	}
	// The render list of a view seeing the leaves in that order.
	void BuildView(const std::vector<unsigned short> &leaves, int nFrame)
	{
		m_List->Clear();
		ClientLeafSystem().ComputeTranslucentRenderLeaf(static_cast<int>(leaves.size()), leaves.data(), nFrame);
		RenderListSetup_t setup;
		setup.m_pRenderList = m_List.get();
		setup.m_nRenderFrameNumber = nFrame;
		for (size_t i = 0; i < leaves.size(); ++i)
			ClientLeafSystem().BuildRenderablesList(leaves[i], static_cast<int>(i), setup);
	}
	int Count(int nGroup) const { return m_List->m_nGroupCounts[nGroup]; }
	const RenderListEntry_t &Entry(int nGroup, int i) const { return m_List->m_Groups[nGroup][i]; }

	CStripLeaves m_Leaves;
	CLeafQueryEngineClient m_Engine{m_Leaves};
	std::vector<std::unique_ptr<CBoxRenderable>> m_Renderables;
	std::unique_ptr<CRenderList> m_List = std::make_unique<CRenderList>();

private:
	IQEngineClient *m_pSavedEngineClient = nullptr;
};
} // namespace leafsystemtest
