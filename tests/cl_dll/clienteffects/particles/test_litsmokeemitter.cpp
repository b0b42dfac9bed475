// The lit smoke emitter: particles shaded by the ambient, the local and the
// published light, brightened back to 255 at most; a particle on a light takes
// it a thousandfold; a material that lights itself leaves the published light
// to the manager, which gets it when drawing starts; particles age and fly
// straight until their die time.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/litsmokeemitter.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "interfaces/iqmaterialsystem.h"

#include <string>

namespace
{
using namespace particletest;

// A material that sets "$USINGPIXELSHADER" to the text given, or not at all.
class CPixelShaderMaterial final : public IQMaterial
{
public:
	// Keeps the pointer, not a copy, so the text must outlive the material; the tests pass
	// literals. Null stands for a material without the variable.
	explicit CPixelShaderMaterial(const char *pszValue) : m_pszValue(pszValue) {}
	const char *GetName() const override { return "effects/litsmoke"; }
	const char *GetTextureGroupName() const override { return "ClientEffect textures"; }
	bool IsErrorMaterial() const override { return false; }
	void IncrementReferenceCount() override {}
	void DecrementReferenceCount() override {}
	int GetReferenceCount() const override { return 0; }
	const char *GetVariableText(const char *pszName) const override
	{
		// Wrapping the name in a std::string compares the characters instead of the pointers, and
		// the case has to match.
		return std::string(pszName) == "$USINGPIXELSHADER" ? m_pszValue : nullptr;
	}
	IQMaterialVar *FindVar(const char *, bool *, bool) override { return nullptr; }
	const char *GetShaderName() const override { return "Sprite"; }

private:
	const char *m_pszValue;
};

class LitSmokeEmitterTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		m_pHolder = new CLitSmokeEmitter("lit smoke");
		m_pHolder->GetBinding().SetSkipNextSimulation(false);
	}
	void TearDown() override
	{
		m_pHolder = nullptr;
		// The manager is global, so a light published by one test would still be there in the
		// next. StartingToDrawPublishesThePublishedLightIntoTheManager expects to find intensity 0
		// before anything is published.
		g_ParticleMgr.SetDirectionalLight(ParticleDirectionalLight{});
		ParticleTest::TearDown();
	}
	CLitSmokeEmitter &Emitter() { return *static_cast<CLitSmokeEmitter *>(m_pHolder.Get()); }

	// Black, alpha 255, half-width 10 growing to 20, half-way through a 2 s life.
	static LitSmokeParticle Puff(const Vector &position)
	{
		// Zeroing the particle makes its own colour black, so whatever colour is drawn comes from
		// the lights.
		LitSmokeParticle particle{};
		particle.m_vecPos = position;
		particle.m_ucAlpha = 255;
		particle.m_flAge = 1.0f;
		particle.m_flDieTime = 2.0f;
		particle.m_ucStartSize = 10;
		particle.m_ucEndSize = 20;
		return particle;
	}
	// The vertices drawn for the particle alone, with the identity as effect matrix.
	std::vector<CRecordingMesh::Vertex_t> Draw(LitSmokeParticle &particle)
	{
		// With the identity, particle positions and light positions are in the same space, so the
		// distances in the cases can be read off directly.
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		CRecordingMesh mesh;
		DrawOneParticle(Emitter(), particle, mesh);
		return mesh.m_Drawn;
	}
	// Drops the alpha in the top byte. Red is in bits 16 to 23 and blue in the lowest byte: colour
	// (0.5, 0.25, 0) is expected as 0x7F4000.
	static uint32_t Rgb(uint32_t nColour) { return nColour & 0xFFFFFFu; }

	ParticleEffectPtr m_pHolder;
};

