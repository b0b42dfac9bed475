// Combat characters: ammunition limits, equipping weapons with their default
// clips, switching, relationships and the aim cone.
#include "combattestfixture.h"

#include "../entities/scopedsavedata.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/io/variant.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "dlls/entities/util/util.h"
#include "game_shared/ammodef.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edictbitvec.h"

#include <cmath>

namespace
{
// The tests build characters, weapons and a player with the CombatTest fixture, call one operation
// and compare the resulting counts, slots, dispositions or bits. Ammunition is addressed through
// the two lookups here, which ask the game's ammo definition for an index by name, so no test
// depends on the order of the table. Two parameterised suites run the carry limit and the
// out-of-range classes over tables of cases. The ammo definition, the default relationship table
// and the event queue are shared beyond a single character, so what a test changes there has to be
// put back by the test or by the fixture's TearDown.
int ManaIndex()
{
	return GetGameAmmoDef()->Index("Mana");
}

int PistolIndex()
{
	return GetGameAmmoDef()->Index("Pistol");
}
} // namespace

// The first three fields are the input: rounds held before, rounds offered, and whether the sound
// is suppressed. The last two are the expected return value and the expected number of pickup
// sounds.
struct GiveAmmoCase
{
	int held;
	int offered;
	bool suppressSound;
	int given;
	int sounds;
};

class GiveAmmoTest : public CombatTest, public ::testing::WithParamInterface<GiveAmmoCase>
{
};

// With 80 held and 50 offered only 20 fit below 100, so 20 is returned and one sound plays. When
// nothing is taken, because the character is full or the offer is zero or negative, no sound
// plays. In the last case 100 minus the held count does not fit a 32-bit int, so the room has to
// be worked out without overflowing, and all 5 rounds are given.
TEST_P(GiveAmmoTest, GivesUpToTheCarryLimitAndPlaysThePickupSoundOnce)
{
	const GiveAmmoCase &c = GetParam();
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	pCharacter->SetAmmoCount(c.held, ManaIndex());
	EXPECT_EQ(pCharacter->GiveAmmo(c.offered, ManaIndex(), c.suppressSound), c.given);
	EXPECT_EQ(pCharacter->GetAmmoCount(ManaIndex()), c.held + c.given);
	EXPECT_EQ(pCharacter->CountSound("BaseCombatCharacter.AmmoPickup"), c.sounds);
}

// Mana carries at most 100 rounds.
INSTANTIATE_TEST_SUITE_P(CarryLimit, GiveAmmoTest,
						 ::testing::Values(GiveAmmoCase{80, 50, false, 20, 1}, GiveAmmoCase{80, 50, true, 20, 0},
										   GiveAmmoCase{100, 5, false, 0, 0}, GiveAmmoCase{0, 0, false, 0, 0},
										   GiveAmmoCase{0, -3, false, 0, 0},
										   // A restored count far below zero still has room below the limit.
										   GiveAmmoCase{-2147483647, 5, true, 5, 0}));

// Indices on both sides of the table and an unknown name must give 0 instead of reading or writing
// out of bounds.
TEST_F(CombatTest, AmmunitionOutsideTheTableIsNeitherGivenNorCounted)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	EXPECT_EQ(pCharacter->GiveAmmo(10, 32), 0);
	EXPECT_EQ(pCharacter->GiveAmmo(10, -1), 0);
	EXPECT_EQ(pCharacter->GetAmmoCount(-1), 0);
	EXPECT_EQ(pCharacter->GetAmmoCount(40), 0);
	EXPECT_EQ(pCharacter->GiveAmmo(10, "NoSuchAmmo"), 0);
	EXPECT_EQ(pCharacter->GetAmmoCount("NoSuchAmmo"), 0);
}

// A carry limit of -2 with no console variable behind it marks the type as unlimited. The count
// then reads 999 whatever is stored, so removing 5 leaves it at 999.
TEST_F(CombatTest, AnUnlimitedTypeCountsAs999AndIsNeverUsedUp)
{
	AmmoType *pPistol = GetGameAmmoDef()->GetAmmoType(PistolIndex());
	ASSERT_NE(pPistol, nullptr);
	// The ammo type belongs to the shared definition, so the two fields changed below are restored
	// from this copy at the end. The checks in between are EXPECTs, which let the test run on to
	// the restore even when they fail.
	AmmoType saved = *pPistol;
	pPistol->pMaxCarryVar = nullptr;
	pPistol->iMaxCarry = -2;
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	EXPECT_EQ(pCharacter->GetAmmoCount(PistolIndex()), 999);
	pCharacter->RemoveAmmo(5, PistolIndex());
	EXPECT_EQ(pCharacter->GetAmmoCount(PistolIndex()), 999);
	pPistol->pMaxCarryVar = saved.pMaxCarryVar;
	pPistol->iMaxCarry = saved.iMaxCarry;
}

