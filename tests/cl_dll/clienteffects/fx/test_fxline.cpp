// The line effects: a heavy gun's tracer lives for (length + distance) / speed,
// its head stops at the hit point and its tail runs into it; with
// "tracer_extra" a far tracer is kept half a pixel wide and dimmer (never
// below 0.25) inside a glow, without it one white quad; a moving line's width
// and alpha follow its life, an alpha past 1 drawing as 255.
#include "tracersfixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tracertest
{
namespace
{
Vector Middle(const Vector &a, const Vector &b)
{
	return (a + b) * 0.5f;
}
} // namespace

TEST_F(TracerTest, AGunshipTracerStopsAtItsEndShrinksIntoItAndLivesForItsLengthAndDistanceOverItsSpeed)
{
	tracer_extra.SetValue(0);
	// Length RandomFloat(128, 256) at the half-way fraction.
	constexpr float kLength = 192.0f;
	FX_GunshipTracer(Vector(100, -150, 0), Vector(100, 150, 0), 6000, false);
	ASSERT_EQ(List().Count(), 1);
	auto *pLine = dynamic_cast<CFXDiscreetLine *>(List().EffectAt(0));
	ASSERT_NE(pLine, nullptr);
	EXPECT_FLOAT_EQ(pLine->RemainingLife(), (kLength + 300.0f) / 6000.0f);
	EXPECT_EQ(References("effects/gunshiptracer"), 1);

	int nFrames = 0;
	while (List().Count() > 0 && nFrames < 100)
	{
		m_Context.m_Drawn.clear();
		List().DrawEffects(0.01);
		++nFrames;
		ASSERT_EQ(Drawn().size(), 1u);
		const DrawnMesh_t &mesh = Drawn()[0];
		ASSERT_EQ(mesh.m_Vertices.size(), 4u) << "one quad";
		const float flTravelled = 6000.0f * 0.01f * static_cast<float>(nFrames);
		const Vector tail = Middle(mesh.m_Vertices[0], mesh.m_Vertices[1]);
		const Vector head = Middle(mesh.m_Vertices[2], mesh.m_Vertices[3]);
		SCOPED_TRACE(nFrames);
		EXPECT_NEAR(head.y, std::min(flTravelled, 300.0f) - 150.0f, 1e-2f) << "the head stops at the end";
		EXPECT_NEAR(tail.y, std::min(std::max(flTravelled - kLength, 0.0f), 300.0f) - 150.0f, 1e-2f);
		if (head.y - tail.y > 1.0f)
		{
			EXPECT_NEAR((mesh.m_Vertices[0] - mesh.m_Vertices[1]).Length(), 10.0f, 1e-3f) << "half-width 5";
		}
		EXPECT_EQ(mesh.m_Colours[0], 0xFFFFFFFFu);
	}
	// Alive through 0.082 s: drawn at 0.01 ... 0.09 s, the last time at no length.
	EXPECT_EQ(nFrames, 9);
	EXPECT_EQ(References("effects/gunshiptracer"), 0);
}

TEST_F(TracerTest, TracerExtraKeepsAFarTracerHalfAPixelWideAndDimmerInsideAGlowAndOffDrawsOneWhiteQuad)
{
	struct Case
	{
		const char *m_pszName;
		int m_nTracerExtra;
		float m_flDepth;
		int m_nQuads;
		float m_flCoreHalfWidth;
		uint8_t m_nCore;
		uint8_t m_nGlow;
	};
	// Width 2.5 on a 640-pixel screen: 2.5 / depth * 320 pixels.
	const Case cases[] = {
		{"near: 8 pixels", 1, 100.0f, 2, 2.5f, 255, 64},
		{"0.8 pixels", 1, 1000.0f, 2, 2.5f, 255, 64},
		{"0.4 pixels", 1, 2000.0f, 2, 2000.0f / 320.0f * 0.5f, 92, 23},
		{"0.08 pixels: no dimmer than 0.25", 1, 10000.0f, 2, 10000.0f / 320.0f * 0.5f, 64, 16},
		{"off, far", 0, 10000.0f, 1, 2.5f, 255, 0},
		{"off, near", 0, 100.0f, 1, 2.5f, 255, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		tracer_extra.SetValue(c.m_nTracerExtra);
		m_Context.m_Drawn.clear();
		CFXDiscreetLine line("Line", Vector(c.m_flDepth, -50, 0), Vector(0, 1, 0), 1000.0f, 50.0f, 0.0f, 2.5f, 1.0f,
							 "effects/spark");
		line.Draw(0.05);
		ASSERT_EQ(Drawn().size(), 1u) << "one mesh for every quad";
		const DrawnMesh_t &mesh = Drawn()[0];
		ASSERT_EQ(mesh.m_Vertices.size(), static_cast<size_t>(4 * c.m_nQuads));
		EXPECT_NEAR((mesh.m_Vertices[0] - mesh.m_Vertices[1]).Length(), 2.0f * c.m_flCoreHalfWidth, 1e-3f);
		EXPECT_EQ(effectsdrawtest::RedOf(mesh.m_Colours[0]), c.m_nCore);
		EXPECT_EQ(effectsdrawtest::AlphaOf(mesh.m_Colours[0]), 255);
		if (c.m_nQuads == 2)
		{
			EXPECT_NEAR((mesh.m_Vertices[4] - mesh.m_Vertices[5]).Length(), 4.0f * c.m_flCoreHalfWidth, 1e-3f)
				<< "the glow twice as wide";
			EXPECT_EQ(effectsdrawtest::RedOf(mesh.m_Colours[4]), c.m_nGlow);
		}
		const std::vector<float> coords = {1, 0, 0, 0, 0, 1, 1, 1};
		EXPECT_EQ(std::vector<float>(mesh.m_TexCoords.begin(), mesh.m_TexCoords.begin() + 8), coords);
		line.Destroy();
	}
}

TEST_F(TracerTest, AMovingLinesWidthAndAlphaFollowItsLifeAndAnAlphaPastOneDrawsAs255)
{
	LineEffectRecord record;
	record.m_vecStart = Vector(100, -10, 0);
	record.m_vecEnd = Vector(100, 10, 0);
	record.m_vecStartVelocity = Vector(0, 0, 8);
	record.m_vecEndVelocity = Vector(0, 0, -8);
	record.m_flStartAlpha = 0.0f;
	record.m_flEndAlpha = 2.0f;
	record.m_flStartScale = 1.0f;
	record.m_flEndScale = 3.0f;
	record.m_flLifetime = 1.0f;
	record.m_flAge = 0.6f;
	record.m_pMaterial = m_Materials.FindMaterial("effects/testline", "ClientEffect textures", true);
	record.m_pMaterial->IncrementReferenceCount();
	AddLineEffect(record);

	struct Frame
	{
		float m_flHalfWidth;
		uint8_t m_nAlpha;
		float m_flStartZ;
	};
	// A quarter of the life a frame, from age 0 (the record's age is not kept).
	const Frame frames[] = {{1.5f, 128, 2.0f}, {2.0f, 255, 4.0f}, {2.5f, 255, 6.0f}, {3.0f, 255, 8.0f}};
	for (const Frame &frame : frames)
	{
		SCOPED_TRACE(frame.m_flHalfWidth);
		m_Context.m_Drawn.clear();
		List().DrawEffects(0.25);
		ASSERT_EQ(Drawn().size(), 1u);
		const DrawnMesh_t &mesh = Drawn()[0];
		ASSERT_EQ(mesh.m_Vertices.size(), 4u);
		EXPECT_NEAR((mesh.m_Vertices[0] - mesh.m_Vertices[1]).Length(), 2.0f * frame.m_flHalfWidth, 1e-3f);
		EXPECT_NEAR(Middle(mesh.m_Vertices[0], mesh.m_Vertices[1]).z, frame.m_flStartZ, 1e-3f)
			<< "the start moves at its velocity";
		EXPECT_NEAR(Middle(mesh.m_Vertices[2], mesh.m_Vertices[3]).z, -frame.m_flStartZ, 1e-3f);
		EXPECT_EQ(effectsdrawtest::AlphaOf(mesh.m_Colours[0]), frame.m_nAlpha);
		EXPECT_EQ(effectsdrawtest::RedOf(mesh.m_Colours[0]), 255);
		const std::vector<float> coords = {1, 1, 0, 1, 0, 0, 1, 0};
		EXPECT_EQ(mesh.m_TexCoords, coords);
	}
	EXPECT_EQ(List().Count(), 0) << "gone at the end of its life";
	EXPECT_EQ(References("effects/testline"), 0);
}
} // namespace tracertest
