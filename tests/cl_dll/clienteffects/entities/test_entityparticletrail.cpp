// The entity particle trail: 150 particles a second from its parent's box,
// timed within the frame, and the constraint entity they must start inside.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_entityparticletrail.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace entityparticletrailtest
{
// Drives a trail by hand and reads its particles back through the trail's binding. SetUp makes the
// parent first, then fills in the lifetime and sizes and attaches the parent before the creation
// update, so each test starts from a configured trail that has not yet emitted. A test then calls
// Update with a frame time of its choice and checks ages, fields or the time left to the next
// particle.
class EntityParticleTrailTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		m_pParent = Box<C_BaseEntity>(60, Vector(100.0f, 0.0f, 50.0f), 8.0f);
		m_pTrail = Networked<C_EntityParticleTrail>(61);
		m_pTrail->m_Info.m_flLifetime = 1.0f;
		m_pTrail->m_Info.m_flStartSize = 4.0f;
		m_pTrail->m_Info.m_flEndSize = 12.0f;
		m_pTrail->SetParent(m_pParent);
		m_pTrail->OnDataChanged(DATA_UPDATE_CREATED);
	}
	void TearDown() override
	{
		m_pTrail->Release();
		TempEntsTest::TearDown();
	}
	// The particles' ages, youngest first.
	std::vector<float> Ages()
	{
		Particle *list[64];
		const int count = m_pTrail->GetBinding().GetParticleList(64, list);
		std::vector<float> ages;
		for (int i = 0; i < count; ++i)
			ages.push_back(static_cast<SimpleParticle *>(list[i])->m_flAge);
		// Sorted so that the tests do not depend on the order in which the binding lists its
		// particles.
		std::sort(ages.begin(), ages.end());
		return ages;
	}

	C_BaseEntity *m_pParent = nullptr;
	C_EntityParticleTrail *m_pTrail = nullptr;
};

TEST_F(EntityParticleTrailTest, AHundredthOfASecondFromAFreshStartMakesTwoParticlesTimedWithinTheFrame)
{
	EXPECT_FLOAT_EQ(m_pTrail->m_flSpawnInterval, 1.0f / 150.0f);
	// The frame holds one and a half intervals of 1/150 s. The first particle is due at its start
	// and ends it aged 0.01; the second is due 0.00667 s in and ends it aged 0.00333. A third
	// would be due at 0.01333, which leaves 0.00333 s to wait.
	m_pTrail->Update(0.01f);
	const std::vector<float> ages = Ages();
	ASSERT_EQ(ages.size(), 2u);
	EXPECT_NEAR(ages[0], 0.01f / 3.0f, 1e-5f);
	EXPECT_NEAR(ages[1], 0.01f, 1e-6f);
	EXPECT_NEAR(m_pTrail->m_flTimeToNextParticle, 0.01f / 3.0f, 1e-5f);
	Particle *pParticle = nullptr;
	// Either particle will do, since the checks below hold for both.
	ASSERT_EQ(m_pTrail->GetBinding().GetParticleList(1, &pParticle), 1);
	const auto *pSimple = static_cast<const SimpleParticle *>(pParticle);
	// Within the parent's box, coloured and sized as the trail says.
	for (int axis = 0; axis < 3; ++axis)
		EXPECT_LE(std::fabs(pSimple->m_vecPos[axis] - m_pParent->GetAbsOrigin()[axis]), 8.0f);
	EXPECT_EQ(pSimple->m_ucColor[0], 64);
	EXPECT_EQ(pSimple->m_ucColor[1], 140);
	EXPECT_EQ(pSimple->m_ucColor[2], 225);
	EXPECT_EQ(pSimple->m_ucStartAlpha, 64);
	EXPECT_EQ(pSimple->m_ucStartSize, 4);
	EXPECT_EQ(pSimple->m_ucEndSize, 12);
	EXPECT_FLOAT_EQ(pSimple->m_flDieTime, 1.0f);
}

TEST_F(EntityParticleTrailTest, ALiveConstraintKeepsPointsOutsideItButAGoneOneIsNotAsked)
{
	// The stand-in engine's clip finds no entity around any point.
	auto *pConstraint = Box<C_BaseEntity>(62, Vector(0.0f, 0.0f, 500.0f));
	MakeWorld();
	m_pTrail->m_hConstraintEntity = pConstraint;
	m_pTrail->Update(0.01f);
	EXPECT_TRUE(Ages().empty());
	pConstraint->Release();
	// Half a hundredth is shorter than one interval, so at most one particle can fall due here.
	m_pTrail->Update(0.005f);
	EXPECT_EQ(Ages().size(), 1u);
}

TEST_F(EntityParticleTrailTest, WithoutAParentNothingIsEmitted)
{
	m_pTrail->SetParent(nullptr);
	m_pTrail->Update(0.1f);
	EXPECT_TRUE(Ages().empty());
	// Time spent without a parent is not saved up, so a parent attached later does not set off a
	// burst of the 15 particles that 0.1 s would hold.
	EXPECT_FLOAT_EQ(m_pTrail->m_flTimeToNextParticle, 0.0f);
}
} // namespace entityparticletrailtest

namespace entityparticletrailtest
{
TEST_F(EntityParticleTrailTest, SizesOutOfByteRangeGoToTheNearestEnd)
{
	struct Case
	{
		float m_flSent;
		unsigned char m_nByte;
	};
	// The last row shows that fractions are cut off, not rounded: 7.9 becomes 7.
	const Case cases[] = {{-5.0f, 0}, {300.0f, 255}, {std::nanf(""), 0}, {7.9f, 7}};
	for (const Case &c : cases)
	{
		m_pTrail->GetBinding().RemoveAllParticles();
		// The previous case left the timer waiting for the next interval. At zero a particle is
		// due at once, so even the zero-length update below emits one.
		m_pTrail->m_flTimeToNextParticle = 0.0f;
		m_pTrail->m_Info.m_flStartSize = c.m_flSent;
		m_pTrail->m_Info.m_flEndSize = c.m_flSent;
		m_pTrail->Update(0.0f);
		Particle *pParticle = nullptr;
		ASSERT_EQ(m_pTrail->GetBinding().GetParticleList(1, &pParticle), 1);
		EXPECT_EQ(static_cast<SimpleParticle *>(pParticle)->m_ucStartSize, c.m_nByte) << c.m_flSent;
		EXPECT_EQ(static_cast<SimpleParticle *>(pParticle)->m_ucEndSize, c.m_nByte) << c.m_flSent;
	}
}
} // namespace entityparticletrailtest
