// The particle manager: its fixed pool of 2048 blocks, the frame time it
// simulates with, its frame code, its materials by name and its removals.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/particleconvars.h"

namespace
{
using namespace particletest;

// Drives the global particle manager directly and checks what it keeps across effects: the block
// pool, the clamped frame time, the frame code, the material table and the list of effects.
// Emitters register themselves when made, so the tests never need to add one to the list. Listing
// and ownership are separate: removing an effect takes it off the list, while an emitter still
// held keeps its particles, and their pool blocks, until its last holder lets go.
class ParticleMgrTest : public ParticleTest
{
};

TEST_F(ParticleMgrTest, The2049thParticleIsRefusedAndOneGivenBackMakesRoom)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	// Nothing is simulated in this test, so no particle can expire and free a block; only
	// RemoveParticle below makes room.
	for (int i = 0; i < 2048; ++i)
		ASSERT_NE(Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), 10.0f, 1), nullptr) << i;
	EXPECT_EQ(Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), 10.0f, 1), nullptr);
	EXPECT_EQ(pEmitter->GetBinding().GetParticleCount(), 2048);

	pEmitter->GetBinding().RemoveParticle(FirstParticle(pEmitter));
	EXPECT_NE(Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), 10.0f, 1), nullptr);
}

TEST_F(ParticleMgrTest, AnUpdateSimulatesAtMostATenthOfASecond)
{
	struct Case_t
	{
		float m_flFrameTime;
		float m_flSimulated;
	};
	// A frame of 0.5 seconds is cut to 0.1, so the particle moving at 10 units a second travels 1
	// unit, not 5. Earlier emitters may still be running their particles in later rounds, but each
	// check reads only its own round's particle.
	for (const Case_t &c : {Case_t{0.5f, 0.1f}, Case_t{0.1f, 0.1f}, Case_t{0.05f, 0.05f}})
	{
		ParticleEffectPtr pEmitter = MakeEmitter();
		SimpleParticle *pParticle = Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), 10.0f, 1);
		ASSERT_NE(pParticle, nullptr);
		pParticle->m_vecVelocity = Vector(10, 0, 0);
		g_ParticleMgr.Update(c.m_flFrameTime);
		EXPECT_FLOAT_EQ(pParticle->m_flAge, c.m_flSimulated) << c.m_flFrameTime;
		EXPECT_FLOAT_EQ(pParticle->m_vecPos.x, 10.0f * c.m_flSimulated) << c.m_flFrameTime;
	}
}

TEST_F(ParticleMgrTest, AfterFrameCode65535ComesOneAndEveryBindingForgetsItsCode)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	while (g_ParticleMgr.GetFrameCode() != 65535)
		g_ParticleMgr.IncrementFrameCode();
	// Gives the binding the last code before the wrap. Codes repeat after it, so a remembered one
	// could later match a new frame by chance; the reset to 0 prevents this, and the counter skips
	// 0 so that no frame has that code.
	pEmitter->GetBinding().SetLastFrameCode(65535);
	g_ParticleMgr.IncrementFrameCode();
	EXPECT_EQ(g_ParticleMgr.GetFrameCode(), 1);
	EXPECT_EQ(pEmitter->GetBinding().GetLastFrameCode(), 0);
	g_ParticleMgr.IncrementFrameCode();
	EXPECT_EQ(g_ParticleMgr.GetFrameCode(), 2);
}

TEST_F(ParticleMgrTest, NamesDifferingInLetterCaseGiveOneMaterial)
{
	PMaterialHandle hFirst = g_ParticleMgr.FindOrAddParticleMaterial("particle/Screenspace_Fog");
	ASSERT_NE(hFirst, nullptr);
	EXPECT_EQ(g_ParticleMgr.FindOrAddParticleMaterial("PARTICLE/screenspace_fog"), hFirst);
	EXPECT_NE(g_ParticleMgr.FindOrAddParticleMaterial("particle/other"), hFirst);
	EXPECT_EQ(hFirst->m_pGroup, &hFirst->m_GroupMaterial) << "a material outside a page is its own group";
	EXPECT_GT(hFirst->m_flUMax, hFirst->m_flUMin);
	EXPECT_GT(hFirst->m_flVMax, hFirst->m_flVMin);
	g_ParticleMgr.Term();
	EXPECT_EQ(g_ParticleMgr.FindOrAddParticleMaterial("particle/screenspace_fog"), nullptr)
		<< "without a material system";
}

