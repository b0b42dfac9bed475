// The rocket trail: its client class and table, puffs laid by the distance
// the rocket went (at most 50 a frame), the flare drawn behind it every frame
// (whose failure ends the frame), the flames of a damaged rocket, and the
// point both trails follow on their parent.
#include "cl_dll/clienteffects/fx/sparksfixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/entities/c_rockettrail.h"
#include "cl_dll/clienteffects/entities/c_smoketrail.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace rockettrailtest
{
class RocketTrailTest : public sparkstest::SparksTest
{
protected:
	// Returns a trail that has had its creation update at the origin, so the first Update measures
	// its path from there. Values set on the trail afterwards still count, since Update reads
	// them. The caller releases it.
	C_RocketTrail *Started(int index)
	{
		auto *pTrail = Networked<C_RocketTrail>(index);
		pTrail->m_flFlareScale = 1.5f;
		pTrail->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
		pTrail->OnDataChanged(DATA_UPDATE_CREATED);
		return pTrail;
	}
	static int PuffCount(const C_RocketTrail &trail)
	{
		return trail.GetPuffEmitter()->GetBinding().GetParticleCount();
	}
	// The x of every puff, smallest first.
	static std::vector<float> PuffXs()
	{
		// Collected by effect name over the whole manager, not from one trail, so tests must not
		// leave puffs of an earlier trail behind. Sorting makes the result independent of the
		// order in which the manager holds them.
		std::vector<float> xs;
		for (const SimpleParticle *pPuff : sparkstest::ParticlesNamed<SimpleParticle>("smokeTrail"))
			xs.push_back(pPuff->m_vecPos.x);
		std::sort(xs.begin(), xs.end());
		return xs;
	}
};

TEST(RocketTrailTableTest, TheClassPairsWithTheServersAndReceivesItsProperties)
{
	const ClientClassRegistration *pClass = FindClientClass("RocketTrail");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_RocketTrail");
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_SpawnRate", "m_StartColor", "m_EndColor", "m_ParticleLifetime",
										"m_StopEmitTime", "m_MinSpeed", "m_MaxSpeed", "m_StartSize", "m_EndSize",
										"m_SpawnRadius", "m_bEmit", "m_nAttachment", "m_Opacity", "m_bDamaged",
										"m_flFlareScale"}));
}

TEST_F(RocketTrailTest, PuffsLieEveryHalfStartSizeAlongThePathAtMostFiftyAFrame)
{
	struct Case
	{
		float m_flDistance;
		float m_flStartSize;
		int m_nPuffs;
		// The puffs are spread evenly over the whole distance, so the gap is the distance divided
		// by their number and not half the start size. 100 / 17.5 gives 5 whole puffs, 20 apart;
		// 2000 / 17.5 would give 114, is cut to 50, and they lie 40 apart. A distance of 17 is
		// short of one puff.
		float m_flSpacing;
	};
	const Case cases[] = {
		{100.0f, 35.0f, 5, 20.0f},
		{2000.0f, 35.0f, 50, 40.0f},
		{17.5f, 35.0f, 1, 17.5f},
		{17.0f, 35.0f, 0, 0.0f},
		{100.0f, 0.0f, 0, 0.0f},
		{100.0f, -35.0f, 0, 0.0f},
	};
	for (const Case &c : cases)
	{
		C_RocketTrail *pTrail = Started(40);
		pTrail->m_StartSize = c.m_flStartSize;
		pTrail->SetAbsOrigin(Vector(c.m_flDistance, 0.0f, 0.0f));
		pTrail->Update(0.1f);
		EXPECT_EQ(PuffCount(*pTrail), c.m_nPuffs) << c.m_flDistance << " at size " << c.m_flStartSize;
		const std::vector<float> xs = PuffXs();
		// The first puff lies one gap ahead of the old position and the last one on the new
		// position: 5 x 20 = 100. Nothing is laid at the old position, where the previous frame
		// ended.
		for (size_t j = 0; j < xs.size(); ++j)
			EXPECT_NEAR(xs[j], c.m_flSpacing * static_cast<float>(j + 1), 1e-2f) << c.m_flDistance << " puff " << j;
		// The position moves on even when no puff was laid, so the 17 units of the short case are
		// not saved up for the next frame.
		EXPECT_EQ(pTrail->m_vecLastPosition, Vector(c.m_flDistance, 0.0f, 0.0f));
		pTrail->Release();
		// PuffXs looks puffs up by name, so those of this case have to go before the next one
		// counts.
		g_ParticleMgr.RemoveAllEffects();
	}
}

