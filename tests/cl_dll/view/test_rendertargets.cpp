// The render-target accessors find each named target once and keep it until
// the material system restores its device, after which the next call looks
// the target up again; a target the material system lacks answers null and
// is looked for again next time. A frame copy lands in the full-frame
// texture and becomes the frame-buffer copy of its index.
#include "referencefixture.h"

#include "cl_dll/view/rendertargets.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/iqmatrendercontext.h"

#include <string>

namespace
{
using TargetAccessor_t = IQTexture *(*)();

// The accessor table holds functions without arguments, so each full-frame index under test needs
// a wrapper that fixes its argument.
IQTexture *FullFrame0()
{
	return GetFullFrameFrameBufferTexture(0);
}

IQTexture *FullFrame1()
{
	return GetFullFrameFrameBufferTexture(1);
}

IQTexture *FullFrame3()
{
	return GetFullFrameFrameBufferTexture(3);
}

// Pairs an accessor with the name its texture must report, so one loop can hold every target to
// the same caching rules.
struct TargetAccessorCase
{
	const char *m_pszName;
	TargetAccessor_t m_pAccessor;
};

// Full-frame index 0 has no number in its target's name, while 1 and 3 append theirs. Index 2 is
// left to the frame copy test and to the loops over all four indices.
const TargetAccessorCase kTargetAccessors[] = {
	{"_rt_PowerOfTwoFB", GetPowerOfTwoFB},
	{"_rt_Camera", GetCameraTexture},
	{"_rt_FullFrameFB", FullFrame0},
	{"_rt_FullFrameFB1", FullFrame1},
	{"_rt_FullFrameFB3", FullFrame3},
	{"_rt_WaterReflection", GetWaterReflectionTexture},
	{"_rt_WaterRefraction", GetWaterRefractionTexture},
};

// Hands out the error texture for every render target, as a material system
// without targets does.
class CTargetlessMaterialSystem final : public IQMaterialSystem
{
public:
	explicit CTargetlessMaterialSystem(IQMaterialSystem &real) : m_Real(real) {}

	IQMaterial *FindMaterial(const char *pszName, const char *pszGroup, bool bComplain) override
	{
		return m_Real.FindMaterial(pszName, pszGroup, bComplain);
	}
	// Drops the requested name and searches the real system for one it lacks, so the caller gets
	// that system's own answer and complaint for a missing texture. Counting here shows whether an
	// accessor searched again or answered from its cache.
	IQTexture *FindTexture(const char *, const char *pszGroup, bool bComplain) override
	{
		++m_nTextureSearches;
		return m_Real.FindTexture("_rt_NoSuchTarget", pszGroup, bComplain);
	}
	IQMatRenderContext *GetRenderContext() override { return m_Real.GetRenderContext(); }
	void *QueryInterface(const char *pszVersion) override { return m_Real.QueryInterface(pszVersion); }

	int m_nTextureSearches = 0;

private:
	// Borrowed, not owned: the wrapped system has to outlive this object.
	IQMaterialSystem &m_Real;
};

// Each test starts and ends with the caches empty: a handle kept from another
// test's material system would outlive it.
class RenderTargetsTest : public ReferenceFixture
{
protected:
	// The base fixture is set up first, then the restore empties the caches. The count is zeroed
	// last, so a test counts only its own searches.
	void SetUp() override
	{
		ReferenceFixture::SetUp();
		CMatRenderContext::Get().RestoreDevice();
		m_Counting.m_nTextureSearches = 0;
	}
	// The caches are emptied before the base fixture is torn down, while the material system their
	// handles came from is still in place.
	void TearDown() override
	{
		CMatRenderContext::Get().RestoreDevice();
		ReferenceFixture::TearDown();
	}
};
} // namespace

TEST_F(RenderTargetsTest, EachAccessorFindsItsTargetOnceUntilTheDeviceIsRestored)
{
	for (const TargetAccessorCase &target : kTargetAccessors)
	{
		SCOPED_TRACE(target.m_pszName);
		// The counter is shared by the whole table, so each target starts again from zero.
		m_Counting.m_nTextureSearches = 0;
		IQTexture *pTexture = target.m_pAccessor();
		ASSERT_NE(pTexture, nullptr);
		EXPECT_EQ(std::string(pTexture->GetName()), target.m_pszName);
		EXPECT_EQ(target.m_pAccessor(), pTexture);
		EXPECT_EQ(m_Counting.m_nTextureSearches, 1) << "the second call answers from the cache";

		CMatRenderContext::Get().RestoreDevice();
		// The same pointer comes back although the cache was emptied: the restore forgets the
		// handle, and the texture itself stays. The new search takes the count from 1 to 2, and
		// the call after it leaves it there.
		EXPECT_EQ(target.m_pAccessor(), pTexture);
		EXPECT_EQ(m_Counting.m_nTextureSearches, 2) << "after the restore the target is looked up again";
		EXPECT_EQ(target.m_pAccessor(), pTexture);
		EXPECT_EQ(m_Counting.m_nTextureSearches, 2);
	}
}

