// The player's field of view and zoom owner, the movement constraint, and
// weapon autoaim with its limits and reset.
#include "playerentitytestfixture.h"

#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cmath>

namespace
{
// A player that autoaims whatever the number of clients, and whose body a
// test may ask others to aim at above or below its centre.
class CAimTestPlayer : public CBasePlayer
{
public:
	CLASS_ALIASES(CAimTestPlayer, CBasePlayer);
	// The rule of CBasePlayer refuses autoaim with more than one client, and Place needs two: a
	// shooter and a target.
	bool ShouldAutoaim() override { return true; }
	// The centre of the body raised by m_flBodyRise; at the default of 0 the aim point is the
	// centre itself, so the yaw tests need no pitch.
	Vector BodyTarget(const Vector &, bool) override { return WorldSpaceCenter() + Vector(0.0f, 0.0f, m_flBodyRise); }

	float m_flBodyRise = 0.0f;
};

class PlayerAimTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		LoadLevel("aim", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } }\n");
		m_Globals.m_flCurTime = 10.0f;
	}

	// The shooter in slot 1 at the origin looking along +x, and a target player in
	// slot 2 whose centre is at the shooter's eye height, 200 units away at the yaw.
	void Place(float targetYaw)
	{
		m_Globals.m_nMaxClients = 2;
		EngineServer().SetMaxClients(2);
		for (int index = 1; index <= 2; ++index)
		{
			EngineServer().Clients().Connect(index == 1 ? "shooter" : "target", false);
			auto *pPlayer = static_cast<CBasePlayer *>(CreateEntityByName("test_aim_player", index));
			// Hull, solidity and eye height are set by hand because Place creates the players
			// without calling a spawn function on them.
			pPlayer->SetCollisionBounds(pPlayer->GetPlayerMins(), pPlayer->GetPlayerMaxs());
			pPlayer->SetSolid(SOLIDTYPE_BOX);
			pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
			(index == 1 ? m_pShooter : m_pTarget) = pPlayer;
		}
		m_pShooter->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
		m_pShooter->pl.v_angle = QAngle(0.0f, 0.0f, 0.0f);
		const float radians = targetYaw * static_cast<float>(M_PI) / 180.0f;
		// The midpoint of the hull above the origin. Subtracting it from 64 puts the centre level
		// with the shooter's eyes: for a hull from 0 to 72 the midpoint is 36 and the origin goes
		// to 28.
		const float centreHeight = (m_pTarget->GetPlayerMins().z + m_pTarget->GetPlayerMaxs().z) * 0.5f;
		m_pTarget->SetAbsOrigin(Vector(200.0f * std::cos(radians), 200.0f * std::sin(radians), 64.0f - centreHeight));
		m_pTarget->AddFlag(FL_AUTOAIM_TARGET);
		// The list is rebuilt last, once the target has its position and its autoaim flag.
		AimTarget_ForceRepopulateList();
	}

	CBasePlayer *m_pShooter = nullptr;
	CBasePlayer *m_pTarget = nullptr;
};
} // namespace

ENTITY_FACTORY(test_aim_player, CAimTestPlayer);

namespace
{
// The yaw at which the target stands and the yaw the player is expected to store, both in degrees
// from the view direction.
struct DeflectionCase
{
	float targetYaw;
	float storedYaw;
};

class AutoaimDeflectionTest : public PlayerAimTest, public ::testing::WithParamInterface<DeflectionCase>
{
};
} // namespace