TEST_F(LitSmokeEmitterTest, EachLightAddsItsColourTimesIntensityOverTheSquaredDistance)
{
	struct Case_t
	{
		Vector m_vecLocal;
		float m_flLocalIntensity;
		Vector m_vecPublished;
		float m_flPublishedIntensity;
		uint32_t m_nRgb;
	};
	// Red, green and blue all differ, so swapped channels would show, and red at twice green shows
	// whether scaling back keeps the proportions.
	const Vector colour(0.5f, 0.25f, 0.0f);
	const Case_t cases[] = {
		// 10 units away, intensity 100: the colour itself, as a fraction of 255.
		{Vector(10, 0, 0), 100.0f, Vector(0, 0, 0), 0.0f, 0x7F4000u},
		{Vector(0, 0, 0), 0.0f, Vector(0, 10, 0), 100.0f, 0x7F4000u},
		// Both: twice as bright.
		{Vector(10, 0, 0), 100.0f, Vector(0, 0, 10), 100.0f, 0xFF7F00u},
		// Intensity 0 adds nothing.
		{Vector(0, 0, 0), 0.0f, Vector(0, 0, 0), 0.0f, 0x000000u},
		// On the light: a thousandfold, scaled back so that red is 255.
		{Vector(0, 0, 0), 1.0f, Vector(0, 0, 0), 0.0f, 0xFF7F00u},
	};
	for (const Case_t &c : cases)
	{
		// Both lights are set in each pass, so nothing carries over from the case before.
		// Intensity 100 at distance 10 gives a factor of 100 / 10² = 1, and two such lights add up
		// to (1, 0.5, 0).
		Emitter().SetLocalLight(c.m_vecLocal, colour, c.m_flLocalIntensity);
		Emitter().SetPublishedLight(c.m_vecPublished, colour, c.m_flPublishedIntensity);
		LitSmokeParticle particle = Puff(Vector(0, 0, 0));
		const auto drawn = Draw(particle);
		ASSERT_EQ(drawn.size(), 4u) << c.m_flLocalIntensity << " " << c.m_flPublishedIntensity;
		// In the last case a thousandfold (0.5, 0.25) is (500, 250). Dividing by the larger gives
		// (1, 0.5), hence 0xFF7F00: the hue is kept, where clamping each channel would have given
		// yellow.
		EXPECT_EQ(Rgb(drawn[0].m_nColour), c.m_nRgb) << c.m_flLocalIntensity << " " << c.m_flPublishedIntensity;
		// Light changes the colour only; the alpha at mid-life stays at its full 255.
		EXPECT_EQ(drawn[0].m_nColour >> 24, 255u);
	}
}

TEST_F(LitSmokeEmitterTest, AMaterialThatLightsItselfLeavesThePublishedLightOut)
{
	struct Case_t
	{
		const char *m_pszValue;
		bool m_bLightsItself;
	};
	for (const Case_t &c : {Case_t{"1", true}, Case_t{"0", false}, Case_t{nullptr, false}})
	{
		const char *pszWhat = c.m_pszValue ? c.m_pszValue : "none";
		CPixelShaderMaterial material(c.m_pszValue);
		// The flag is settled here from the material's text. Of the three cases only "1" turns it
		// on; "0" and a missing variable leave it off.
		Emitter().GetLighting().Init(&g_ParticleMgr, &material);
		EXPECT_EQ(Emitter().GetLighting().m_bUsingPixelShader, c.m_bLightsItself) << pszWhat;
		// A black local light with no intensity leaves the published light as the only source, so
		// a black result means that it was left out.
		Emitter().SetLocalLight(Vector(0, 0, 0), Vector(0, 0, 0), 0.0f);
		Emitter().SetPublishedLight(Vector(10, 0, 0), Vector(0.5f, 0.5f, 0.5f), 100.0f);
		LitSmokeParticle particle = Puff(Vector(0, 0, 0));
		const auto drawn = Draw(particle);
		ASSERT_EQ(drawn.size(), 4u);
		// Where the emitter does the lighting, 100 / 10² = 1 times 0.5 gives 0x7F in each channel.
		EXPECT_EQ(Rgb(drawn[0].m_nColour), c.m_bLightsItself ? 0u : 0x7F7F7Fu) << pszWhat;
	}
	// A null material is accepted and counts as one that does not light itself.
	Emitter().GetLighting().Init(&g_ParticleMgr, nullptr);
	EXPECT_FALSE(Emitter().GetLighting().m_bUsingPixelShader);
}

