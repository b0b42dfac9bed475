// Quads, static lines and cubes of the effects list: a quad without a life and
// a player tracer's 0.01 s line are drawn once and gone in the same pass; a
// quad's size and alpha follow their curves and its yaw stays in [0, 360); a
// static line's texture turns with its flags; a cube shades its six faces from
// one light; each lets go of its material when it goes.
#include "effectsdrawfixture.h"

#include "cl_dll/clienteffects/fx/fxquad.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace effectsdrawtest
{
namespace
{
constexpr const char *kQuadMaterial = "effects/testquad";

// A quad 100 units down the view axis, facing back at the viewer. Size falls from 64 to 0 and
// alpha from 1 to 0 over its life, so without bias the half-way values are 32 and 0.5.
QuadEffectRecord MakeQuad(float flLifetime)
{
	QuadEffectRecord quad;
	quad.SetOrigin(Vector(100, 0, 0));
	quad.SetNormal(Vector(-1, 0, 0));
	quad.SetSize(64.0f, 0.0f);
	quad.SetAlpha(1.0f, 0.0f);
	quad.SetLifetime(flLifetime);
	quad.SetMaterial(kQuadMaterial);
	return quad;
}

float DistanceOf(const Vector &a, const Vector &b)
{
	return (a - b).Length();
}
} // namespace

// Each effect's life is over within the 0.015 s pass, so a list that checked the life before
// drawing would never show it. The material's reference count follows the effect: 1 while it is
// listed, 0 once the pass has removed it.
TEST_F(EffectsDrawTest, AnEffectWhoseLifeEndsInItsFirstFrameIsDrawnOnceAndGoneInThatPass)
{
	struct Case
	{
		const char *m_pszName;
		const char *m_pszMaterial;
		std::function<void()> m_Add;
	};
	const Case cases[] = {
		{"a quad of lifetime 0", kQuadMaterial, [] { AddQuadEffect(MakeQuad(0.0f)); }},
		{"a quad of lifetime 0 made from values", "effects/testquad2",
		 [] {
			 AddQuadEffect(Vector(100, 0, 0), Vector(-1, 0, 0), 8.0f, 8.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
						   Vector(1, 1, 1), 0.0f, "effects/testquad2", 0);
		 }},
		{"a static line of 0.01 s", "effects/testline",
		 [] { AddStaticLineEffect(Vector(100, -10, 0), Vector(100, 10, 0), 2.0f, 0.01f, "effects/testline", 0); }},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// The recording context outlives a case, so the earlier meshes are cleared to keep the
		// counts per case.
		m_Context.m_Drawn.clear();
		c.m_Add();
		ASSERT_EQ(List().Count(), 1);
		EXPECT_EQ(References(c.m_pszMaterial), 1) << "held while listed";
		List().DrawEffects(0.015);
		ASSERT_EQ(Drawn().size(), 1u);
		EXPECT_EQ(Drawn()[0].m_Material, c.m_pszMaterial);
		EXPECT_EQ(Drawn()[0].m_Vertices.size(), 4u);
		EXPECT_EQ(List().Count(), 0) << "removed in the pass that drew it";
		EXPECT_EQ(References(c.m_pszMaterial), 0) << "let go when it went";
		// A second pass adds no mesh, which shows the effect is really gone.
		List().DrawEffects(0.015);
		EXPECT_EQ(Drawn().size(), 1u);
	}
}

// At half life a size bias of 0.75 gives 64 - 64 * 0.75 = 16 instead of 32, and an alpha bias of
// 0.4 gives 0.6 instead of 0.5. Biases are set in each case, but count only when the matching flag
// is on.
TEST_F(EffectsDrawTest, AQuadsSizeAndAlphaFollowTheirBiasCurvesWhenItsFlagsAskForThem)
{
	struct Case
	{
		int m_nFlags;
		float m_flExpectedSize;
		float m_flExpectedAlpha;
	};
	// Half way through the life: a bias curve gives its bias at 0.5.
	const Case cases[] = {
		{0, 32.0f, 0.5f},
		{QUAD_BIAS_SIZE, 64.0f - 64.0f * 0.75f, 0.5f},
		{QUAD_BIAS_ALPHA, 32.0f, 1.0f - 0.4f},
		{QUAD_BIAS_SIZE | QUAD_BIAS_ALPHA, 64.0f - 64.0f * 0.75f, 1.0f - 0.4f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nFlags);
		m_Context.m_Drawn.clear();
		QuadEffectRecord record = MakeQuad(1.0f);
		record.SetFlags(c.m_nFlags);
		record.SetSizeBias(0.75f);
		record.SetAlphaBias(0.4f);
		record.SetColour(1.0f, 0.5f, 0.0f);
		// The quad lives on the stack and is not in the list, so the test draws it and must call
		// Destroy itself to let go of the material.
		CFXQuad quad(record);
		// The frame's time counts before the curves are read: one draw of 0.5 s in a life of 1 s
		// already shows the half-way values.
		quad.Draw(0.5);
		ASSERT_EQ(Drawn().size(), 1u);
		const DrawnMesh_t &mesh = Drawn()[0];
		ASSERT_EQ(mesh.m_Vertices.size(), 4u);
		for (int i = 0; i < 4; ++i)
		{
			const Vector &corner = mesh.m_Vertices[static_cast<size_t>(i)];
			EXPECT_NEAR(corner.x, 100.0f, 1e-3f) << "flat against the surface";
			// A corner is half a diagonal from the centre, so a side of 32 gives 16 * sqrt(2),
			// about 22.6.
			EXPECT_NEAR(DistanceOf(corner, Vector(100, 0, 0)), c.m_flExpectedSize * 0.5f * std::sqrt(2.0f), 1e-3f);
			const uint32_t colour = mesh.m_Colours[static_cast<size_t>(i)];
			EXPECT_EQ(AlphaOf(colour), std::lround(c.m_flExpectedAlpha * 255.0f));
			EXPECT_EQ(RedOf(colour), 255);
			// Channels are rounded, not cut: 0.5 * 255 = 127.5 becomes 128.
			EXPECT_EQ(GreenOf(colour), 128);
			EXPECT_EQ(BlueOf(colour), 0);
		}
		EXPECT_NEAR(DistanceOf(mesh.m_Vertices[0], mesh.m_Vertices[1]), c.m_flExpectedSize, 1e-3f)
			<< "neighbouring corners one side apart";
		// Pairs of u and v, one for each corner: (1, 1), (0, 1), (0, 0), (1, 0).
		const std::vector<float> expectedCoords = {1, 1, 0, 1, 0, 0, 1, 0};
		EXPECT_EQ(mesh.m_TexCoords, expectedCoords);
		quad.Destroy();
	}
	EXPECT_EQ(References(kQuadMaterial), 0);
}

TEST_F(EffectsDrawTest, AQuadsYawStaysWithinAFullTurnHoweverLongItTurns)
{
	struct Case
	{
		float m_flYaw;
		float m_flYawRate;
	};
	// At a rate of 1.0e6 one frame of 0.37 s turns the quad by 370000 degrees, so taking off a
	// single 360 would not be enough. The last two cases start out of range without turning.
	const Case cases[] = {{350.0f, 720.0f}, {10.0f, -720.0f}, {0.0f, 1.0e6f}, {-90.0f, 0.0f}, {725.0f, 0.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flYaw << " turning " << c.m_flYawRate);
		// 200 frames of 0.37 s make 74 s, well inside this life, so the quad does not expire
		// during the loop.
		QuadEffectRecord record = MakeQuad(1000.0f);
		record.SetYaw(c.m_flYaw, c.m_flYawRate);
		CFXQuad quad(record);
		for (int frame = 0; frame < 200; ++frame)
		{
			quad.Draw(0.37);
			ASSERT_GE(quad.Record().m_flYaw, 0.0f);
			ASSERT_LT(quad.Record().m_flYaw, 360.0f);
		}
		quad.Destroy();
	}
	// The range check above would accept a wrong angle that lies within a turn, so one exact value
	// is checked too: -90 + 360 = 270.
	QuadEffectRecord still = MakeQuad(1.0f);
	still.SetYaw(-90.0f, 0.0f);
	CFXQuad quad(still);
	quad.Draw(0.1);
	EXPECT_NEAR(quad.Record().m_flYaw, 270.0f, 0.01f) << "a turn less a quarter";
	quad.Destroy();
}

// STATICLINE_TEXTURE_ALONG wins when both flags are set, giving the same coordinates as it does
// alone. No flags mirrors u against that, and STATICLINE_TEXTURE_ACROSS alone swaps the v values
// of the two ends.
TEST_F(EffectsDrawTest, AStaticLinesTextureTurnsWithItsFlagsAndTheStripFacesTheView)
{
	struct Case
	{
		int m_nFlags;
		std::vector<float> m_Coords;
	};
	const Case cases[] = {
		{STATICLINE_TEXTURE_ALONG, {0, 1, 1, 1, 1, 0, 0, 0}},
		{STATICLINE_TEXTURE_ALONG | STATICLINE_TEXTURE_ACROSS, {0, 1, 1, 1, 1, 0, 0, 0}},
		{STATICLINE_TEXTURE_ACROSS, {0, 0, 1, 0, 1, 1, 0, 1}},
		{0, {1, 1, 0, 1, 0, 0, 1, 0}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nFlags);
		m_Context.m_Drawn.clear();
		CFXStaticLine line("StaticLine", Vector(100, -10, 0), Vector(100, 10, 0), 4.0f, 1.0f, "effects/testline",
						   c.m_nFlags);
		line.Draw(0.1);
		ASSERT_EQ(Drawn().size(), 1u);
		const DrawnMesh_t &mesh = Drawn()[0];
		EXPECT_EQ(mesh.m_TexCoords, c.m_Coords);
		ASSERT_EQ(mesh.m_Vertices.size(), 4u);
		// The strip stands across the line of sight: its width runs along z.
		EXPECT_NEAR(DistanceOf(mesh.m_Vertices[0], mesh.m_Vertices[1]), 4.0f, 1e-4f);
		// The line runs along y and the view looks along x, so the full width of 4 must show up in
		// z.
		EXPECT_NEAR(std::fabs(mesh.m_Vertices[0].z - mesh.m_Vertices[1].z), 4.0f, 1e-4f);
		EXPECT_NEAR((mesh.m_Vertices[0] + mesh.m_Vertices[1]).y * 0.5f, -10.0f, 1e-4f) << "p1 and p2 at the start";
		EXPECT_NEAR((mesh.m_Vertices[2] + mesh.m_Vertices[3]).y * 0.5f, 10.0f, 1e-4f) << "p3 and p4 at the end";
		EXPECT_EQ(mesh.m_Colours[0], 0xFFFFFFFFu);
		// Only 0.1 s of the 1 s life is spent, so drawing must not have ended it.
		EXPECT_TRUE(line.IsActive());
		line.Destroy();
	}
	EXPECT_EQ(References("effects/testline"), 0);
}

TEST_F(EffectsDrawTest, ACubeShadesItsSixFacesFromOneLightAndGoesWhenItsLifeIsSpent)
{
	// The 8 is the distance from the centre to a face, so the cube is 16 units across.
	AddCenteredCubeEffect(Vector(100, 0, 0), 8.0f, Vector(1.0f, 0.5f, 0.25f), 0.15f, "effects/testcube");
	EXPECT_EQ(References("effects/testcube"), 1);
	List().DrawEffects(0.1);
	ASSERT_EQ(Drawn().size(), 1u);
	const DrawnMesh_t &mesh = Drawn()[0];
	ASSERT_EQ(mesh.m_Vertices.size(), 24u);
	Vector light(-1, -2, -3);
	VectorNormalize(light);
	for (int face = 0; face < 6; ++face)
	{
		SCOPED_TRACE(face);
		// Four consecutive vertices make up a face, so the 24 vertices are read in steps of four.
		const Vector &first = mesh.m_Vertices[static_cast<size_t>(face * 4)];
		// Which side the face is on: the axis all four corners share.
		int nAxis = -1;
		for (int axis = 0; axis < 3; ++axis)
		{
			bool bShared = true;
			for (int i = 1; i < 4; ++i)
				bShared = bShared && mesh.m_Vertices[static_cast<size_t>(face * 4 + i)][axis] == first[axis];
			if (bShared)
				nAxis = axis;
		}
		ASSERT_NE(nAxis, -1);
		const bool bMax = first[nAxis] > (nAxis == 0 ? 100.0f : 0.0f);
		EXPECT_FLOAT_EQ(std::fabs(first[nAxis] - (nAxis == 0 ? 100.0f : 0.0f)), 8.0f);
		// Opposite faces add up to 1. The light's x is about -0.267 once normalized, so the face
		// at the larger x gets (1 + 0.267) / 2, about 0.634, and its opposite about 0.366. Each
		// colour channel is then scaled by this shade.
		const float flShade = bMax ? (1.0f - light[nAxis]) * 0.5f : (light[nAxis] + 1.0f) * 0.5f;
		const uint32_t colour = mesh.m_Colours[static_cast<size_t>(face * 4)];
		EXPECT_EQ(RedOf(colour), std::lround(flShade * 255.0f));
		EXPECT_EQ(GreenOf(colour), std::lround(flShade * 0.5f * 255.0f));
		EXPECT_EQ(BlueOf(colour), std::lround(flShade * 0.25f * 255.0f));
	}
	EXPECT_EQ(List().Count(), 1) << "0.05 s of life left";
	// This pass is longer than the life that remains, yet the cube is still drawn before it is
	// removed and its material let go.
	List().DrawEffects(0.1);
	EXPECT_EQ(Drawn().size(), 2u) << "drawn in its last frame";
	EXPECT_EQ(List().Count(), 0);
	EXPECT_EQ(References("effects/testcube"), 0);
}
} // namespace effectsdrawtest
