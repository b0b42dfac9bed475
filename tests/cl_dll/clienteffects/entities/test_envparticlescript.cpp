// The particle script: particles its animation events put on its attachments,
// their place by the sequence scale, and their removal by event, by attachment
// and by a change of sequence.
#include "cl_dll/animation/baseanimatingfixture.h"

#include "cl_dll/clienteffects/entities/c_envparticlescript.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "engine/services/materialsystem.h"

#include <vector>

namespace envparticlescripttest
{
using baseanimatingtest::BaseAnimatingTest;

// Fires animation events at a script entity and reads the particles they make from its binding.
// The particle manager is started before the script's creation update and ended only after the
// script is released, because the script's binding is registered with it. Events create particles
// at once, while removal is looked at only after a simulation step, so tests that destroy
// particles call Simulate before counting.
class EnvParticleScriptTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		ASSERT_TRUE(g_ParticleMgr.Init(2048, &MaterialSystem()));
		PlaceAttachment(0, Vector(4.0f, 0.0f, 0.0f));
		PlaceAttachment(1, Vector(0.0f, 0.0f, 8.0f));
		m_pScript = Animated<C_EnvParticleScript>(50);
		m_pScript->m_nSequence = baseanimatingtest::kIdle;
		m_pScript->m_flSequenceScale = 1.0f;
		m_pScript->SetAbsOrigin(Vector(10.0f, 20.0f, 30.0f));
		m_pScript->OnDataChanged(DATA_UPDATE_CREATED);
	}
	void TearDown() override
	{
		m_pScript->Release();
		g_ParticleMgr.Term();
		BaseAnimatingTest::TearDown();
	}
	void Fire(int event, const char *pszOptions)
	{
		// The entity's own place is passed as the event's; the tests expect the particle on the
		// attachment named in the options instead.
		m_pScript->FireEvent(m_pScript->GetAbsOrigin(), m_pScript->GetAbsAngles(), event, pszOptions);
	}
	std::vector<C_EnvParticleScript::ScriptParticle *> Particles()
	{
		Particle *list[16];
		const int count = m_pScript->GetBinding().GetParticleList(16, list);
		std::vector<C_EnvParticleScript::ScriptParticle *> particles;
		for (int i = 0; i < count; ++i)
			particles.push_back(static_cast<C_EnvParticleScript::ScriptParticle *>(list[i]));
		return particles;
	}
	// The full position of the attachment, before any sequence scale is applied.
	Vector AttachmentPosition(const char *pszName)
	{
		Vector origin;
		QAngle angles;
		EXPECT_TRUE(m_pScript->GetAttachment(m_pScript->FindAttachment(pszName), origin, angles));
		return origin;
	}
	void Simulate() { m_pScript->GetBinding().SimulateParticles(0.1f); }

	C_EnvParticleScript *m_pScript = nullptr;
};

TEST_F(EnvParticleScriptTest, AParticleSitsOnItsAttachmentBroughtTowardsTheOriginByTheSequenceScale)
{
	// The scale multiplies the offset from the entity's origin. For an attachment 4 units away,
	// these put the particle 4, 2, 0 and 8 units out: on it, halfway, at the origin and beyond it.
	const float scales[] = {1.0f, 0.5f, 0.0f, 2.0f};
	const Vector origin = m_pScript->GetAbsOrigin();
	const Vector attachment = AttachmentPosition("muzzle");
	// With the attachment on the origin every scale would give the same point and the loop would
	// prove nothing.
	ASSERT_NE(attachment, origin);
	for (const float scale : scales)
	{
		// Clears the previous scale's particle; the simulation step carries the removal out, so
		// the count of one below is this round's alone.
		m_pScript->DestroyAllParticles();
		Simulate();
		// Set before the event, because the particle's place is checked as soon as it is created.
		m_pScript->m_flSequenceScale = scale;
		Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, "muzzle particle/glow");
		const auto particles = Particles();
		ASSERT_EQ(particles.size(), 1u) << "scale " << scale;
		const Vector expected = origin + (attachment - origin) * scale;
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(particles[0]->m_vecPos[axis], expected[axis], 1e-3f) << "scale " << scale;
		// It follows the attachment, scaled the same, as it simulates.
		Simulate();
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(particles[0]->m_vecPos[axis], expected[axis], 1e-3f) << "scale " << scale;
		EXPECT_EQ(particles[0]->m_nAttachment, m_pScript->FindAttachment("muzzle"));
	}
}