TEST_F(CombatTest, RemovingAmmunitionStopsAtNothing)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	pCharacter->SetAmmoCount(3, ManaIndex());
	pCharacter->RemoveAmmo(5, "Mana");
	EXPECT_EQ(pCharacter->GetAmmoCount("Mana"), 0);
}

// A default of 12 rounds fills the clip of 8, and the remaining 4 go to the character when it
// equips the weapon.
TEST_F(CombatTest, ADefaultClipLargerThanTheClipIsCarriedAsAmmunition)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(8, 12);
	pCharacter->Weapon_Equip(pWeapon);
	EXPECT_EQ(pWeapon->m_iClip1, 8);
	EXPECT_EQ(pCharacter->GetAmmoCount(ManaIndex()), 4);
	EXPECT_EQ(pCharacter->GetWeapon(0), pWeapon);
	EXPECT_EQ(pWeapon->GetOwner(), pCharacter);
	// A character that is no player takes the weapon in hand.
	EXPECT_EQ(pCharacter->GetActiveWeapon(), pWeapon);
}

// A clip size of -1 means the weapon has no clip. Its m_iClip1 stays at -1, and the 20 default
// rounds wait in m_iPrimaryAmmoCount until Weapon_Equip hands them over.
TEST_F(CombatTest, AWeaponWithoutAClipGivesItsDefaultRoundsAsAmmunition)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(-1, 20);
	EXPECT_EQ(pWeapon->m_iClip1, -1);
	EXPECT_EQ(pWeapon->m_iPrimaryAmmoCount, 20);
	pCharacter->Weapon_Equip(pWeapon);
	EXPECT_EQ(pCharacter->GetAmmoCount(ManaIndex()), 20);
}

TEST_F(CombatTest, SwitchingToTheVisibleActiveWeaponDoesNotRedeployIt)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(8, 8);
	pCharacter->Weapon_Equip(pWeapon);
	// The value serves as a marker. It lies before the fixture's clock of 10, so a deploy that set
	// the next attack from the current time would show as a change.
	pWeapon->m_flNextPrimaryAttack = 3.0f;
	EXPECT_FALSE(pCharacter->Weapon_Switch(pWeapon));
	EXPECT_EQ(pWeapon->m_flNextPrimaryAttack, 3.0f);
	EXPECT_FALSE(pCharacter->Weapon_Switch(nullptr));
}

TEST_F(CombatTest, ADetachedWeaponLeavesItsSlotAndTheHand)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(8, 8);
	pCharacter->Weapon_Equip(pWeapon);
	EXPECT_TRUE(pCharacter->Weapon_Detach(pWeapon));
	EXPECT_EQ(pCharacter->GetWeapon(0), nullptr);
	EXPECT_EQ(pCharacter->GetActiveWeapon(), nullptr);
	EXPECT_EQ(pWeapon->GetOwner(), nullptr);
	// The weapon is no longer in a slot, so a second detach has nothing to do and reports false.
	EXPECT_FALSE(pCharacter->Weapon_Detach(pWeapon));
}

// The class record is added first and the entity record still wins, so the lookup goes by kind of
// record and not by order of adding. Adding the same entity again updates its record in place,
// which is why the count stays at 2, one for the class and one for the entity.
TEST_F(CombatTest, AnEntityRelationshipIsFoundBeforeItsClassRelationship)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatCharacter *pOther = Character(Vector(100, 0, 0), CLASS_ZOMBIE);
	pCharacter->AddClassRelationship(CLASS_ZOMBIE, D_HT, 5);
	EXPECT_EQ(pCharacter->IRelationType(pOther), D_HT);
	pCharacter->AddEntityRelationship(pOther, D_LI, 7);
	EXPECT_EQ(pCharacter->IRelationType(pOther), D_LI);
	EXPECT_EQ(pCharacter->IRelationPriority(pOther), 7);
	// The minimum priority keeps the record's priority.
	pCharacter->AddEntityRelationship(pOther, D_FR, DEF_RELATIONSHIP_PRIORITY);
	EXPECT_EQ(pCharacter->IRelationType(pOther), D_FR);
	EXPECT_EQ(pCharacter->IRelationPriority(pOther), 7);
	EXPECT_EQ(pCharacter->RelationshipCount(), 2);
}

