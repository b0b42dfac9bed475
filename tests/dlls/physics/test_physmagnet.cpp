// The magnet: its network table, its description and that of the record of
// what it holds, its spawn and its switch.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/physics/physmagnet.h"
#include "ostrum1/network/sendprop.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

// Compares the magnet's network table and saved-field descriptions with literal lists, then spawns
// a magnet and drives it by its inputs. The two registration tests read static data and need no
// level, so a change to a field's name, type or map key has to be mirrored in the lists here. The
// spawn test runs in the world fixture and sends its inputs one after another, so each expectation
// rests on the state the previous input left.
extern SendPropTable DT_PhysMagnet;
extern SendPropTable DT_BaseAnimating;

TEST(PhysMagnetRegistration, TheTableSendsOnlyTheBaseTable)
{
	// The magnet networks no property of its own. The name "baseclass" does not tell which table
	// is linked, so the child pointer is compared as well.
	constexpr SendPropCase props[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0}};
	ExpectSendTableLayout(DT_PhysMagnet, "DT_PhysMagnet", props);
	EXPECT_EQ(DT_PhysMagnet.m_pProps[0].m_pChildTable, &DT_BaseAnimating);
	EXPECT_STREQ(CPhysMagnet::GetServerClassStatic()->m_pNetworkName, "CPhysMagnet");
	EXPECT_EQ(CPhysMagnet::GetServerClassStatic()->m_pTable, &DT_PhysMagnet);
}

TEST(PhysMagnetRegistration, TheDescriptionsSaveTheHeldObjectsTheSwitchAndTheKeys)
{
	constexpr DataDescFieldCase held[] = {{"pConstraint", FIELD_CUSTOM, nullptr}, {"hEntity", FIELD_EHANDLE, nullptr}};
	ExpectDataDescFields(magnetted_objects_t::m_DataMap, "magnetted_objects_t", nullptr, held);

	// The third item is the map key that fills the field, as "forcelimit" does m_forceLimit in the
	// spawn test; null marks a field with no key.
	constexpr DataDescFieldCase fields[] = {
		{"m_OnMagnetAttach", FIELD_CUSTOM, "OnAttach"},
		{"m_OnMagnetDetach", FIELD_CUSTOM, "OnDetach"},
		{"m_massScale", FIELD_FLOAT, "massScale"},
		{"m_iszOverrideScript", FIELD_STRING, "overridescript"},
		{"m_forceLimit", FIELD_FLOAT, "forcelimit"},
		{"m_torqueLimit", FIELD_FLOAT, "torquelimit"},
		{"m_MagnettedEntities", FIELD_CUSTOM, nullptr},
		{"m_pConstraintGroup", FIELD_CUSTOM, nullptr},
		{"m_bActive", FIELD_BOOLEAN, nullptr},
		{"m_bHasHitSomething", FIELD_BOOLEAN, nullptr},
		{"m_flTotalMass", FIELD_FLOAT, nullptr},
		{"m_flRadius", FIELD_FLOAT, nullptr},
		{"m_flNextSuckTime", FIELD_TIME, nullptr},
		{"m_iMaxObjectsAttached", FIELD_INTEGER, "maxobjects"},
	};
	ExpectDataDescFields(CPhysMagnet::m_DataMap, "CPhysMagnet", &CBaseAnimating::m_DataMap, fields);
	for (const char *pszInput : {"Toggle", "TurnOn", "TurnOff"})
		EXPECT_NE(FindInputEntry(&CPhysMagnet::m_DataMap, pszInput), nullptr) << pszInput;
}

TEST_F(WorldTest, AMagnetSpawnsSwitchedOnAndToggleTwiceLeavesItOnHoldingNothing)
{
	auto *pMagnet = Spawn<CPhysMagnet>("phys_magnet", {{"model", "*1"}, {"forcelimit", "1100"}, {"maxobjects", "1"}});
	ASSERT_NE(pMagnet, nullptr);
	EXPECT_TRUE(pMagnet->m_bActive);
	EXPECT_EQ(pMagnet->m_takedamage, DAMAGEMODE_EVENTS_ONLY);
	EXPECT_EQ(pMagnet->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
	EXPECT_FLOAT_EQ(pMagnet->m_forceLimit, 1100.0f);
	EXPECT_EQ(pMagnet->m_iMaxObjectsAttached, 1);

	Fire(pMagnet, "Toggle");
	EXPECT_FALSE(pMagnet->m_bActive);
	Fire(pMagnet, "Toggle");
	EXPECT_TRUE(pMagnet->m_bActive);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 0);
	EXPECT_FLOAT_EQ(pMagnet->m_flTotalMass, 0.0f);
	// Two toggles have left the magnet on, so TurnOff has a state to change, and TurnOn after it
	// likewise.
	Fire(pMagnet, "TurnOff");
	EXPECT_FALSE(pMagnet->m_bActive);
	Fire(pMagnet, "TurnOn");
	EXPECT_TRUE(pMagnet->m_bActive);
}
