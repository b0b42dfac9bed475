// The physics box: its network table and description as registered at load,
// the keys it takes, how it sets up damage at spawn, what lets its motion go
// and when a player may use it.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/physbox.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/network/sendprop.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

// The registration tests read static tables without spawning anything, while the others spawn
// boxes from key lists, as a map would, and check the resulting members. The table is declared
// here because the test compares its address with the one the server class holds.
extern SendPropTable DT_PhysBox;

TEST(PhysBoxRegistration, TheTableSendsOnlyTheBaseEntity)
{
	constexpr SendPropCase props[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0}};
	ExpectSendTableLayout(DT_PhysBox, "DT_PhysBox", props);
	// The one property is the link to the parent table, so a box adds no networked fields of its
	// own.
	EXPECT_STREQ(DT_PhysBox.m_pProps[0].m_pChildTable->m_pszName, "DT_BaseEntity");
	EXPECT_STREQ(CPhysBox::GetServerClassStatic()->m_pNetworkName, "CPhysBox");
	EXPECT_EQ(CPhysBox::GetServerClassStatic()->m_pTable, &DT_PhysBox);
}

TEST(PhysBoxRegistration, TheDescriptionSavesTheKeysOutputsAndCarrierThenNamesTheInputs)
{
	// The third column is the map key that fills the field. The carrier has none: it is saved but
	// cannot be set from a map.
	constexpr DataDescFieldCase fields[] = {
		{"m_damageType", FIELD_INTEGER, "Damagetype"},
		{"m_massScale", FIELD_FLOAT, "massScale"},
		{"m_iszOverrideScript", FIELD_STRING, "overridescript"},
		{"m_damageToEnableMotion", FIELD_INTEGER, "damagetoenablemotion"},
		{"m_flForceToEnableMotion", FIELD_FLOAT, "forcetoenablemotion"},
		{"m_angPreferredCarryAngles", FIELD_VECTOR, "preferredcarryangles"},
		{"m_bNotSolidToWorld", FIELD_BOOLEAN, "notsolid"},
		{"m_OnDamaged", FIELD_CUSTOM, "OnDamaged"},
		{"m_OnAwakened", FIELD_CUSTOM, "OnAwakened"},
		{"m_OnMotionEnabled", FIELD_CUSTOM, "OnMotionEnabled"},
		{"m_OnPhysGunPickup", FIELD_CUSTOM, "OnPhysGunPickup"},
		{"m_OnPhysGunDrop", FIELD_CUSTOM, "OnPhysGunDrop"},
		{"m_OnPlayerUse", FIELD_CUSTOM, "OnPlayerUse"},
		{"m_hCarryingPlayer", FIELD_EHANDLE, nullptr},
	};
	ExpectDataDescFields(CPhysBox::m_DataMap, "CPhysBox", &CBreakable::m_DataMap, fields);
	for (const char *pszInput : {"Wake", "Sleep", "EnableMotion", "DisableMotion", "ForceDrop", "DisableFloating"})
		EXPECT_NE(FindInputEntry(&CPhysBox::m_DataMap, pszInput), nullptr) << pszInput;
	// Pins the size of the whole table. Adding a field or an input to the box means changing this
	// number as well.
	EXPECT_EQ(CPhysBox::m_DataMap.m_nEntries, 21);
}

TEST_F(WorldTest, APhysBoxWithoutHealthTakesDamageEventsOnlyAndTheKeysItIsGiven)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"massScale", "2.5"}, {"notsolid", "1"},
												  {"preferredcarryangles", "0 90 0"}, {"spawnflags", "16384"}});
	ASSERT_NE(pBox, nullptr);
	EXPECT_EQ(pBox->m_takedamage, DAMAGEMODE_EVENTS_ONLY);
	// The map gave 16384, which is 0x4000, so the 0x0400 bit was added by the spawn itself because
	// the box has no health.
	EXPECT_TRUE(pBox->HasSpawnFlags(0x0400));
	// No health was given, yet the maximum is 1 and not 0.
	EXPECT_EQ(pBox->GetMaxHealth(), 1);
	EXPECT_FLOAT_EQ(pBox->m_massScale, 2.5f);
	EXPECT_EQ(pBox->m_angPreferredCarryAngles, QAngle(0.0f, 90.0f, 0.0f));
	EXPECT_EQ(pBox->GetMoveType(), MOVETYPE_NONE);
	EXPECT_EQ(pBox->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
	EXPECT_TRUE(pBox->CollisionProp()->GetSolidFlags() & SOLIDFLAG_NOT_SOLID);
	EXPECT_EQ(pBox->GetCollisionGroup(), 1) << "debris";
}