TEST_F(RenderTargetsTest, ThePowerOfTwoReleaseForgetsThatTargetAlone)
{
	IQTexture *pPowerOfTwo = GetPowerOfTwoFB();
	ASSERT_NE(pPowerOfTwo, nullptr);
	ASSERT_NE(GetCameraTexture(), nullptr);
	// Both targets are cached by now, so a search counted from here on can only follow from the
	// release.
	m_Counting.m_nTextureSearches = 0;
	ReleasePowerOfTwoFB();
	EXPECT_EQ(GetCameraTexture()->GetName(), std::string("_rt_Camera"));
	EXPECT_EQ(m_Counting.m_nTextureSearches, 0) << "the camera target stays kept";
	EXPECT_EQ(GetPowerOfTwoFB(), pPowerOfTwo);
	EXPECT_EQ(m_Counting.m_nTextureSearches, 1) << "the released target is looked up again";
	EXPECT_EQ(GetPowerOfTwoFB(), pPowerOfTwo);
	EXPECT_EQ(m_Counting.m_nTextureSearches, 1);
}

TEST_F(RenderTargetsTest, ARestoreForgetsEveryFullFrameTextureTogether)
{
	for (int n = 0; n < 4; ++n)
		ASSERT_NE(GetFullFrameFrameBufferTexture(n), nullptr);
	// The first loop has filled the cache for all four indices. The second must therefore search 0
	// times, and the loop after the restore 4 times, once for each index.
	m_Counting.m_nTextureSearches = 0;
	for (int n = 0; n < 4; ++n)
		GetFullFrameFrameBufferTexture(n);
	EXPECT_EQ(m_Counting.m_nTextureSearches, 0);
	CMatRenderContext::Get().RestoreDevice();
	for (int n = 0; n < 4; ++n)
		GetFullFrameFrameBufferTexture(n);
	EXPECT_EQ(m_Counting.m_nTextureSearches, 4);
}

TEST_F(RenderTargetsTest, AFullFrameIndexOutsideZeroToThreeHasNoTexture)
{
	// -1 and 4 are the nearest values on either side of the valid range. The zero count shows that
	// a bad index is turned away before any search, not by a search that fails.
	for (const int n : {-1, 4, 1000})
		EXPECT_EQ(GetFullFrameFrameBufferTexture(n), nullptr) << n;
	EXPECT_EQ(m_Counting.m_nTextureSearches, 0);
}

TEST_F(RenderTargetsTest, AMissingTargetAnswersNullWithTheComplaintAndIsLookedForAgain)
{
	CTargetlessMaterialSystem targetless(m_Materials);
	// The accessors search through this global, so swapping it is enough to make their targets
	// disappear. It works only because SetUp emptied the caches: a kept handle would be returned
	// without a search.
	g_pMaterialSystem = &targetless;
	testsupport::CSpewCapture spew;
	for (const TargetAccessorCase &target : kTargetAccessors)
	{
		SCOPED_TRACE(target.m_pszName);
		targetless.m_nTextureSearches = 0;
		EXPECT_EQ(target.m_pAccessor(), nullptr);
		EXPECT_EQ(target.m_pAccessor(), nullptr);
		EXPECT_EQ(targetless.m_nTextureSearches, 2) << "nothing is kept for a missing target";
	}
	// The complaint carries the substitute name, not the accessor's own, because the wrapper
	// replaced it before the real system searched.
	EXPECT_NE(spew.Text().find("_rt_NoSuchTarget"), std::string::npos) << spew.Text();
	// The global must stop pointing at the local wrapper before that goes out of scope. The camera
	// target is then found without a device restore, which shows that the earlier null was not
	// cached.
	g_pMaterialSystem = &m_Counting;
	EXPECT_NE(GetCameraTexture(), nullptr) << "found once the material system has it";
}

TEST_F(RenderTargetsTest, AFrameCopyFillsTheFullFrameTextureAndBecomesThatFrameBufferCopy)
{
	IQMatRenderContext *pContext = m_Materials.GetRenderContext();
	// The copy below replaces the texture set for index 2, so the old name is kept in a string of
	// its own and put back afterwards.
	const std::string savedCopy = pContext->GetFrameBufferCopyTexture(2);
	CDrawListRecorder::Get().Clear();
	// The recorder is cleared and a frame opened around the call, so the newest frame holds what
	// this copy recorded.
	CDrawListRecorder::Get().BeginFrame(1, 640, 480);
	CopyFrameToFullFrameTexture(2);
	CDrawListRecorder::Get().EndFrame();
	EXPECT_EQ(std::string(pContext->GetFrameBufferCopyTexture(2)), "_rt_FullFrameFB2");
	pContext->SetFrameBufferCopyTexture(savedCopy.c_str(), 2);

	const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest();
	ASSERT_NE(pFrame, nullptr);
	// Joining the names with a semicolon checks number and destination at once: a second copy
	// would give "_rt_FullFrameFB2;_rt_FullFrameFB2;" and fail.
	std::string copied;
	for (const DrawView_t &view : pFrame->m_Views)
	{
		for (const DrawItem_t &item : view.m_Items)
		{
			if (item.m_eKind == DRAW_ITEM_FRAME_COPY)
				copied += item.m_strText + ";";
		}
	}
	CDrawListRecorder::Get().Clear();
	EXPECT_EQ(copied, "_rt_FullFrameFB2;");
}