TEST_F(RocketTrailTest, AStillRocketLaysNoSmokeButDrawsItsFlareEveryFrame)
{
	C_RocketTrail *pTrail = Started(41);
	// The particle manager is not updated in this loop, so the flares of earlier frames remain and
	// the count equals the number of frames.
	for (int frame = 1; frame <= 3; ++frame)
	{
		pTrail->Update(0.02f);
		EXPECT_EQ(sparkstest::EffectsNamed("MuzzleFlash").size(), static_cast<size_t>(frame));
	}
	EXPECT_EQ(PuffCount(*pTrail), 0);
	EXPECT_EQ(sparkstest::ParticleCountNamed("MuzzleFlash"), 3 * C_RocketTrail::FLARE_PARTICLES);
	pTrail->Release();
}

TEST_F(RocketTrailTest, TheFlareRunsBackFromTheRocketAndShrinks)
{
	C_RocketTrail *pTrail = Started(42);
	// A yaw of 90 turns the rocket towards +y, so its flare has to lie along -y.
	pTrail->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));
	pTrail->Update(0.02f);
	std::vector<SimpleParticle *> flare = sparkstest::ParticlesNamed<SimpleParticle>("MuzzleFlash");
	ASSERT_EQ(flare.size(), static_cast<size_t>(C_RocketTrail::FLARE_PARTICLES));
	// Puts the particle nearest to the rocket first, so that the index gives the distance behind
	// it.
	std::sort(flare.begin(), flare.end(),
			  [](const SimpleParticle *a, const SimpleParticle *b) { return a->m_vecPos.y > b->m_vecPos.y; });
	for (size_t i = 0; i < flare.size(); ++i)
	{
		const SimpleParticle &particle = *flare[i];
		// Behind a rocket facing +y, 2 x the flare scale 1.5 apart.
		EXPECT_NEAR(particle.m_vecPos.y, -3.0f * static_cast<float>(i + 1), 1e-4f) << i;
		EXPECT_NEAR(particle.m_vecPos.x, 0.0f, 1e-4f) << i;
		// Shorter than the frame of 0.02 s just run, which is why the flare has to be made anew in
		// every frame.
		EXPECT_FLOAT_EQ(particle.m_flDieTime, 0.01f);
		EXPECT_EQ(particle.m_ucStartAlpha, 255);
		EXPECT_EQ(particle.m_ucEndAlpha, 128);
		EXPECT_EQ(particle.m_ucColor[0], 255);
		// One particle keeps its size for life; the shrinking is from particle to particle along
		// the flare.
		EXPECT_EQ(particle.m_ucStartSize, particle.m_ucEndSize);
		EXPECT_EQ(particle.m_vecVelocity, Vector(0.0f, 0.0f, 0.0f));
	}
	// Draws halfway: 5.5 x 11 / 9 x 1.5 first, 5.5 x 4 / 9 x 1.5 last.
	EXPECT_EQ(flare.front()->m_ucStartSize, 10);
	// The products are 10.08 and 3.67. They are truncated, not rounded, when they become bytes.
	EXPECT_EQ(flare.back()->m_ucStartSize, 3);
	pTrail->Release();
}

// The two trails fail for different reasons: one has moved but gets a frame of no length, the
// other gets time but never had its creation update.
TEST_F(RocketTrailTest, AFrameOfNoTimeAndATrailNotStartedDoNothing)
{
	C_RocketTrail *pTrail = Started(43);
	pTrail->SetAbsOrigin(Vector(100.0f, 0.0f, 0.0f));
	pTrail->Update(0.0f);
	auto *pIdle = Networked<C_RocketTrail>(44);
	pIdle->Update(0.1f);
	EXPECT_TRUE(sparkstest::EffectsNamed("MuzzleFlash").empty());
	EXPECT_EQ(PuffCount(*pTrail), 0);
	// The old position is kept, so the next frame with time in it still covers the 100 units.
	EXPECT_EQ(pTrail->m_vecLastPosition, Vector(0.0f, 0.0f, 0.0f));
	pIdle->Release();
	pTrail->Release();
}

