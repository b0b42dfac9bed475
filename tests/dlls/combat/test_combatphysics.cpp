// Combat characters and the world around them: loads that press on them, what
// an NPC's dropped weapon holds, and who receives the character's local data.
#include "combattestfixture.h"

#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "support/fakephysicsobject.h"
#include "game_shared/ammodef.h"
#include "game_shared/physics/physicsgameflags.h"
#include "ostrum1/network/sendproxyrecipients.h"
#include "ostrum1/network/sendtable.h"

#include <memory>

// Checks combat characters against physics objects, weapon drops and networking. The load and
// impact tests build fake physics objects, tie them to entities through their game data and call
// the character's physics callback directly, then read the lost health or the recorded hits. The
// dropped-weapon test changes the shared ammo definition and has to put it back. The network test
// finds a property of the send table by name and calls its proxy. The impact test relies on two
// helper entities, one that records hits instead of losing health and one that can pose as a
// thrown object or a vehicle.
extern SendPropTable DT_BaseCombatCharacter;

namespace
{
// gameFlags go on the character's own object, otherStatic describes the object pressing on it, and
// healthLost is counted from 1000 so that the character survives.
struct StressCase
{
	unsigned short gameFlags;
	bool otherStatic;
	int healthLost;
};

class StressTest : public CombatTest, public ::testing::WithParamInterface<StressCase>
{
};
} // namespace

TEST_P(StressTest, AHeavyLoadHurtsUnlessThePlayerHoldsItOrOnlyTheWorldPresses)
{
	const StressCase &c = GetParam();
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 1000);
	physobjectdesc_t ownParams{80.0f};
	physobjectdesc_t otherParams{500.0f};
	auto pOwn = std::make_unique<CFakePhysicsObject>(Vector(-16, -16, 0), Vector(16, 16, 72), Vector(0, 0, 0),
												 QAngle(0, 0, 0), &ownParams, false);
	auto pOther = std::make_unique<CFakePhysicsObject>(Vector(-16, -16, 0), Vector(16, 16, 16), Vector(0, 0, 72),
												   QAngle(0, 0, 0), &otherParams, c.otherStatic);
	// The object above is a load that moves by physics; the character's own
	// object is held where its movement puts it.
	CTestCombatCharacter *pLoad = Character(Vector(0, 0, 200));
	pLoad->SetMoveType(MOVETYPE_QPHYSICS);
	// The game data links the physics object to its entity, whose move type marks the load as
	// physics-driven.
	pOther->SetGameData(pLoad);
	pOwn->EnableMotion(false);
	// The object above presses down with 1000 units of force: 12.5 per unit of mass.
	pOwn->AddContact({pOther.get(), Vector(0, 0, 72), Vector(0, 0, -1), 1000.0f});
	pOwn->SetGameFlags(c.gameFlags);
	pCharacter->PhysicsObjectUpdate(pOwn.get());
	EXPECT_EQ(pCharacter->GetHealth(), 1000 - c.healthLost);
}

// The same 1000 units cost 200 health by default; the 0x4 flag on the character's own object
// prevents that, 0x40 does not, and a static object pressing does no harm.
INSTANTIATE_TEST_SUITE_P(Loads, StressTest,
						 ::testing::Values(StressCase{0, false, 200}, StressCase{0x4, false, 0},
										   StressCase{0x40, false, 200}, StressCase{0, true, 0}));

namespace
{
// The expected clip for a character with 100 health: 10 damage needs 10 shots, doubled to 20; a
// damage of 0 or below gives the default 30.
struct DroppedClipCase
{
	int npcDamage;
	int clip;
};

class DroppedClipTest : public CombatTest, public ::testing::WithParamInterface<DroppedClipCase>
{
};
} // namespace

TEST_P(DroppedClipTest, AnNPCsDroppedSmgHoldsTwiceWhatKillsItOrItsDefaultClip)
{
	const DroppedClipCase &c = GetParam();
	CSingleplayRules rules;
	AmmoType *pPistol = GetGameAmmoDef()->GetAmmoType(GetGameAmmoDef()->Index("Pistol"));
	ASSERT_NE(pPistol, nullptr);
	// The ammo definition is shared, so both changed fields are saved here and restored at the
	// end.
	AmmoType saved = *pPistol;
	pPistol->pNpcDamageVar = nullptr;
	pPistol->iNpcDamage = c.npcDamage;

	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_CONSCRIPT, 100);
	pCharacter->AddFlag(0x2000);
	CTestCombatWeapon *pWeapon = Weapon(30, 30, "Pistol");
	pWeapon->SetClassname("weapon_smg1");
	pCharacter->Weapon_Equip(pWeapon);
	// 3 is neither of the expected results, so the clip must really be refilled on the drop.
	pWeapon->m_iClip1 = 3;
	pCharacter->Weapon_Drop(pWeapon);
	EXPECT_EQ(pWeapon->m_iClip1, c.clip);
	EXPECT_EQ(pWeapon->GetOwner(), nullptr);

	pPistol->pNpcDamageVar = saved.pNpcDamageVar;
	pPistol->iNpcDamage = saved.iNpcDamage;
}

INSTANTIATE_TEST_SUITE_P(Damages, DroppedClipTest,
						 ::testing::Values(DroppedClipCase{10, 20}, DroppedClipCase{0, 30}, DroppedClipCase{-5, 30}));

