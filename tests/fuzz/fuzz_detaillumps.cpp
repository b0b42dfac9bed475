// The level's detail-prop lumps: any bytes as a 'dprp' lump (of version 3, 4
// or 5) and a 'dplt' lump, or as the text of a level's detail file that the
// host turns into the two, must be loaded or refused without reading outside
// the data, crashing, hanging or growing in cost faster than the data: records
// reaching outside the dictionaries, the light styles or the level's leaves are
// skipped. What loads is faded, listed and drawn for one view in every leaf.
// Input: one byte choosing the form (its value modulo 4: 0 to 2 the version
// 3 + value, 3 the text), then for the lumps two bytes (little-endian) giving
// the length of the 'dprp' part, which the 'dplt' part follows.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/leafsystem/renderlist.h"
#include "cl_dll/leafsystem/leafqueryengineclient.h"
#include "cl_dll/view/detaillumps.h"
#include "cl_dll/view/detailobjectsystem.h"
#include "cl_dll/view/viewstate.h"
#include "engine/level/detailfile.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/materialsystem.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzdetaillumps
{
constexpr int FUZZ_LEAF_COUNT = 16;
constexpr float FUZZ_LEAF_WIDTH = 128.0f;

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Leaves in strips along x.
class CFuzzStripLeaves final : public IQLevelLeafQuery
{
public:
	int LeafCount() override { return FUZZ_LEAF_COUNT; }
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
		const Vector extent(flRadius, flRadius, flRadius);
		return ListLeavesInBox(centre - extent, centre + extent, pLeaves, nMax);
	}
	int ListLeavesAlongBox(const Vector &, const Vector &, const Vector &, const Vector &, int *, int) override
	{
		return 0;
	}

	static int StripOf(float x)
	{
		if (!std::isfinite(x))
			return 0;
		return static_cast<int>(std::clamp(std::floor(x / FUZZ_LEAF_WIDTH), 0.0f, float(FUZZ_LEAF_COUNT - 1)));
	}
};

// Serves the lumps it is given.
class CFuzzLumpEngineClient final : public leafsystemtest::CLeafQueryEngineClient
{
public:
	explicit CFuzzLumpEngineClient(IQLevelLeafQuery &leaves) : CLeafQueryEngineClient(leaves) {}

	int GameLumpVersion(int nId) override { return nId == DETAIL_PROP_LUMP_ID ? m_nPropVersion : 0; }
	int GameLumpSize(int nId) override { return static_cast<int>(Lump(nId).size()); }
	bool CopyGameLump(int nId, void *pBuffer, int nSize) override
	{
		const std::vector<unsigned char> &lump = Lump(nId);
		if (nSize < static_cast<int>(lump.size()))
			return false;
		if (!lump.empty())
			std::memcpy(pBuffer, lump.data(), lump.size());
		return true;
	}
	float LightStyleValue(int nStyle) override { return static_cast<float>(nStyle % 3) * 0.5f; }

	int m_nPropVersion = DETAIL_PROP_LUMP_VERSION;
	std::vector<unsigned char> m_PropLump;
	std::vector<unsigned char> m_LightingLump;

private:
	const std::vector<unsigned char> &Lump(int nId) const
	{
		static const std::vector<unsigned char> s_None;
		return nId == DETAIL_PROP_LUMP_ID ? m_PropLump : nId == DETAIL_LIGHTING_LUMP_ID ? m_LightingLump : s_None;
	}
};

class CDetailLumpStage
{
public:
	CDetailLumpStage()
	{
		SpewOutputFunc(QuietSpew);
		g_pEngineClient = &m_Engine;
		g_pMaterialSystem = &MaterialSystem();
		g_pModelInfo = nullptr;
		DetailObjectSystem().Init();
	}

	void Run()
	{
		ClientLeafSystem().Reset();
		ClientLeafSystem().LevelInitPreEntity();
		DetailObjectSystem().LevelInitPreEntity();
		DetailObjectSystem().LevelInitPostEntity();
		DrawEveryLeaf();
		DetailObjectSystem().LevelShutdownPreEntity();
		DetailObjectSystem().LevelShutdownPostEntity();
		ClientLeafSystem().LevelShutdownPostEntity();
		// The host records what was drawn in a frame of its own; each input
		// starts a new one.
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
	}

	CFuzzStripLeaves m_Leaves;
	CFuzzLumpEngineClient m_Engine{m_Leaves};

private:
	void DrawEveryLeaf()
	{
		const Vector viewOrigin(FUZZ_LEAF_WIDTH * 0.5f, 0.0f, 0.0f);
		const Vector viewForward(1.0f, 0.0f, 0.0f);
		SetCurrentView(viewOrigin, QAngle(0.0f, 0.0f, 0.0f), 0);
		const DetailFadeParams_t fade = ComputeDetailFade(1200.0f, 400.0f, 1.0f);
		int leaves[FUZZ_LEAF_COUNT];
		for (int i = 0; i < FUZZ_LEAF_COUNT; ++i)
		{
			leaves[i] = i;
			DetailObjectSystem().FadeDetailObjectsInLeaf(i, fade, 1, viewOrigin);
		}
		RenderListSetup_t setup;
		setup.m_pRenderList = m_pList.get();
		setup.m_nRenderFrameNumber = 1;
		setup.m_nDetailBuildFrame = 1;
		setup.m_bDrawDetailObjects = true;
		for (int i = 0; i < FUZZ_LEAF_COUNT; ++i)
		{
			m_pList->Clear();
			ClientLeafSystem().BuildRenderablesList(i, i, setup);
		}
		DetailObjectSystem().RenderTranslucentDetailObjects(viewOrigin, viewForward, FUZZ_LEAF_COUNT, leaves);
		DetailObjectSystem().BeginTranslucentDetailRendering();
		const Vector closest = viewOrigin + Vector(300.0f, 0.0f, 0.0f);
		for (int i = 0; i < FUZZ_LEAF_COUNT; ++i)
		{
			DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(viewOrigin, viewForward, i, &closest);
			DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(viewOrigin, viewForward, i, nullptr);
		}
	}

	std::unique_ptr<CRenderList> m_pList = std::make_unique<CRenderList>();
};

int LeafOfFuzzPoint(const Vector &point)
{
	return CFuzzStripLeaves::StripOf(point.x);
}
} // namespace fuzzdetaillumps

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	using namespace fuzzdetaillumps;
	static CDetailLumpStage s_Stage;
	if (size < 1)
		return 0;
	const int nForm = pData[0] % 4;
	CFuzzLumpEngineClient &engine = s_Stage.m_Engine;
	if (nForm == 3)
	{
		const std::string_view text(reinterpret_cast<const char *>(pData + 1), size - 1);
		DetailLumps_t lumps;
		std::string error;
		if (!BuildDetailLumps("maps/fuzz_detail.txt", text, LeafOfFuzzPoint, lumps, error))
			return 0;
		engine.m_nPropVersion = HOST_DETAIL_PROP_LUMP_VERSION;
		engine.m_PropLump = std::move(lumps.m_PropLump);
		engine.m_LightingLump = std::move(lumps.m_LightingLump);
	}
	else
	{
		if (size < 3)
			return 0;
		const size_t nPropBytes = std::min<size_t>(pData[1] | (pData[2] << 8), size - 3);
		engine.m_nPropVersion = 3 + nForm;
		engine.m_PropLump.assign(pData + 3, pData + 3 + nPropBytes);
		engine.m_LightingLump.assign(pData + 3 + nPropBytes, pData + size);
	}
	s_Stage.Run();
	return 0;
}