// The class record names no entity either, so the cleanup has to tell it apart from an entity
// record whose entity is gone. Only the latter is dropped, leaving 1.
TEST_F(CombatTest, ARelationshipWithALostEntityIsDroppedAtPrecache)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatCharacter *pOther = Character(Vector(100, 0, 0), CLASS_ZOMBIE);
	pCharacter->AddClassRelationship(CLASS_LEECH, D_FR, 1);
	pCharacter->AddEntityRelationship(pOther, D_HT, 1);
	// The removal has to be immediate, so that the record's entity is already gone when Precache
	// looks at it.
	UTIL_RemoveImmediate(pOther);
	pCharacter->Precache();
	EXPECT_EQ(pCharacter->RelationshipCount(), 1);
}

// Neither character has records of its own, so the answer comes from the static table, which the
// fixture frees in TearDown. A null target is neutral with priority 0.
TEST_F(CombatTest, TheDefaultTableAnswersForClassesWithoutRecords)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_CITIZEN_REBEL);
	CTestCombatCharacter *pOther = Character(Vector(100, 0, 0), CLASS_ZOMBIE);
	CBaseCombatCharacter::SetDefaultRelationship(CLASS_CITIZEN_REBEL, CLASS_ZOMBIE, D_HT, 3);
	EXPECT_EQ(pCharacter->IRelationType(pOther), D_HT);
	EXPECT_EQ(pCharacter->IRelationPriority(pOther), 3);
	EXPECT_EQ(pCharacter->IRelationType(nullptr), D_NU);
	EXPECT_EQ(pCharacter->IRelationPriority(nullptr), 0);
}

// In each case at least one class lies outside the table, on the asking side or on the target's,
// and either below zero or past the end.
struct OutsideClassCase
{
	int ownClass;
	int otherClass;
};

class OutsideClassTest : public CombatTest, public ::testing::WithParamInterface<OutsideClassCase>
{
};

TEST_P(OutsideClassTest, AClassOutsideTheTableIsNeutralAndCannotBeWritten)
{
	const OutsideClassCase &c = GetParam();
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), c.ownClass);
	CTestCombatCharacter *pOther = Character(Vector(100, 0, 0), c.otherClass);
	// This write must be ignored. If it landed anywhere the lookup reads, D_HT and 9 would come
	// back below.
	CBaseCombatCharacter::SetDefaultRelationship(c.ownClass, c.otherClass, D_HT, 9);
	// The lookup must return a neutral record here and not null, since the result is read without
	// a check.
	const Relationship_t *pFound = pCharacter->FindEntityRelationship(pOther);
	EXPECT_EQ(pFound->disposition, D_NU);
	EXPECT_EQ(pFound->priority, 0);
}

INSTANTIATE_TEST_SUITE_P(Classes, OutsideClassTest,
						 ::testing::Values(OutsideClassCase{24, CLASS_ZOMBIE}, OutsideClassCase{CLASS_PLAYER, 24},
										   OutsideClassCase{-1, CLASS_ZOMBIE}, OutsideClassCase{CLASS_PLAYER, 1000}));

// Ten degrees aside at distance 200 is about (197, 35, 0), whose direction has a cosine of about
// 0.985 with the x axis. The cone's limit must therefore be narrower than that.
TEST_F(CombatTest, APointStraightAheadIsInTheAimConeAndOneTenDegreesAsideIsNot)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	EXPECT_TRUE(pCharacter->IsInAimCone(Vector(200, 0, 0)));
	float aside = 10.0f * static_cast<float>(M_PI) / 180.0f;
	EXPECT_FALSE(pCharacter->IsInAimCone(Vector(200 * std::cos(aside), 200 * std::sin(aside), 0)));
}

namespace
{
// A target whose body is aimed at away from its centre.
class COffsetTarget : public CBaseEntity
{
public:
	// The answer ignores the entity's origin, so a test can place the body target and the centre
	// in different directions.
	Vector BodyTarget(const Vector &, bool = true) override { return m_vecBody; }
	Vector m_vecBody;
};
} // namespace