TEST_F(LitSmokeEmitterTest, StartingToDrawPublishesThePublishedLightIntoTheManager)
{
	Matrix4x4 effectMatrix;
	// Set before Init on purpose: the values expected at the end show that Init keeps a light set
	// earlier.
	Emitter().SetPublishedLight(Vector(1, 2, 3), Vector(0.25f, 0.5f, 1), 7.0f);
	// Before Init there is nobody to publish to.
	Emitter().StartRender(effectMatrix);
	// Filled through the reference by the call below, so it holds what the manager has, not what
	// the emitter was given.
	ParticleDirectionalLight published;
	g_ParticleMgr.GetDirectionalLight(published);
	EXPECT_EQ(published.m_flIntensity, 0.0f);
	Emitter().Init("effects/litsmoke", Vector(5, 5, 5));
	EXPECT_TRUE(Emitter().IsInitialized());
	Emitter().StartRender(effectMatrix);
	g_ParticleMgr.GetDirectionalLight(published);
	EXPECT_EQ(published.m_vecPosition, Vector(1, 2, 3));
	EXPECT_EQ(published.m_vecColour, Vector(0.25f, 0.5f, 1));
	EXPECT_EQ(published.m_flIntensity, 7.0f);
}

TEST_F(LitSmokeEmitterTest, SizeAlphaAndColourFollowTheShareOfLifeLived)
{
	struct Case_t
	{
		float m_flAge;
		float m_flHalfWidth;
		// -1 for none drawn.
		int m_nAlpha;
		uint32_t m_nRgb;
	};
	// With the ambient black, the drawn colour is the particle's own 255 times the share of life
	// lived: a half gives 0x7F, a quarter 0x40.
	Emitter().GetLighting().m_vecAmbient = Vector(0, 0, 0);
	// The half-width runs from 10 to 20 with the share lived, so a quarter gives 12.5. Alpha
	// follows half a sine wave instead: 255 * sin(pi * 0.25) is about 180, with the full 255 at
	// mid-life.
	for (const Case_t &c : {Case_t{1.0f, 15.0f, 255, 0x7F7F7Fu}, Case_t{0.5f, 12.5f, 180, 0x404040u},
							Case_t{0.0f, 10.0f, -1, 0}})
	{
		LitSmokeParticle particle = Puff(Vector(0, 0, -50));
		particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = 255;
		particle.m_flAge = c.m_flAge;
		const auto drawn = Draw(particle);
		// At age 0 the alpha is zero and the particle is left out altogether, so there are no
		// vertices to look at.
		if (c.m_nAlpha < 0)
		{
			EXPECT_TRUE(drawn.empty()) << c.m_flAge;
			continue;
		}
		ASSERT_EQ(drawn.size(), 4u) << c.m_flAge;
		// Vertices 0 and 2 are opposite corners of the quad, so their x distance is the full
		// width, twice the half-width.
		EXPECT_NEAR(drawn[2].m_flPosition[0] - drawn[0].m_flPosition[0], 2.0f * c.m_flHalfWidth, 1e-4f) << c.m_flAge;
		// Cast to int because a difference of unsigned values would wrap; the tolerance of 1
		// allows for rounding to a byte.
		EXPECT_NEAR(static_cast<int>(drawn[0].m_nColour >> 24), c.m_nAlpha, 1) << c.m_flAge;
		// The particle is grey, so its lowest byte stands for all three channels.
		EXPECT_NEAR(static_cast<int>(drawn[0].m_nColour & 0xFF), static_cast<int>(c.m_nRgb & 0xFF), 1) << c.m_flAge;
	}
}

TEST_F(LitSmokeEmitterTest, ParticlesAgeAndFlyStraightUntilTheirDieTime)
{
	auto *pParticle =
		static_cast<LitSmokeParticle *>(Emitter().AddParticle(sizeof(LitSmokeParticle), nullptr, Vector(0, 0, 0)));
	ASSERT_NE(pParticle, nullptr);
	pParticle->m_vecVelocity = Vector(10, 0, 20);
	pParticle->m_flAge = 0.0f;
	// Lies between the first and second step: at age 0.1 the particle is still alive, at 0.2 it is
	// past its die time.
	pParticle->m_flDieTime = 0.15f;
	g_ParticleMgr.Update(0.1f);
	// Asserted rather than expected, since pParticle may only be read while the emitter still
	// holds the particle.
	ASSERT_EQ(m_pHolder->GetBinding().GetParticleCount(), 1);
	EXPECT_NEAR(pParticle->m_flAge, 0.1f, 1e-6f);
	EXPECT_NEAR(pParticle->m_vecPos.x, 1.0f, 1e-5f);
	EXPECT_NEAR(pParticle->m_vecPos.z, 2.0f, 1e-5f);
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(m_pHolder->GetBinding().GetParticleCount(), 0);
}
} // namespace