TEST_F(CombatTest, OnlyThePlayingClientReceivesTheCharactersLocalData)
{
	const SendProp *pLocal = nullptr;
	for (int i = 0; i < DT_BaseCombatCharacter.m_nProps; ++i)
	{
		if (std::string(DT_BaseCombatCharacter.m_pProps[i].m_pName) == "bcc_localdata")
			pLocal = &DT_BaseCombatCharacter.m_pProps[i];
	}
	ASSERT_NE(pLocal, nullptr);
	ASSERT_NE(pLocal->m_TableProxy, nullptr);

	CTestCombatCharacter *pNPC = Character(Vector(0, 0, 0));
	CSendProxyRecipients recipients;
	recipients.SetAllRecipients();
	// Even with all clients set as recipients the proxy returns null, so the table is not sent: an
	// NPC has no client of its own.
	EXPECT_EQ(pLocal->m_TableProxy(pLocal, pNPC, pNPC, &recipients), nullptr);
}

namespace
{
// A character that keeps the hits it takes.
class CImpactRecordingCharacter : public CTestCombatCharacter
{
public:
	CLASS_ALIASES(CImpactRecordingCharacter, CTestCombatCharacter);
	// Records the hit and skips the base handling, so no health is lost and one character can
	// serve all four cases.
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		m_Hits.push_back(info);
		return 0;
	}
	std::vector<CTakeDamageInfo> m_Hits;
};

// A thrown object that names its thrower, or a vehicle that may have a driver.
class CThrownTestBox : public CDrivableTestVehicle
{
public:
	CLASS_ALIASES(CThrownTestBox, CDrivableTestVehicle);
	CBaseEntity *HasPhysicsAttacker(float) override { return m_pThrower; }
	// Hides the inherited vehicle interface unless asked for it, so the same class can pass for a
	// plain object.
	IServerVehicle *GetServerVehicle() override { return m_bVehicle ? BaseClass::GetServerVehicle() : nullptr; }
	CBaseEntity *m_pThrower = nullptr;
	bool m_bVehicle = false;
};
} // namespace

ENTITY_FACTORY(test_impact_character, CImpactRecordingCharacter);
ENTITY_FACTORY(test_thrown_box, CThrownTestBox);

TEST_F(CombatTest, AnObjectHittingACharacterHurtsItForItsThrowerAndADrivenVehicleLiftsIt)
{
	CTestCombatPlayer *pDriver = Player();
	auto *pCharacter = static_cast<CImpactRecordingCharacter *>(Create("test_impact_character"));
	auto *pThrower = Character(Vector(300, 0, 0));
	physobjectdesc_t ownParams{80.0f};
	physobjectdesc_t otherParams{50.0f};
	CFakePhysicsObject own(Vector(-16, -16, 0), Vector(16, 16, 72), Vector(0, 0, 0), QAngle(0, 0, 0), &ownParams,
						   false);
	CFakePhysicsObject other(Vector(-8, -8, -8), Vector(8, 8, 8), Vector(30, 0, 40), QAngle(0, 0, 0), &otherParams,
							 false);
	other.SetGameFlags(PHYSGAME_FIXED_DAMAGE);
	struct Case
	{
		const char *m_pszWhat;
		bool m_bThrownByVictim;
		bool m_bThrownByOther;
		bool m_bDrivenVehicle;
	};
	for (const Case &c : {Case{"a loose object", false, false, false}, Case{"its own throw", true, false, false},
						  Case{"another's throw", false, true, false}, Case{"a driven vehicle", false, false, true}})
	{
		auto *pBox = static_cast<CThrownTestBox *>(Create("test_thrown_box"));
		pBox->SetMoveType(MOVETYPE_QPHYSICS);
		pBox->m_pThrower = c.m_bThrownByVictim ? pCharacter : c.m_bThrownByOther ? pThrower : nullptr;
		pBox->m_bVehicle = c.m_bDrivenVehicle;
		pBox->m_pDriver = c.m_bDrivenVehicle ? pDriver : nullptr;
		own.SetGameData(pCharacter);
		other.SetGameData(pBox);
		gamephyscontact_t event;
		event.pObjects[0] = &own;
		event.pObjects[1] = &other;
		event.pEntities[0] = pCharacter;
		event.pEntities[1] = pBox;
		event.postVelocity[0] = Vector(10, 0, 0);
		event.contactPoint = Vector(16, 0, 40);
		// Set to a nonzero bone so that the reset to 0 can be seen.
		pCharacter->m_nForceBone = 3;
		pCharacter->m_Hits.clear();
		// 0 is the character's index in the event's arrays; the box sits at 1.
		pCharacter->PhysicsShadowCollision(0, &event);
		// A character is not hurt by its own throw, so there is no hit to inspect below.
		if (c.m_bThrownByVictim)
		{
			EXPECT_TRUE(pCharacter->m_Hits.empty()) << c.m_pszWhat;
			continue;
		}
		ASSERT_EQ(pCharacter->m_Hits.size(), 1u) << c.m_pszWhat;
		const CTakeDamageInfo &hit = pCharacter->m_Hits[0];
		EXPECT_EQ(hit.GetInflictor(), pBox) << c.m_pszWhat;
		// A box that nobody else threw is its own attacker, even with a driver aboard.
		EXPECT_EQ(hit.GetAttacker(), c.m_bThrownByOther ? static_cast<CBaseEntity *>(pThrower) : pBox) << c.m_pszWhat;
		EXPECT_EQ(pCharacter->m_nForceBone, 0) << c.m_pszWhat;
		EXPECT_EQ((hit.GetDamageType() & DMG_VEHICLE) != 0, c.m_bDrivenVehicle) << c.m_pszWhat;
		// The driven vehicle adds an upward force of 800 * 0.375 = 300; the other hits have no
		// vertical part.
		EXPECT_FLOAT_EQ(hit.GetDamageForce().z, c.m_bDrivenVehicle ? 800.0f * 0.375f : 0.0f) << c.m_pszWhat;
	}
}