ENTITY_FACTORY(test_offset_target, COffsetTarget);

// The origin stays 90 degrees to the side throughout and only the body target moves, so the change
// from true to false can come from nothing else.
TEST_F(CombatTest, AnEntityIsInTheAimConeByItsBodyTarget)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	auto *pTarget = static_cast<COffsetTarget *>(Create("test_offset_target"));
	pTarget->SetAbsOrigin(Vector(0, 200, 0));
	pTarget->m_vecBody = Vector(200, 0, 0);
	EXPECT_TRUE(pCharacter->IsInAimCone(pTarget)) << "its centre is off to the side";
	pTarget->m_vecBody = Vector(0, 200, 0);
	EXPECT_FALSE(pCharacter->IsInAimCone(pTarget));
}

// The field of view is the cosine of the half angle, so 0.5 allows 60 degrees to each side. The
// point (100, 50, 0) gives 100 / 111.8, about 0.89, and passes; the point straight behind gives -1
// and fails.
TEST_F(CombatTest, TheViewConeComparesWithTheFieldOfView)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	pCharacter->m_flFieldOfView = 0.5f;
	EXPECT_TRUE(pCharacter->IsInViewCone(Vector(100, 50, 0)));
	EXPECT_FALSE(pCharacter->IsInViewCone(Vector(-100, 0, 0)));
}

// The valid levels are 0 to 4, and the numbers just beyond either end get the placeholder name
// instead of an access outside the list.
TEST_F(CombatTest, ProficiencyNamesAreBounded)
{
	EXPECT_STREQ(CBaseCombatCharacter::GetProficiencyName(0), "Poor");
	EXPECT_STREQ(CBaseCombatCharacter::GetProficiencyName(4), "Perfect");
	EXPECT_STREQ(CBaseCombatCharacter::GetProficiencyName(5), "<Unknown>");
	EXPECT_STREQ(CBaseCombatCharacter::GetProficiencyName(-1), "<Unknown>");
}

TEST_F(CombatTest, RelationshipsAndAmmunitionSurviveASave)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatCharacter *pOther = Character(Vector(100, 0, 0), CLASS_ZOMBIE);
	pCharacter->AddClassRelationship(CLASS_LEECH, D_FR, 3);
	pCharacter->AddEntityRelationship(pOther, D_HT, 4);
	pCharacter->SetAmmoCount(17, ManaIndex());
	pCharacter->m_impactEnergyScale = 0.5f;

	CScopedSaveData record(16384);
	// Entity references are saved by way of this table, so pOther has to be in it for the restored
	// record to point at the same entity again.
	record.SetEntityTable({pCharacter, pOther});
	{
		CSave save(record.Get());
		save.WriteAll(pCharacter, pCharacter->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	// Reading has to start where the writing began. The CSave is closed by its scope before this.
	record.Rewind();
	CTestCombatCharacter *pCopy = Character(Vector(0, 0, 0));
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());

	ASSERT_EQ(pCopy->RelationshipCount(), 2);
	EXPECT_EQ(pCopy->m_Relationship[0].classType, CLASS_LEECH);
	EXPECT_EQ(pCopy->m_Relationship[0].disposition, D_FR);
	EXPECT_EQ(pCopy->m_Relationship[1].entity.Get(), pOther);
	// The copy was never given this relationship directly, so the disposition can only come from
	// the restored entity record.
	EXPECT_EQ(pCopy->IRelationType(pOther), D_HT);
	EXPECT_EQ(pCopy->GetAmmoCount(ManaIndex()), 17);
	EXPECT_FLOAT_EQ(pCopy->m_impactEnergyScale, 0.5f);
}

// The same name works as a map key, parsed from text, and as an input, taken from the variant.
// Both write the one field, which starts at 1.
TEST_F(CombatTest, TheImpactScaleIsAKeyAndAnInput)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(pCharacter->m_impactEnergyScale, 1.0f);
	EXPECT_TRUE(pCharacter->KeyValue("physdamagescale", "0.25"));
	EXPECT_FLOAT_EQ(pCharacter->m_impactEnergyScale, 0.25f);
	variant_t value;
	value.SetFloat(2.0f);
	EXPECT_TRUE(pCharacter->AcceptInput("physdamagescale", nullptr, nullptr, value, 0));
	EXPECT_FLOAT_EQ(pCharacter->m_impactEnergyScale, 2.0f);
}

