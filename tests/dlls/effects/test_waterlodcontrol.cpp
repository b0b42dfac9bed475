// The water detail control as the server has it: its own table of the two
// distances without the base entity's, its description, its defaults, keys
// read whatever their case, inputs that set the distances, always sent and
// left behind at a level change.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/waterlodcontrol.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/variant.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

// Declared here so the test can check the table's layout and compare its address.
extern SendPropTable DT_WaterLODControl;

namespace
{
using WaterLODControlTest = EntityTest;
} // namespace

// A plain TEST: it reads only static tables, so no entity or level is needed.
TEST(WaterLODControlRegistration, TheTableSendsTheTwoDistancesWithoutTheBaseEntity)
{
	// The list is the whole table in order. Unscaled 32-bit floats reach the client without being
	// rounded to a range.
	constexpr SendPropCase props[] = {
		{"m_flCheapWaterStartDistance", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flCheapWaterEndDistance", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
	};
	ExpectSendTableLayout(DT_WaterLODControl, "DT_WaterLODControl", props);
	EXPECT_STREQ(CWaterLODControl::GetServerClassStatic()->m_pNetworkName, "CWaterLODControl");
	// Compares addresses, so a second table with the same layout would not pass.
	EXPECT_EQ(CWaterLODControl::GetServerClassStatic()->m_pTable, &DT_WaterLODControl);
}

TEST(WaterLODControlRegistration, TheDescriptionSavesBothDistancesUnderTheirKeys)
{
	constexpr DataDescFieldCase fields[] = {
		{"m_flCheapWaterStartDistance", FIELD_FLOAT, "cheapwaterstartdistance"},
		{"m_flCheapWaterEndDistance", FIELD_FLOAT, "cheapwaterenddistance"},
	};
	// The description still chains to the base entity's, so the base fields are saved even though
	// the send table leaves them out.
	ExpectDataDescFields(CWaterLODControl::m_DataMap, "CWaterLODControl", &CBaseEntity::m_DataMap, fields);
}

TEST_F(WaterLODControlTest, KeysOfAnyCaseAndInputsSetTheDistances)
{
	auto *pControl = static_cast<CWaterLODControl *>(Create("water_lod_control"));
	ASSERT_NE(pControl, nullptr);
	// Read before any key or spawn, so these are the values the entity is created with.
	EXPECT_EQ(pControl->m_flCheapWaterStartDistance, 1000.0f);
	EXPECT_EQ(pControl->m_flCheapWaterEndDistance, 2000.0f);

	// Neither spelling matches the lower-case key in the description, so the lookup must ignore
	// case. The return value tells that the key was recognised.
	EXPECT_TRUE(pControl->KeyValue("CheapWaterStartDistance", "300"));
	EXPECT_TRUE(pControl->KeyValue("CHEAPWATERENDDISTANCE", "1000"));
	EXPECT_EQ(pControl->m_flCheapWaterStartDistance, 300.0f);
	EXPECT_EQ(pControl->m_flCheapWaterEndDistance, 1000.0f);

	variant_t value;
	// Both values differ from the defaults and from the keys above, so a match can only come from
	// the inputs.
	value.SetFloat(450.0f);
	EXPECT_TRUE(pControl->AcceptInput("SetCheapWaterStartDistance", nullptr, nullptr, value, 0));
	value.SetFloat(1250.0f);
	EXPECT_TRUE(pControl->AcceptInput("SetCheapWaterEndDistance", nullptr, nullptr, value, 0));
	EXPECT_EQ(pControl->m_flCheapWaterStartDistance, 450.0f);
	EXPECT_EQ(pControl->m_flCheapWaterEndDistance, 1250.0f);
}

TEST_F(WaterLODControlTest, ItIsAlwaysSentAndStaysBehindAtALevelChange)
{
	auto *pControl = static_cast<CWaterLODControl *>(Create("water_lod_control"));
	ASSERT_NE(pControl, nullptr);
	pControl->Spawn();
	// A default selection describes no particular viewer; the answer must not depend on one.
	const CTransmitSelection info{};
	EXPECT_EQ(pControl->ShouldTransmit(info), EDICTSTATE_ALWAYS) << "sent though it has no model";
	// Without this flag the entity is not carried into the next level.
	EXPECT_FALSE(pControl->ObjectCaps() & FCAP_CROSSES_LEVELS);
}