TEST_P(AutoaimDeflectionTest, IsClampedAndScaled)
{
	const DeflectionCase &c = GetParam();
	Place(c.targetYaw);
	const Vector forward = m_pShooter->AutoaimDeflection(100.0f);
	EXPECT_NEAR(m_pShooter->GetAutoaimDeflection().y, c.storedYaw, 0.01f);
	EXPECT_EQ(m_pShooter->GetAutoaimTarget(), m_pTarget);
	EXPECT_EQ(m_pShooter->m_fOnTarget, 1);
	// The returned direction is that of the view turned by the stored yaw, not the direction to
	// the target itself.
	Vector expected;
	AnglesToVectors(QAngle(0.0f, c.storedYaw, 0.0f), &expected, nullptr, nullptr);
	EXPECT_NEAR(forward.x, expected.x, 1e-3f);
	EXPECT_NEAR(forward.y, expected.y, 1e-3f);

	// Reset has to clear the on-target mark along with the angles.
	m_pShooter->ResetAutoaim();
	EXPECT_EQ(m_pShooter->GetAutoaimDeflection(), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(m_pShooter->m_fOnTarget, 0);
}

// Nine tenths of the wanted angle is stored, after a limit of 12 degrees: 30 becomes 12 and then
// 10.8, the same with the sign turned for -30, and 5 stays under the limit and gives 4.5.
INSTANTIATE_TEST_SUITE_P(Yaws, AutoaimDeflectionTest,
						 ::testing::Values(DeflectionCase{30.0f, 10.8f}, DeflectionCase{-30.0f, -10.8f},
										   DeflectionCase{5.0f, 4.5f}));

TEST_F(PlayerAimTest, AutoaimAimsAtTheTargetsBody)
{
	Place(5.0f);
	static_cast<CAimTestPlayer *>(m_pTarget)->m_flBodyRise = 20.0f;
	m_pShooter->AutoaimDeflection(100.0f);
	EXPECT_EQ(m_pShooter->GetAutoaimTarget(), m_pTarget);
	// 20 units above the eyes at 200: about 5.7 degrees up, nine tenths stored.
	EXPECT_NEAR(m_pShooter->GetAutoaimDeflection().x, -0.9f * 5.71f, 0.1f);
}

TEST_F(PlayerAimTest, NoDeflectionWithoutATargetOrWithScaleZero)
{
	// At 150 degrees the target stands behind the shooter, at x of about -173, so none is found
	// and the view direction comes back unchanged.
	Place(150.0f);
	Vector forward = m_pShooter->AutoaimDeflection(100.0f);
	EXPECT_EQ(m_pShooter->GetAutoaimDeflection(), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(m_pShooter->GetAutoaimTarget(), nullptr);
	EXPECT_NEAR(forward.x, 1.0f, 1e-5f);

	// The target is now in front, about 16.7 degrees to the side and so nearer the view than the
	// 30 degrees at which it is found elsewhere; the scale of zero is what prevents a deflection.
	m_pTarget->SetAbsOrigin(Vector(200.0f, 60.0f, 28.0f));
	forward = m_pShooter->AutoaimDeflection(0.0f);
	EXPECT_EQ(m_pShooter->GetAutoaimDeflection(), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
}

TEST_F(PlayerAimTest, AutoaimOnlyForOneClient)
{
	m_Globals.m_nMaxClients = 1;
	// A plain player is needed here, as CAimTestPlayer answers true for any number of clients.
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	EXPECT_TRUE(pPlayer->ShouldAutoaim());
	// The answer follows the client count in the globals at the time of the call; no second player
	// has to exist.
	m_Globals.m_nMaxClients = 2;
	EXPECT_FALSE(pPlayer->ShouldAutoaim());
}

TEST_F(PlayerAimTest, TheZoomOwnerKeepsTheFieldOfView)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	CBaseEntity *pScope = Create("info_player_start");
	CBaseEntity *pOther = Create("info_player_start");

	// A request without an owner is refused, since nobody could later be matched as the one who
	// may change or release the zoom.
	EXPECT_FALSE(pPlayer->SetFieldOfView(nullptr, 30));
	EXPECT_TRUE(pPlayer->SetFieldOfView(pScope, 40, 0.5f));
	EXPECT_EQ(pPlayer->m_Local.m_iFOV, 40);
	EXPECT_EQ(pPlayer->m_Local.m_flFOVRate, 0.5f);
	EXPECT_EQ(pPlayer->m_hZoomOwner.Get(), pScope);

	// While pScope holds the zoom another entity is refused, and the field of view stays at 40.
	EXPECT_FALSE(pPlayer->SetFieldOfView(pOther, 20));
	EXPECT_EQ(pPlayer->m_Local.m_iFOV, 40);

	// A field of view of 0 from the owner releases the zoom: the default applies again and the
	// owner is empty, so that pOther succeeds with the request it was refused before.
	EXPECT_TRUE(pPlayer->SetFieldOfView(pScope, 0));
	EXPECT_EQ(pPlayer->m_hZoomOwner.Get(), nullptr);
	EXPECT_EQ(pPlayer->GetFOV(), pPlayer->GetDefaultFOV());
	EXPECT_TRUE(pPlayer->SetFieldOfView(pOther, 20));
	EXPECT_EQ(pPlayer->m_hZoomOwner.Get(), pOther);

	pPlayer->SetDefaultFOV(75);
	EXPECT_EQ(pPlayer->m_Local.m_iDefaultFOV, 75);
	// Zero is not stored as a default but stands for 90 degrees.
	pPlayer->SetDefaultFOV(0);
	EXPECT_EQ(pPlayer->m_Local.m_iDefaultFOV, 90);
}

TEST_F(PlayerAimTest, TheMovementConstraintIsSetAndCleared)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	CBaseEntity *pCentre = Create("info_player_start");
	pPlayer->SetMovementConstraint(pCentre, Vector(1.0f, 2.0f, 3.0f), 100.0f, 10.0f, 0.5f);
	EXPECT_EQ(pPlayer->m_hConstraintEntity.Get(), pCentre);
	EXPECT_EQ(pPlayer->m_vecConstraintCenter, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(pPlayer->m_flConstraintRadius, 100.0f);
	EXPECT_EQ(pPlayer->m_flConstraintWidth, 10.0f);
	EXPECT_EQ(pPlayer->m_flConstraintSpeedFactor, 0.5f);

	// Clearing empties the entity handle as well as the centre and radius, so the constraint no
	// longer refers to pCentre.
	pPlayer->ClearMovementConstraint();
	EXPECT_EQ(pPlayer->m_hConstraintEntity.Get(), nullptr);
	EXPECT_EQ(pPlayer->m_vecConstraintCenter, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(pPlayer->m_flConstraintRadius, 0.0f);
}

TEST_F(PlayerAimTest, WeaponsFireFromTheEyes)
{
	Place(0.0f);
	// Asked through the base class; the result is the origin at zero plus the view offset of 64
	// that Place sets.
	CBaseCombatCharacter *pCharacter = m_pShooter;
	EXPECT_EQ(pCharacter->Weapon_ShootPosition(), Vector(0.0f, 0.0f, 64.0f));
}