TEST_F(CombatTest, OthersSeeOnlyTheVisibleWeaponInHandTheCharacterItselfSeesAll)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pHeld = Weapon(8, 8);
	CTestCombatWeapon *pCarried = Weapon(8, 8);
	pPlayer->Weapon_Equip(pHeld);
	pPlayer->Weapon_Equip(pCarried);
	// With two weapons equipped, the one in hand is set explicitly so that the checks below do not
	// depend on which one equipping selects.
	pPlayer->SetActiveWeapon(pHeld);

	CEdictBitVec own;
	CTransmitSelection self;
	// Naming the player's own edict as the receiving client is what makes this the view of the
	// character itself. The second selection leaves the field alone and so stands for someone
	// else.
	self.m_pClientEnt = pPlayer->edict();
	self.m_pTransmitEdict = &own;
	pPlayer->SetTransmit(self, false);
	EXPECT_TRUE(own.IsBitSet(pHeld->entindex()));
	EXPECT_TRUE(own.IsBitSet(pCarried->entindex()));

	CEdictBitVec others;
	CTransmitSelection other;
	other.m_pTransmitEdict = &others;
	pPlayer->SetTransmit(other, false);
	EXPECT_TRUE(others.IsBitSet(pPlayer->entindex()));
	EXPECT_TRUE(others.IsBitSet(pHeld->entindex()));
	EXPECT_FALSE(others.IsBitSet(pCarried->entindex()));

	// A fresh bit set is needed, because the held weapon's bit is already set in the previous one.
	CEdictBitVec hidden;
	other.m_pTransmitEdict = &hidden;
	pHeld->AddEffects(EF_HIDDEN);
	pPlayer->SetTransmit(other, false);
	EXPECT_FALSE(hidden.IsBitSet(pHeld->entindex()));
}

TEST_F(CombatTest, ARemovedCharacterTakesItsWeaponsAlong)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(8, 8);
	pCharacter->Weapon_Equip(pWeapon);
	// The weapon is only marked for deletion by this call, so its pointer can still be read below.
	pCharacter->UpdateOnRemove();
	EXPECT_TRUE(pWeapon->IsMarkedForDeletion());
	EXPECT_EQ(pCharacter->GetWeapon(0), nullptr);
}

// The damage of 50 exceeds the victim's health of 10, so the one hit kills. The notice to the
// killer is queued as an event and not delivered within OnTakeDamage.
TEST_F(CombatTest, TheKillerHearsOfItsKillAfterAMoment)
{
	CTestCombatCharacter *pKiller = Character(Vector(100, 0, 0));
	CTestCombatCharacter *pVictim = Character(Vector(0, 0, 0), CLASS_NONE, 10);
	// The queue is global, so the test counts from what it already holds, and clears it at the end
	// so that the event does not outlive the characters.
	int queued = g_InputEventQueue.Count();
	CTakeDamageInfo info(pKiller, pKiller, 50.0f, DMG_BULLET);
	pVictim->OnTakeDamage(info);
	EXPECT_EQ(g_InputEventQueue.Count(), queued + 1);
	g_InputEventQueue.Clear();
}

// With 95 of 100 rounds held, 5 of the found weapon's 8 fit, so the count reaches 100 and 3 stay
// in its clip. Before a weapon of that kind is carried, the call refuses and takes nothing.
TEST_F(CombatTest, AWeaponAlreadyCarriedGivesOnlyItsRounds)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatWeapon *pCarried = Weapon(8, 8);
	CTestCombatWeapon *pFound = Weapon(8, 8);
	EXPECT_FALSE(pCharacter->Weapon_EquipAmmoOnly(pFound)) << "not carried yet";
	pCharacter->Weapon_Equip(pCarried);
	pCharacter->SetAmmoCount(95, ManaIndex());
	EXPECT_TRUE(pCharacter->Weapon_EquipAmmoOnly(pFound));
	EXPECT_EQ(pCharacter->GetAmmoCount(ManaIndex()), 100);
	EXPECT_EQ(pFound->m_iClip1, 3) << "what did not fit stays in the weapon";
	EXPECT_EQ(pCharacter->CountSound("BaseCombatCharacter.AmmoPickup"), 1);
}