TEST_F(WorldTest, APhysBoxWithHealthTakesDamageAndEnableMotionClearsBothThresholds)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"health", "100"},
												  {"damagetoenablemotion", "50"}, {"forcetoenablemotion", "100"}});
	ASSERT_NE(pBox, nullptr);
	EXPECT_EQ(pBox->m_takedamage, DAMAGEMODE_FULL);
	EXPECT_EQ(pBox->GetMaxHealth(), 100);
	EXPECT_FALSE(pBox->HasSpawnFlags(0x0400));
	// After the input neither threshold may be left, or later damage or a later impact could let
	// the motion go a second time.
	Fire(pBox, "EnableMotion");
	EXPECT_EQ(pBox->m_damageToEnableMotion, 0);
	EXPECT_FLOAT_EQ(pBox->m_flForceToEnableMotion, 0.0f);
}

TEST_F(WorldTest, DamageLetsTheMotionGoOnlyOnceHealthFallsBelowTheThreshold)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"health", "100"}, {"damagetoenablemotion", "50"}});
	ASSERT_NE(pBox, nullptr);
	// The threshold is compared with the health left, not with the damage done. Here 100 - 40 = 60
	// is not below 50, so nothing happens; the next hit leaves 60 - 20 = 40 and clears it. Generic
	// damage is used because it is not scaled by kind.
	pBox->TakeDamage(CTakeDamageInfo(pBox, pBox, 40.0f, DMG_GENERIC));
	EXPECT_EQ(pBox->m_iHealth, 60);
	EXPECT_EQ(pBox->m_damageToEnableMotion, 50) << "60 is not below the threshold";
	pBox->TakeDamage(CTakeDamageInfo(pBox, pBox, 20.0f, DMG_GENERIC));
	EXPECT_EQ(pBox->m_iHealth, 40);
	EXPECT_EQ(pBox->m_damageToEnableMotion, 0) << "motion let go";
}

TEST_F(WorldTest, APhysBoxSetNotToBeUsedIsNotUsableUnlessItReportsItsUse)
{
	auto *pIgnored = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"spawnflags", "8192"}});
	auto *pReported = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"spawnflags", "540672"}});
	ASSERT_NE(pIgnored, nullptr);
	ASSERT_NE(pReported, nullptr);
	EXPECT_FALSE(pIgnored->ObjectCaps() & FCAP_USE_ON_PRESS);
	EXPECT_TRUE(pReported->ObjectCaps() & FCAP_USE_ON_PRESS);
	// The use capability is what the flag takes away; this other bit is still reported by the same
	// box.
	EXPECT_TRUE(pIgnored->ObjectCaps() & 0x40000000);
}

TEST_F(WorldTest, TheDropClearsTheCarrierAndTheCarryAnglesNeedTheirFlag)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"preferredcarryangles", "10 20 0"}});
	ASSERT_NE(pBox, nullptr);
	// The angles were read from the key, but without the flag they are not offered. The flag is
	// looked up on each call, so adding it after the spawn is enough.
	EXPECT_FALSE(pBox->HasPreferredCarryAngles(nullptr));
	pBox->AddSpawnFlags(CPhysBox::kPhysBoxFlagPreferredCarryAngles);
	EXPECT_TRUE(pBox->HasPreferredCarryAngles(nullptr));
	EXPECT_EQ(pBox->GetPreferredCarryAngles(), QAngle(10.0f, 20.0f, 0.0f));

	auto *pCarrier = Spawn<CBaseEntity>("info_null", {});
	// The carrier is set by hand, so the check depends on the drop alone and not on a pick-up.
	pBox->m_hCarryingPlayer = pCarrier;
	pBox->OnDropped(nullptr, PICKUP_REASON_HAND);
	EXPECT_EQ(pBox->m_hCarryingPlayer.Get(), nullptr);
}

