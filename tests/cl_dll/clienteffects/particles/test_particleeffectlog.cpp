// The particle manager's log ("cl_particle_log"): off it prints nothing; on, an
// effect's arrival is printed at the manager's next update, after its recipe
// has set its sort origin, and its departure with the particles it was ever
// given, those it still held and the share of each material; an effect that
// leaves before any update has its arrival printed just before.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/particleeffectlog.h"
#include "support/testsupport.h"

#include <regex>
#include <string>

namespace
{
using namespace particletest;
using testsupport::CSpewCapture;

// The log switched to the value for one test.
class ParticleEffectLogTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		cl_particle_log.SetValue(1);
	}
	void TearDown() override
	{
		cl_particle_log.SetValue(0);
		ParticleTest::TearDown();
	}

	// An emitter sorted at the point, with that many particles of the default material.
	static ParticleEffectPtr Burst(const char *pszName, const Vector &origin, int nParticles)
	{
		ParticleEffectPtr pEmitter = CSimpleEmitter::Create(pszName);
		pEmitter->SetSortOrigin(origin);
		for (int i = 0; i < nParticles; ++i)
			Simple(pEmitter).AddSimpleParticle(nullptr, origin, 10.0f, 1);
		return pEmitter;
	}
};

int CountMatches(const std::string &text, const std::string &pattern)
{
	const std::regex expression(pattern);
	return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), expression),
										  std::sregex_iterator()));
}

TEST_F(ParticleEffectLogTest, OffItPrintsNothing)
{
	cl_particle_log.SetValue(0);
	CSpewCapture spew;
	{
		ParticleEffectPtr pEmitter = Burst("quiet", Vector(100, 0, 0), 3);
		g_ParticleMgr.Update(0.05f);
	}
	g_ParticleMgr.RemoveAllEffects();
	EXPECT_EQ(spew.Text().find("particle effect"), std::string::npos) << spew.Text();
}

TEST_F(ParticleEffectLogTest, TheArrivalComesAtTheNextUpdateWithTheSortOriginTheDepartureWithTheCounts)
{
	CSpewCapture spew;
	ParticleEffectPtr pEmitter = Burst("burst", Vector(100, 0, 0), 3);
	EXPECT_EQ(spew.Text().find("particle effect"), std::string::npos) << "not before the update\n" << spew.Text();

	g_ParticleMgr.Update(0.05f);
	EXPECT_EQ(CountMatches(spew.Text(), "particle effect [0-9]+ added: \"burst\" at \\(100 0 0\\), time [0-9.]+\n"), 1)
		<< spew.Text();

	pEmitter->GetBinding().RemoveParticle(FirstParticle(pEmitter));
	g_ParticleMgr.RemoveAllEffects();
	EXPECT_EQ(CountMatches(spew.Text(), "particle effect [0-9]+ left: \"burst\" at \\(100 0 0\\), time [0-9.]+, "
										"3 particles made, 2 held: \\(default\\) 3\n"),
			  1)
		<< spew.Text();
	// Both lines carry the effect's one number.
	std::smatch added;
	std::smatch left;
	const std::string text = spew.Text();
	ASSERT_TRUE(std::regex_search(text, added, std::regex("particle effect ([0-9]+) added")));
	ASSERT_TRUE(std::regex_search(text, left, std::regex("particle effect ([0-9]+) left")));
	EXPECT_EQ(added[1], left[1]);
}

TEST_F(ParticleEffectLogTest, AnEffectGoneBeforeAnyUpdateHasItsArrivalPrintedFirst)
{
	CSpewCapture spew;
	{
		ParticleEffectPtr pEmitter = Burst("brief", Vector(0, 200, 0), 0);
	}
	g_ParticleMgr.Update(0.05f);
	const std::string text = spew.Text();
	const size_t added = text.find("added: \"brief\" at (0 200 0)");
	const size_t left = text.find("left: \"brief\" at (0 200 0)");
	ASSERT_NE(added, std::string::npos) << text;
	ASSERT_NE(left, std::string::npos) << text;
	EXPECT_LT(added, left) << text;
	EXPECT_NE(text.find("0 particles made, 0 held\n"), std::string::npos) << text;
	EXPECT_EQ(testsupport::CountOf(text, "\"brief\""), 2) << text;
}

TEST_F(ParticleEffectLogTest, EachMaterialHasItsOwnShare)
{
	PMaterialHandle hFloor = g_ParticleMgr.FindOrAddParticleMaterial("stone/floor");
	PMaterialHandle hWall = g_ParticleMgr.FindOrAddParticleMaterial("stone/wall");
	ASSERT_NE(hFloor, nullptr);
	ASSERT_NE(hWall, nullptr);
	CSpewCapture spew;
	{
		ParticleEffectPtr pEmitter = Burst("mixed", Vector(100, 0, 0), 0);
		for (int i = 0; i < 2; ++i)
			Simple(pEmitter).AddSimpleParticle(hFloor, Vector(100, 0, 0), 10.0f, 1);
		Simple(pEmitter).AddSimpleParticle(hWall, Vector(100, 0, 0), 10.0f, 1);
		g_ParticleMgr.Update(0.05f);
	}
	g_ParticleMgr.RemoveAllEffects();
	const std::string floor = ParticleMaterialOf(hFloor)->GetName();
	const std::string wall = ParticleMaterialOf(hWall)->GetName();
	const std::string text = spew.Text();
	EXPECT_NE(text.find("3 particles made, 3 held: "), std::string::npos) << text;
	EXPECT_NE(text.find(floor + " 2"), std::string::npos) << text;
	EXPECT_NE(text.find(wall + " 1"), std::string::npos) << text;
}
} // namespace