// The flare does not depend on m_bEmit. The last position has to follow the rocket while the smoke
// is off, or switching it on again would lay puffs along the whole way flown without it.
TEST_F(RocketTrailTest, ASwitchedOffRocketFlaresAndMovesOnWithoutSmoke)
{
	C_RocketTrail *pTrail = Started(45);
	pTrail->m_bEmit = false;
	pTrail->SetAbsOrigin(Vector(100.0f, 0.0f, 0.0f));
	pTrail->Update(0.1f);
	EXPECT_EQ(PuffCount(*pTrail), 0);
	EXPECT_EQ(sparkstest::ParticleCountNamed("MuzzleFlash"), C_RocketTrail::FLARE_PARTICLES);
	EXPECT_EQ(pTrail->m_vecLastPosition, Vector(100.0f, 0.0f, 0.0f));
	pTrail->Release();
}

TEST_F(RocketTrailTest, APuffTakesTheTrailsParameters)
{
	C_RocketTrail *pTrail = Started(46);
	// Sets the random draws to their upper end, so the values below are exact and are the greatest
	// ones a puff can get.
	UseFraction(1.0f);
	// Just half the start size of 35, which gives exactly one puff.
	pTrail->SetAbsOrigin(Vector(17.5f, 0.0f, 0.0f));
	pTrail->Update(0.1f);
	std::vector<SimpleParticle *> puffs = sparkstest::ParticlesNamed<SimpleParticle>("smokeTrail");
	ASSERT_EQ(puffs.size(), 1u);
	const SimpleParticle &puff = *puffs[0];
	// Lifetime 5: 1.1 x 5 + 5.
	EXPECT_FLOAT_EQ(puff.m_flDieTime, 10.5f);
	EXPECT_FLOAT_EQ(puff.m_flAge, 0.0f);
	// The random box's corner (1, 1, 1) x the greatest speed 4.
	EXPECT_NEAR(puff.m_vecVelocity.x, 4.0f, 1e-4f);
	EXPECT_NEAR(puff.m_vecVelocity.z, 4.0f, 1e-4f);
	// The grey 0.5 x 1.25 and the opacity 0.5 x 1.25, on the byte scale.
	for (unsigned char channel : puff.m_ucColor)
		EXPECT_EQ(channel, 159);
	// 0.5 x 1.25 x 255 = 159.4, cut to 159. The puff fades from there to nothing.
	EXPECT_EQ(puff.m_ucStartAlpha, 159);
	EXPECT_EQ(puff.m_ucEndAlpha, 0);
	// 1.25 x 35 and 1.25 x 55, truncated.
	EXPECT_EQ(puff.m_ucStartSize, 43);
	EXPECT_EQ(puff.m_ucEndSize, 68);
	EXPECT_FLOAT_EQ(puff.m_flRoll, 360.0f);
	EXPECT_FLOAT_EQ(puff.m_flRollRate, 8.0f);
	pTrail->Release();
}

// The flames gather around the rocket's new position, 64 units up, and not around the one it left.
// Their place is random, so the test bounds it to 8 units on each axis.
TEST_F(RocketTrailTest, ADamagedRocketShedsEightFlamesAFrame)
{
	struct Case
	{
		bool m_bDamaged;
		int m_nFlames;
	};
	const Case cases[] = {{false, 0}, {true, C_RocketTrail::DAMAGE_FLAMES}};
	for (const Case &c : cases)
	{
		C_RocketTrail *pTrail = Started(47);
		pTrail->m_bDamaged = c.m_bDamaged;
		pTrail->SetAbsOrigin(Vector(0.0f, 0.0f, 64.0f));
		pTrail->Update(0.05f);
		const std::vector<SimpleParticle *> flames =
			sparkstest::ParticlesNamed<SimpleParticle>("C_RocketTrail::damaged");
		EXPECT_EQ(static_cast<int>(flames.size()), c.m_nFlames) << c.m_bDamaged;
		for (const SimpleParticle *pFlame : flames)
		{
			for (int axis = 0; axis < 3; ++axis)
				EXPECT_LE(std::fabs(pFlame->m_vecPos[axis] - Vector(0.0f, 0.0f, 64.0f)[axis]), 8.0f);
			EXPECT_FLOAT_EQ(pFlame->m_flDieTime, 0.25f);
			EXPECT_EQ(pFlame->m_ucStartSize, 8);
			EXPECT_EQ(pFlame->m_ucEndSize, 32);
			EXPECT_EQ(pFlame->m_ucStartAlpha, 255);
			EXPECT_EQ(pFlame->m_ucEndAlpha, 0);
		}
		pTrail->Release();
		// Flames are counted by effect name, so the leftovers of one case would be added to the
		// next.
		g_ParticleMgr.RemoveAllEffects();
	}
}

