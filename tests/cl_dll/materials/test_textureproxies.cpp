// The texture animation proxies: a clocked animation shows the frame of its
// time (from 0, the entity's creation, or the last bound entity's creation),
// holds its last frame without wrapping and tells the entity once when it
// passes its end; "ToggleTexture" picks the entity's frame index, wrapped or
// held at the last; "TextureScroll" moves along its angle within one repeat.
#include "proxyfixture.h"

#include <string>

namespace
{
using proxytest::ProxyTest;

// An entity that counts the animation ends it is told of.
class C_WrapCounter : public C_BaseEntity
{
public:
	void OnTextureFramesWrapped() override { ++m_nWraps; }
	int m_nWraps = 0;
};

// The fixture gives tests a material whose "$basetexture" is the fixture's framed texture and
// whose "$frame" starts at 0, so a proxy's result can be read back as a plain integer.
class TextureProxyTest : public ProxyTest
{
protected:
	IQMaterial *Animated(const std::string &name, const std::string &proxy)
	{
		IQMaterial *pMaterial = ProxyMaterial(name, "\"$basetexture\" \"test/none\"\n\"$frame\" \"0\"", proxy);
		// The material text can only name a texture, so the framed texture is put in afterwards.
		// It has to be there before the first bind, because the frame count that wraps or holds
		// the animation comes from it.
		Var(pMaterial, "$basetexture")->SetTextureValue(&m_FramedTexture);
		return pMaterial;
	}
	int Frame(IQMaterial *pMaterial) { return Var(pMaterial, "$frame")->GetIntValue(); }
};

TEST_F(TextureProxyTest, AClockedAnimationShowsTheFrameOfItsTime)
{
	// The expected frames fit ten frames, played at 15 a second unless the proxy gives a rate.
	// Time 1.0 gives 15, which wraps to 5; 2.6 at rate 2 gives 5.2, so 5; 0.05 gives 0.75, so 0,
	// even with a frame time longer than the clock has run; 0.7 without wrapping gives 10.5, held
	// at 9.
	const struct
	{
		const char *m_pszProxy;
		float m_flTime;
		float m_flFrameTime;
		int m_nFrame;
	} cases[] = {
		{"\"AnimatedTexture\" { \"animatedTextureVar\" \"$basetexture\" \"animatedTextureFrameNumVar\" \"$frame\" }",
		 1.0f, 0.015f, 5},
		{"\"AnimatedTexture\" { \"animatedTextureVar\" \"$basetexture\" \"animatedTextureFrameNumVar\" \"$frame\" "
		 "\"animatedTextureFrameRate\" \"2\" }",
		 2.6f, 0.015f, 5},
		{"\"AnimatedTexture\" { \"animatedTextureVar\" \"$basetexture\" \"animatedTextureFrameNumVar\" \"$frame\" }",
		 0.05f, 1.0f, 0},
		{"\"AnimatedTexture\" { \"animatedTextureVar\" \"$basetexture\" \"animatedTextureFrameNumVar\" \"$frame\" "
		 "\"animationNoWrap\" \"1\" }",
		 0.7f, 0.1f, 9},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszProxy);
		SetTime(entry.m_flTime, entry.m_flFrameTime);
		// A new name for each case gives it a material of its own, so no proxy or "$frame" value
		// carries over from the case before.
		IQMaterial *pMaterial = Animated("test/animated" + std::to_string(nMaterial++), entry.m_pszProxy);
		Bind(pMaterial);
		EXPECT_EQ(Frame(pMaterial), entry.m_nFrame);
	}
}

TEST_F(TextureProxyTest, WithoutWrappingTheEntityIsToldOnceAndTheLastFrameHeld)
{
	auto *pEntity = Networked<C_WrapCounter>(5);
	// The entity's creation is the zero of this animation's clock, so the times below count from
	// 10.0.
	pEntity->m_flSpawnTime = 10.0f;
	IQMaterial *pMaterial = Animated("test/entityclock", "\"AnimatedEntityTexture\" { \"animatedTextureVar\" "
														 "\"$basetexture\" \"animatedTextureFrameNumVar\" \"$frame\" "
														 "\"animationNoWrap\" \"1\" }");
	// Ten frames at 15 a second end about 0.667 seconds after creation, between the steps at 10.65
	// (9.75, frame 9) and 10.75 (11.25, held at 9). The entity is told at 10.75. The count is a
	// running total, so it must still be 1 at 10.85 and 11.5, when the end is already behind.
	const struct
	{
		float m_flTime;
		int m_nFrame;
		int m_nWraps;
	} steps[] = {{10.5f, 7, 0}, {10.65f, 9, 0}, {10.75f, 9, 1}, {10.85f, 9, 1}, {11.5f, 9, 1}};
	for (const auto &step : steps)
	{
		SCOPED_TRACE(step.m_flTime);
		SetTime(step.m_flTime, 0.1f);
		BindEntity(pMaterial, pEntity);
		EXPECT_EQ(Frame(pMaterial), step.m_nFrame);
		EXPECT_EQ(pEntity->m_nWraps, step.m_nWraps);
	}
	pEntity->Release();
}