TEST_F(WorldTest, TheSpawnDamageModeFollowsHealthAndTheTriggerOnlyFlag)
{
	struct Case
	{
		const char *pszHealth;
		const char *pszFlags;
		int takeDamage;
		// Whether the spawn leaves the 0x0400 flag on the box; in the cases it goes together with
		// the events-only mode.
		bool physicsDamageOff;
		int maxHealth;
		// Whether a touch function is installed. Having no health does not remove it; flag 1 does.
		bool touches;
	};
	// The first row shows health 0 turning into a maximum of 1. The last keeps its maximum of 50
	// although flag 1 stops damage from lowering it, so the two values are set independently.
	constexpr Case cases[] = {
		{"0", "0", DAMAGEMODE_EVENTS_ONLY, true, 1, true},
		{"50", "0", DAMAGEMODE_FULL, false, 50, true},
		{"50", "1", DAMAGEMODE_EVENTS_ONLY, true, 50, false},
	};
	for (const Case &c : cases)
	{
		auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"health", c.pszHealth}, {"spawnflags", c.pszFlags}});
		ASSERT_NE(pBox, nullptr);
		EXPECT_EQ(pBox->m_takedamage, c.takeDamage) << c.pszHealth << "/" << c.pszFlags;
		EXPECT_EQ(pBox->HasSpawnFlags(0x0400), c.physicsDamageOff) << c.pszHealth << "/" << c.pszFlags;
		EXPECT_EQ(pBox->GetMaxHealth(), c.maxHealth) << c.pszHealth << "/" << c.pszFlags;
		EXPECT_EQ(pBox->m_pfnTouch != nullptr, c.touches) << c.pszHealth << "/" << c.pszFlags;
		// No physdamagescale key is given, so this is the default that leaves impact energy
		// unscaled.
		EXPECT_FLOAT_EQ(pBox->m_impactEnergyScale, 1.0f);
	}
}

TEST_F(WorldTest, APhysBoxTakesDamageByKindAndBreaksLikeABreakable)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"health", "100"}, {"physdamagescale", "3"},
												  {"OnBreak", "watcher,Broken,,0,-1"}});
	ASSERT_NE(pBox, nullptr);
	EXPECT_FLOAT_EQ(pBox->m_impactEnergyScale, 3.0f);
	// 40 x 0.5 = 20 off 100 leaves 80. The impact scale of 3 plays no part in damage dealt this
	// way.
	pBox->TakeDamage(CTakeDamageInfo(pBox, pBox, 40.0f, DMG_BULLET));
	EXPECT_EQ(pBox->m_iHealth, 80) << "bullets do half";
	// Takes exactly the 80 that are left: reaching zero is enough to break the box. The output is
	// then waiting in the event queue and the box is already not solid.
	pBox->TakeDamage(CTakeDamageInfo(pBox, pBox, 80.0f, DMG_GENERIC));
	EXPECT_EQ(PendingInputEvents(), std::vector<std::string>{"watcher.Broken"});
	EXPECT_TRUE(pBox->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
}

TEST_F(WorldTest, AThrowPickUpLeavesNoCarrierAndTheDropNamesThePhysicsAttacker)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"OnPhysGunPickup", "watcher,Taken,,0,-1"}});
	ASSERT_NE(pBox, nullptr);
	// A throw by the player must not fire the pick-up output, while the launched reason below
	// must. Running both on one box shows that the reason makes the difference.
	pBox->OnPickedUp(nullptr, PICKUP_REASON_PLAYER_THROW);
	EXPECT_TRUE(PendingInputEvents().empty());
	pBox->OnPickedUp(nullptr, PICKUP_REASON_LAUNCHED);
	EXPECT_EQ(PendingInputEvents(), std::vector<std::string>{"watcher.Taken"});

	// Moves the clock on so that the time stamped by the drop cannot be mistaken for one left from
	// the spawn.
	SetTick(Tick() + 10);
	pBox->OnDropped(nullptr, PICKUP_REASON_HAND);
	EXPECT_FLOAT_EQ(pBox->m_flLastPhysicsInfluenceTime, TicksToTime(Tick()));
}