TEST_F(RocketTrailTest, AFlareThatCannotBeHadEndsTheFrameBeforeSmokeAndFlames)
{
	// Room for half a flare.
	UsePool(C_RocketTrail::FLARE_PARTICLES / 2);
	C_RocketTrail *pTrail = Started(48);
	// Damaged and moved by 100 units, this rocket would shed flames and lay puffs in an ordinary
	// frame. That neither appears shows that the frame ended at the flare.
	pTrail->m_bDamaged = true;
	pTrail->SetAbsOrigin(Vector(100.0f, 0.0f, 0.0f));
	pTrail->Update(0.1f);
	// The particles that the pool could still give stay in the flare; they are not taken back.
	EXPECT_EQ(sparkstest::ParticleCountNamed("MuzzleFlash"), C_RocketTrail::FLARE_PARTICLES / 2);
	EXPECT_TRUE(sparkstest::EffectsNamed("C_RocketTrail::damaged").empty());
	EXPECT_EQ(PuffCount(*pTrail), 0);
	// The path is not marked as covered, so a later frame still measures from the old position.
	EXPECT_EQ(pTrail->m_vecLastPosition, Vector(0.0f, 0.0f, 0.0f));
	pTrail->Release();
}

// An entity with one attachment, number 2, at a fixed place.
class C_AttachmentHolder : public C_BaseEntity
{
public:
	// Answers for its one number. For another it returns false and leaves both outputs as they
	// were.
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		if (number != ATTACHMENT)
			return false;
		origin = Vector(7.0f, 8.0f, 9.0f);
		angles = QAngle(0.0f, 45.0f, 0.0f);
		return true;
	}

	static constexpr int ATTACHMENT = 2;
};

TEST_F(RocketTrailTest, BothTrailsFollowTheirParentsAttachmentOnlyWhenTheyNameOneAboveZero)
{
	struct Case
	{
		int m_nAttachment;
		Vector m_vecOrigin;
		QAngle m_Angles;
	};
	const Case cases[] = {
		{-1, Vector(1.0f, 2.0f, 3.0f), QAngle(0.0f, 90.0f, 0.0f)},
		{0, Vector(1.0f, 2.0f, 3.0f), QAngle(0.0f, 90.0f, 0.0f)},
		{C_AttachmentHolder::ATTACHMENT, Vector(7.0f, 8.0f, 9.0f), QAngle(0.0f, 45.0f, 0.0f)},
	};
	auto *pParent = Networked<C_AttachmentHolder>(49);
	pParent->SetAbsOrigin(Vector(1.0f, 2.0f, 3.0f));
	pParent->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));
	// Both kinds are driven through their common base, so the same cases have to hold for each.
	C_PuffTrail *trails[] = {Networked<C_SmokeTrail>(50), Networked<C_RocketTrail>(51)};
	for (C_PuffTrail *pTrail : trails)
	{
		for (const Case &c : cases)
		{
			pTrail->m_nAttachment = c.m_nAttachment;
			// Start values that no case expects, so a call that left its outputs unwritten would
			// be noticed.
			Vector origin(-1.0f, -1.0f, -1.0f);
			QAngle angles(-1.0f, -1.0f, -1.0f);
			pTrail->GetAttachedEntityOrigin(pParent, origin, angles);
			EXPECT_EQ(origin, c.m_vecOrigin) << pTrail->GetClientClassName() << " attachment " << c.m_nAttachment;
			EXPECT_EQ(angles, c.m_Angles) << pTrail->GetClientClassName() << " attachment " << c.m_nAttachment;
		}
		pTrail->Release();
	}
	pParent->Release();
}
} // namespace rockettrailtest
