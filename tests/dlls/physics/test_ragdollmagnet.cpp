// The ragdoll magnet: which magnet a dying character is pulled by (targeted,
// nearest within reach, never a disabled one), a bar magnet's square reach,
// and the pull itself with its debug line.
#include "physicsmotionfixture.h"

#include "dlls/physics/constraints/ragdollmagnet.h"
#include "dlls/physics/physbox.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <limits>

extern ConVar ai_debug_ragdoll_magnets;

namespace
{
class RagdollMagnetTest : public PhysicsMotionTest
{
protected:
	CRagdollMagnet *Magnet(EntityKeys keys) { return Spawn<CRagdollMagnet>("phys_ragdollmagnet", keys); }
	// A point entity standing in for a dying character, its centre at the origin given.
	CBaseEntity *Body(const char *pszOrigin, const char *pszName = "victim")
	{
		// The default name is what the magnets' "target" keys match, so renaming it breaks the
		// targeting tests.
		return SpawnWithKeys("info_landmark", {{"origin", pszOrigin}, {"targetname", pszName}});
	}
};
} // namespace

TEST_F(RagdollMagnetTest, TheNearerOfTwoPointMagnetsWithinReachPulls)
{
	Magnet({{"origin", "300 0 0"}, {"radius", "500"}, {"force", "100"}});
	CRagdollMagnet *pNear = Magnet({{"origin", "0 200 0"}, {"radius", "500"}, {"force", "100"}});
	// The closest magnet of the three, but 150 away with a radius of 100, so out of reach.
	Magnet({{"origin", "0 0 150"}, {"radius", "100"}, {"force", "100"}});
	CBaseEntity *pBody = Body("0 0 0");
	EXPECT_EQ(CRagdollMagnet::FindBestMagnet(pBody), pNear);
	// The pull is the unit direction to the magnet times its force: (0, 200, 0) becomes (0, 1, 0),
	// times 100.
	ExpectVectorNear(pNear->GetForceVector(pBody), Vector(0, 100, 0), "pull");
}

TEST_F(RagdollMagnetTest, AMagnetTargetingTheBodyWinsAtAnyDistanceUnlessItIsDisabled)
{
	Magnet({{"origin", "10 0 0"}, {"radius", "500"}, {"force", "100"}});
	CRagdollMagnet *pTargeted = Magnet({{"origin", "9000 0 0"}, {"radius", "1"}, {"target", "victim"}});
	// Sits right on the body, yet names another target, so it must lose even once the targeted
	// magnet is disabled.
	Magnet({{"origin", "0 0 0"}, {"radius", "500"}, {"target", "someone"}});
	CBaseEntity *pBody = Body("0 0 0");
	EXPECT_EQ(CRagdollMagnet::FindBestMagnet(pBody), pTargeted);

	Fire(pTargeted, "Disable");
	CRagdollMagnet *pBest = CRagdollMagnet::FindBestMagnet(pBody);
	ASSERT_NE(pBest, nullptr);
	EXPECT_NE(pBest, pTargeted);
	EXPECT_TRUE(pBest->GetAbsOrigin() == Vector(10, 0, 0));
	Fire(pTargeted, "Enable");
	EXPECT_EQ(CRagdollMagnet::FindBestMagnet(pBody), pTargeted);
}

TEST_F(RagdollMagnetTest, ABarMagnetReachesASquarePrismAroundItsSegment)
{
	CRagdollMagnet *pBar = Magnet({{"origin", "0 0 0"}, {"axis", "100 0 0"}, {"spawnflags", "2"}, {"radius", "50"}});
	ASSERT_TRUE(pBar->IsBarMagnet());
	struct Case
	{
		Vector point;
		float dist;
	};
	constexpr float OUT = std::numeric_limits<float>::max();
	// Between the ends, both included, the distance is the larger of the two sideways offsets: 30
	// and -40 give 40, not 50.
	const Case cases[] = {
		{Vector(50, 30, -40), 40.0f}, {Vector(-1, 0, 0), OUT},	 {Vector(101, 0, 0), OUT},
		{Vector(100, 0, 0), 0.0f},	  {Vector(0, 30, 30), 30.0f}, {Vector(20, -5, 0), 5.0f},
	};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(pBar->DistToPoint(c.point), c.dist) << c.point.x << " " << c.point.y << " " << c.point.z;

	CBaseEntity *pBody = Body("50 30 -40");
	EXPECT_EQ(CRagdollMagnet::FindBestMagnet(pBody), pBar);
	// The nearest bar point is (50, 0, 0), exactly 50 from the body, so a force of 50 leaves the
	// offset unscaled.
	pBar->m_force = 50.0f;
	ExpectVectorNear(pBar->GetForceVector(pBody), Vector(0, -30, 40), "towards the nearest point of the bar");
}

TEST_F(RagdollMagnetTest, AMagnetStartingDisabledIsNeverChosen)
{
	// On the body and targeting it, this magnet would win both ways if enabled.
	Magnet({{"origin", "0 0 0"}, {"radius", "500"}, {"StartDisabled", "1"}, {"target", "victim"}});
	EXPECT_EQ(CRagdollMagnet::FindBestMagnet(Body("0 0 0")), nullptr);
}

TEST_F(RagdollMagnetTest, TheDebugLineReportsThePullPerKilogram)
{
	CRagdollMagnet *pMagnet = Magnet({{"origin", "500 0 0"}, {"radius", "1000"}, {"force", "1000"}});
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	// Force 1000 over mass 50 gives the 20 expected in the text.
	pBox->GetPhysicsObject()->SetMass(50.0f);
	ai_debug_ragdoll_magnets.SetValue(1);
	std::string text;
	{
		testsupport::CSpewCapture capture;
		pMagnet->GetForceVector(pBox);
		// Copied out before the capture's scope ends.
		text = capture.Text();
	}
	ai_debug_ragdoll_magnets.SetValue(0);
	EXPECT_NE(text.find("Ragdoll magnet adding 20.000000 inches/sec to func_physbox\n"), std::string::npos) << text;
}