TEST_F(EnvParticleScriptTest, OptionsThatDoNotNameAnAttachmentAndAMaterialMakeNoParticle)
{
	// In order: an unknown attachment, an attachment with no material, empty options and no
	// options at all.
	const char *options[] = {"nosuch particle/glow", "muzzle", "", nullptr};
	for (const char *pszOptions : options)
		Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, pszOptions);
	EXPECT_TRUE(Particles().empty());
	// Nothing is expected of this call but that it returns when given null options.
	Fire(C_EnvParticleScript::EVENT_DESTROY_PARTICLES, nullptr);
}

TEST_F(EnvParticleScriptTest, AMaterialWithoutASpriteSizeGivesSizeOneHundredAndWidensTheCull)
{
	Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, "eyes particle/glow");
	const auto particles = Particles();
	ASSERT_EQ(particles.size(), 1u);
	EXPECT_FLOAT_EQ(particles[0]->m_flSize, 100.0f);
	// The largest size is kept on the script as well, so that the cull allows for a particle
	// reaching past its centre.
	EXPECT_FLOAT_EQ(m_pScript->m_flMaxParticleSize, 100.0f);
}

TEST_F(EnvParticleScriptTest, TheDestroyEventRemovesOnlyTheParticlesOfItsAttachment)
{
	Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, "eyes particle/glow");
	Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, "muzzle particle/glow");
	Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, "muzzle particle/glow");
	// The number returned is of the particles left, not of those removed. An unknown name matches
	// none, so all three remain.
	EXPECT_EQ(m_pScript->DestroyParticlesAt("nosuch"), 3);
	Fire(C_EnvParticleScript::EVENT_DESTROY_PARTICLES, "muzzle");
	// The two muzzle particles leave the list in this step, and only the one on the eyes is left.
	Simulate();
	const auto particles = Particles();
	ASSERT_EQ(particles.size(), 1u);
	EXPECT_EQ(particles[0]->m_nAttachment, m_pScript->FindAttachment("eyes"));
}

TEST_F(EnvParticleScriptTest, ChangingTheSequenceRemovesEveryParticleAtTheNextSimulation)
{
	struct Case
	{
		int m_nNewSequence;
		size_t m_nLeft;
	};
	// An update that repeats the sequence keeps both particles; only a different one clears them.
	const Case cases[] = {{baseanimatingtest::kIdle, 2u}, {baseanimatingtest::kOnce, 0u}};
	for (const Case &c : cases)
	{
		m_pScript->DestroyAllParticles();
		Simulate();
		// Put back to idle before the events, since the previous case may have left another
		// sequence in place.
		m_pScript->m_nSequence = baseanimatingtest::kIdle;
		Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, "eyes particle/glow");
		Fire(C_EnvParticleScript::EVENT_CREATE_PARTICLE, "muzzle particle/glow");
		// The new sequence is written between the two calls, as an update from the server would do
		// it, so that the script can compare the sequence before with the one after.
		m_pScript->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		m_pScript->m_nSequence = c.m_nNewSequence;
		m_pScript->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		Simulate();
		EXPECT_EQ(Particles().size(), c.m_nLeft) << "sequence " << c.m_nNewSequence;
	}
}

TEST_F(EnvParticleScriptTest, TheModelItselfIsNeverSeen)
{
	// The script counts as drawable although drawing its model yields nothing; its particles are
	// drawn through the particle manager, where its binding must stay registered.
	EXPECT_TRUE(m_pScript->ShouldDraw());
	EXPECT_EQ(m_pScript->DrawModel(0), 0);
	EXPECT_EQ(m_pScript->GetFxBlend(), 0);
	EXPECT_EQ(m_pScript->GetSortOrigin(), Vector(10.0f, 20.0f, 30.0f));
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&m_pScript->GetBinding()));
}
} // namespace envparticlescripttest