TEST_F(TextureProxyTest, TheOffsetAnimationRunsFromTheLastBoundEntitysCreation)
{
	auto *pEntity = Networked<C_BaseEntity>(6);
	pEntity->m_flSpawnTime = 20.0f;
	IQMaterial *pMaterial = Animated("test/offset", "\"AnimatedOffsetTexture\" { \"animatedTextureVar\" "
													"\"$basetexture\" \"animatedTextureFrameNumVar\" \"$frame\" }");
	// A quarter of a second after creation, 0.25 x 15 = 3.75 shows frame 3.
	SetTime(20.25f);
	BindEntity(pMaterial, pEntity);
	EXPECT_EQ(Frame(pMaterial), 3);
	SetTime(20.45f);
	// A bind without an entity has no creation time to read, so the start stored by the previous
	// bind is used: 0.45 x 15 = 6.75, frame 6.
	Bind(pMaterial, nullptr);
	EXPECT_EQ(Frame(pMaterial), 6) << "the offset is kept without an entity";
	pEntity->Release();
}

TEST_F(TextureProxyTest, ToggleTexturePicksTheEntitysFrame)
{
	// Four frames make 0 to 3 the valid indices, which the cases below step over.
	m_FramedTexture.SetFrames(4);
	// Index 6 of four frames wraps to 6 % 4 = 2, or is held at 3. Index 4, equal to the frame
	// count, is expected to show 0 in both modes, while an index within range is taken as it is.
	const struct
	{
		int m_nIndex;
		bool m_bWrap;
		int m_nFrame;
	} cases[] = {{6, true, 2}, {6, false, 3}, {4, true, 0}, {4, false, 0}, {1, false, 1}};
	auto *pEntity = Networked<C_BaseEntity>(7);
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(std::to_string(entry.m_nIndex) + (entry.m_bWrap ? " wrapped" : " held"));
		IQMaterial *pMaterial =
			Animated("test/toggle" + std::to_string(nMaterial++),
					 std::string("\"ToggleTexture\" { \"toggleTextureVar\" \"$basetexture\" \"toggleTextureFrameNumVar\" "
								 "\"$frame\" \"toggleShouldWrap\" \"") +
						 (entry.m_bWrap ? "1" : "0") + "\" }");
		// The index is set before the bind without an entity, so the 0 expected there shows that
		// the proxy takes the index from the bound entity and leaves "$frame" alone when there is
		// none.
		pEntity->m_iTextureFrameIndex = entry.m_nIndex;
		Bind(pMaterial, nullptr);
		EXPECT_EQ(Frame(pMaterial), 0) << "nothing without an entity";
		BindEntity(pMaterial, pEntity);
		EXPECT_EQ(Frame(pMaterial), entry.m_nFrame);
	}
	pEntity->Release();
}

TEST_F(ProxyTest, TextureScrollMovesAlongItsAngleWithinOneRepeat)
{
	// The distance is rate x time with whole repeats dropped and the sign kept: 0.5 x 3 = 1.5
	// leaves 0.5, 0.3 x 4 = 1.2 leaves 0.2, and -1.2 leaves -0.2. Angle 0 puts it on the first
	// coordinate and angle 90 on the second. The sixteen-number value makes "$scroll" a matrix and
	// repeats the first case in that form.
	const struct
	{
		const char *m_pszScroll;
		const char *m_pszRate;
		const char *m_pszAngle;
		float m_flTime;
		float m_flS;
		float m_flU;
	} cases[] = {
		{"[0 0 0]", "0.5", "90", 3.0f, 0.0f, 0.5f},
		{"[0 0 0]", "0.3", "0", 4.0f, 0.2f, 0.0f},
		{"[0 0 0]", "-0.3", "0", 4.0f, -0.2f, 0.0f},
		{"[1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1]", "0.5", "90", 3.0f, 0.0f, 0.5f},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(std::string(entry.m_pszScroll) + " rate " + entry.m_pszRate + " angle " + entry.m_pszAngle);
		SetTime(entry.m_flTime);
		IQMaterial *pMaterial = ProxyMaterial(
			"test/scroll" + std::to_string(nMaterial++), "\"$scroll\" \"" + std::string(entry.m_pszScroll) + "\"",
			"\"TextureScroll\" { \"textureScrollVar\" \"$scroll\" \"textureScrollRate\" \"" +
				std::string(entry.m_pszRate) + "\" \"textureScrollAngle\" \"" + entry.m_pszAngle + "\" }");
		// The type is read before the bind, so the assertion after it proves that the proxy writes
		// the variable in the form it already had.
		const bool bMatrix = Var(pMaterial, "$scroll")->GetType() == MATERIAL_VAR_TYPE_MATRIX;
		Bind(pMaterial);
		IQMaterialVar *pScroll = Var(pMaterial, "$scroll");
		ASSERT_EQ(pScroll->GetType(), bMatrix ? MATERIAL_VAR_TYPE_MATRIX : MATERIAL_VAR_TYPE_VECTOR);
		float s = 0.0f, u = 0.0f, z = 0.0f;
		if (bMatrix)
		{
			// Elements 12 to 14 of the flat array hold the matrix's translation, which is where a
			// scroll goes when the variable is a matrix.
			s = pScroll->GetMatrixValue()[12];
			u = pScroll->GetMatrixValue()[13];
			z = pScroll->GetMatrixValue()[14];
		}
		else
		{
			s = Vec(pMaterial, "$scroll")[0];
			u = Vec(pMaterial, "$scroll")[1];
			z = Vec(pMaterial, "$scroll")[2];
		}
		// A tolerance is needed because the cosine of 90 degrees is not exactly zero in floating
		// point.
		EXPECT_NEAR(s, entry.m_flS, 1e-5f);
		EXPECT_NEAR(u, entry.m_flU, 1e-5f);
		EXPECT_EQ(z, 0.0f);
	}
}
} // namespace
