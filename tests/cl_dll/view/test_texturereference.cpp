// A texture reference owns one reference on the texture it holds: storing a
// texture drops the one held first, a render target is made and held, and
// the shutdown passes on the references left.
#include "referencefixture.h"

#include "cl_dll/view/texturereference.h"
#include "interfaces/iqmatrendercontext.h"

namespace
{
class TextureReferenceTest : public ReferenceFixture
{
protected:
	// Searches the fixture's material system directly and so bypasses m_Counting, which leaves its
	// search count to the code under test. The lookup takes no reference: the counts expected
	// below come from the CTextureReference objects alone.
	IQTexture *Target(const char *pszName) { return m_Materials.FindTexture(pszName, RENDER_TARGET_TEXTURE_GROUP); }
};

TEST_F(TextureReferenceTest, ReInitialisingWithTheHeldTextureKeepsTheCount)
{
	IQTexture *pCamera = Target("_rt_Camera");
	CTextureReference reference;
	reference.Init(pCamera);
	// A second Init that only added a reference would leave the count at 2, and Shutdown, which
	// drops one, would then return 1 instead of 0.
	reference.Init(pCamera);
	EXPECT_EQ(static_cast<IQTexture *>(reference), pCamera);
	EXPECT_EQ(pCamera->GetReferenceCount(), 1);
	EXPECT_EQ(reference.Shutdown(), 0);
	EXPECT_FALSE(reference.IsValid());
}

TEST_F(TextureReferenceTest, AnotherTextureTakesTheReferenceOverAndNoneDropsIt)
{
	IQTexture *pCamera = Target("_rt_Camera");
	IQTexture *pReflection = Target("_rt_WaterReflection");
	CTextureReference reference;
	reference.Init(pCamera);
	// The camera goes from 1 to 0 as the reflection goes from 0 to 1. Init with null then takes
	// the reflection back to 0, so it releases just as Shutdown does.
	reference.Init(pReflection);
	EXPECT_EQ(pCamera->GetReferenceCount(), 0);
	EXPECT_EQ(pReflection->GetReferenceCount(), 1);
	reference.Init(nullptr);
	EXPECT_FALSE(reference.IsValid());
	EXPECT_EQ(pReflection->GetReferenceCount(), 0);
}

TEST_F(TextureReferenceTest, ShutdownGivesTheReferencesLeft)
{
	IQTexture *pCamera = Target("_rt_Camera");
	CTextureReference first, second, empty;
	first.Init(pCamera);
	second.Init(pCamera);
	// Two holders make the count 2, so the first shutdown returns 1 and the second 0. A reference
	// that holds nothing also returns 0, so that result alone does not tell whether a texture was
	// released.
	EXPECT_EQ(first.Shutdown(), 1);
	EXPECT_EQ(second.Shutdown(), 0);
	EXPECT_EQ(empty.Shutdown(), 0);
	EXPECT_EQ(second.Shutdown(), 0) << "a second shutdown drops nothing";
	EXPECT_EQ(pCamera->GetReferenceCount(), 0);
}

TEST_F(TextureReferenceTest, ARenderTargetIsMadeAndItsTextureHeldOnce)
{
	CTextureReference reference;
	reference.InitRenderTarget("_rt_ReferenceHeld", 64, 32, 0, 11, 2);
	ASSERT_TRUE(reference.IsValid());
	int nWidth = 0, nHeight = 0;
	// Asking the render context by name checks the target's size without going through the
	// reference.
	ASSERT_TRUE(m_Materials.GetRenderContext()->FindRenderTarget("_rt_ReferenceHeld", nWidth, nHeight));
	EXPECT_EQ(nWidth, 64);
	EXPECT_EQ(nHeight, 32);
	IQTexture *pTexture = reference;
	EXPECT_EQ(pTexture, Target("_rt_ReferenceHeld"));
	EXPECT_EQ(pTexture->GetReferenceCount(), 1);

	// Remade at another size: the same texture, still one reference.
	reference.InitRenderTarget("_rt_ReferenceHeld", 128, 64, 3, 1, 2);
	EXPECT_EQ(static_cast<IQTexture *>(reference), pTexture);
	EXPECT_EQ(pTexture->GetReferenceCount(), 1);
	// The pointer is unchanged but the width went from 64 to 128, so the target is resized in
	// place and pointers taken earlier see the new size.
	EXPECT_EQ(pTexture->GetActualWidth(), 128);
	EXPECT_EQ(reference.Shutdown(), 0);
}

TEST_F(TextureReferenceTest, ARefusedRenderTargetLeavesItHoldingNone)
{
	testsupport::CSpewCapture spew;
	IQTexture *pCamera = Target("_rt_Camera");
	CTextureReference reference;
	reference.Init(pCamera);
	// A width and height of 0 make the creation fail. The camera is still released, so a failed
	// call does not fall back to the texture held before.
	reference.InitRenderTarget("_rt_ReferenceRefused", 0, 0, 0, 11, 2);
	EXPECT_FALSE(reference.IsValid());
	EXPECT_EQ(pCamera->GetReferenceCount(), 0) << "the texture held before is dropped";
	// After the refusal no texture is searched for by name.
	EXPECT_EQ(m_Counting.m_nTextureSearches, 0);
}

TEST_F(TextureReferenceTest, WithoutAMaterialSystemNoRenderTargetIsHeld)
{
	// With no system to create the target, the call has to return with nothing held.
	g_pMaterialSystem = nullptr;
	CTextureReference reference;
	reference.InitRenderTarget("_rt_ReferenceUnmade", 16, 16, 0, 11, 2);
	EXPECT_FALSE(reference.IsValid());
}
} // namespace