// Flags its own binding for removal from its update.
class CSelfRemovingEmitter final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// Only sets the flag; the manager does the removing, so the emitter is not destroyed while its
	// own Update is still running.
	void Update(float) override { GetBinding().FlagForRemoval(); }
};

TEST_F(ParticleMgrTest, ABindingFlaggedDuringTheUpdateIsRemovedInTheSameUpdate)
{
	// No ParticleEffectPtr holds this emitter, so nothing keeps it alive once the manager removes
	// it.
	auto *pEmitter = new CSelfRemovingEmitter("self removing");
	// Taken beforehand because the emitter is gone after the update; from then on the pointer
	// serves only as an address to look up.
	CParticleEffectBinding *pBinding = &pEmitter->GetBinding();
	ASSERT_TRUE(g_ParticleMgr.HasEffect(pBinding));
	g_ParticleMgr.Update(0.01f);
	EXPECT_FALSE(g_ParticleMgr.HasEffect(pBinding)) << "removed, and deleted being delete-when-done";
}

TEST_F(ParticleMgrTest, AnEffectAddedTwiceIsListedOnceAndGoesWithOneRemoval)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	CParticleEffectBinding &binding = pEmitter->GetBinding();
	const int nBefore = g_ParticleMgr.GetEffectCount();
	// The emitter is already listed from its creation; adding it again still reports success but
	// makes no second entry, so the single removal below is enough.
	EXPECT_TRUE(g_ParticleMgr.AddEffect(&binding, pEmitter.Get()));
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), nBefore);
	g_ParticleMgr.RemoveEffect(&binding);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), nBefore - 1);
	EXPECT_FALSE(g_ParticleMgr.HasEffect(&binding));
}

TEST_F(ParticleMgrTest, RemoveAllEffectsOnNoneDoesNothingAndLaterEffectsWork)
{
	g_ParticleMgr.RemoveAllEffects();
	g_ParticleMgr.RemoveAllEffects();
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 0);
	ParticleEffectPtr pEmitter = MakeEmitter();
	ASSERT_NE(Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), 1.0f, 1), nullptr);
	g_ParticleMgr.Update(0.05f);
	EXPECT_EQ(pEmitter->GetBinding().GetParticleCount(), 1);
	// The effect count drops to 0 here while the pool count stays at 1, since the held emitter
	// still owns its particle.
	g_ParticleMgr.RemoveAllEffects();
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 0);
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 1) << "a held emitter stays with its holder";
	pEmitter = nullptr;
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 0) << "and goes with it";
}

TEST_F(ParticleMgrTest, UnderTheStressTestMostParticlesAreRefusedAndEffectsStillRun)
{
	particle_simulateoverflow.SetValue(1);
	ParticleEffectPtr pEmitter = MakeEmitter();
	int nAdded = 0;
	for (int i = 0; i < 1000; ++i)
		nAdded += Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), 1.0f, 1) != nullptr;
	// The setting is global, so it is switched off as soon as the adding is done and cannot affect
	// later tests.
	particle_simulateoverflow.SetValue(0);
	// The limits are wide, 15 to 45 percent of the 1000 tries, so the test does not depend on an
	// exact number of refusals.
	EXPECT_GT(nAdded, 150);
	EXPECT_LT(nAdded, 450);
	// The step is shorter than the one-second lives, so every particle that was accepted must
	// still be there.
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(pEmitter->GetBinding().GetParticleCount(), nAdded);
}
} // namespace
