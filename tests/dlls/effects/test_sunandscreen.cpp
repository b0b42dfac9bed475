// The sun and the in-world screen as the server registers them at load: their
// network tables property by property, their data descriptions field by field,
// the sun's packed colour and the screen's flags and inputs.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/qguiscreen.h"
#include "dlls/effects/sun.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/stringtablesaveops.h"
#include "ostrum1/network/sendprop.h"
#include "support/datadesclayout.h"
#include "support/sendpropsearch.h"
#include "support/sendtablelayout.h"

#include <cstring>
#include <gtest/gtest.h>
#include <span>

// Gives both classes a test name, so that the fixture can create them without a map. The
// registration tests compare the static network tables and data maps with expected rows and need
// no entity. The tests built on the entity fixture create one and check its starting values, its
// packed colour or its flags. The casts after Create rely on these two lines tying each name to
// its class.
ENTITY_FACTORY(test_sun, CSun);
ENTITY_FACTORY(test_qgui_screen, CQGuiScreen);

extern SendPropTable DT_Sun;
extern SendPropTable DT_QGuiScreen;

namespace
{
using SunAndScreenTest = EntityTest;
} // namespace

TEST(SunRegistration, TheTableSendsColourDirectionStateAndSizeWithoutTheBaseEntity)
{
	// There is no "baseclass" row, unlike in the screen's table below, so the colour has to be
	// sent by the sun's own table. Ten unsigned bits for the size hold 0 to 1023.
	constexpr SendPropCase props[] = {
		{"m_clrRender", SENDPROP_INT, 32, SENDFLAG_UNSIGNED},
		{"m_vDirection", SENDPROP_VECTOR, 0, SENDFLAG_NORMAL},
		{"m_bOn", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_nSize", SENDPROP_INT, 10, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_Sun, "DT_Sun", props);
	EXPECT_STREQ(CSun::GetServerClassStatic()->m_pNetworkName, "CSun");
	EXPECT_EQ(CSun::GetServerClassStatic()->m_pTable, &DT_Sun);
}

TEST(SunRegistration, TheDescriptionSavesTheSixMembersUnderTheirKeys)
{
	// A null key marks a member that is saved but cannot be set from the map. Note that the yaw is
	// read from "angle" and not from a key named after it.
	constexpr DataDescFieldCase fields[] = {
		{"m_vDirection", FIELD_VECTOR, nullptr},  {"m_bUseAngles", FIELD_INTEGER, "use_angles"},
		{"m_flPitch", FIELD_FLOAT, "pitch"},      {"m_flYaw", FIELD_FLOAT, "angle"},
		{"m_nSize", FIELD_INTEGER, "size"},       {"m_bOn", FIELD_BOOLEAN, nullptr},
	};
	ExpectDataDescFields(CSun::m_DataMap, "CSun", &CBaseEntity::m_DataMap, fields);
}

TEST_F(SunAndScreenTest, ASunStartsOnPointingUpAndPacksItsColourRedFirst)
{
	auto *pSun = static_cast<CSun *>(Create("test_sun"));
	ASSERT_NE(pSun, nullptr);
	EXPECT_EQ(pSun->m_vDirection, Vector(0.0f, 0.0f, 1.0f));
	EXPECT_EQ(pSun->m_nSize, 16);
	EXPECT_TRUE(pSun->m_bOn);
	EXPECT_EQ(pSun->m_bUseAngles, 0);

	pSun->KeyValue("size", "40");
	// The negative pitch is stored as given, without being wrapped into 0 to 360.
	pSun->KeyValue("pitch", "-35");
	EXPECT_EQ(pSun->m_nSize, 40);
	EXPECT_FLOAT_EQ(pSun->m_flPitch, -35.0f);

	pSun->m_clrRender.SetColor(10, 20, 30, 40);
	const SendProp *pColour = FindSendProp(DT_Sun, "m_clrRender");
	ASSERT_NE(pColour, nullptr);
	ASSERT_NE(pColour->m_ValueProxy, nullptr);
	NetValue value;
	// The proxy is called directly, with the entity and the address of its colour, to see the
	// number that would be sent without building a whole snapshot.
	pColour->m_ValueProxy(pColour, pSun, &pSun->m_clrRender, &value);
	// 10, 20, 30 and 40 are 0x0A, 0x14, 0x1E and 0x28, with red in the highest byte. The
	// comparison is unsigned because a red of 128 or more sets the top bit.
	EXPECT_EQ(static_cast<uint32_t>(value.m_nValue), 0x0A141E28u);
}

TEST(QGuiScreenRegistration, TheTableSendsSizeAttachmentPanelFlagsAndOverlay)
{
	// The widths limit the values: 5 bits hold attachments 0 to 31, 8 bits panel numbers 0 to 255,
	// and 3 bits just the flags 0x01, 0x02 and 0x04. A further flag would need a wider property.
	constexpr SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_flWidth", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
		{"m_flHeight", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
		{"m_nAttachmentIndex", SENDPROP_INT, 5, SENDFLAG_UNSIGNED},
		{"m_nPanelName", SENDPROP_INT, 8, SENDFLAG_UNSIGNED},
		{"m_fScreenFlags", SENDPROP_INT, 3, SENDFLAG_UNSIGNED},
		{"m_nOverlayMaterial", SENDPROP_INT, 10, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_QGuiScreen, "DT_QGuiScreen", props);
	EXPECT_STREQ(DT_QGuiScreen.m_pProps[0].m_pChildTable->m_pszName, "DT_BaseEntity");
	EXPECT_STREQ(CQGuiScreen::GetServerClassStatic()->m_pNetworkName, "CQGuiScreen");
}

TEST(QGuiScreenRegistration, TheDescriptionSavesThePanelByNameThenTheStateThenTheKeys)
{
	// The panel is a number at run time, but its field is custom so that it is saved as a name. It
	// has to stay the first row, because the check of its save operations below looks at entry 0.
	constexpr DataDescFieldCase fields[] = {
		{"m_nPanelName", FIELD_CUSTOM, nullptr},
		{"m_nAttachmentIndex", FIELD_INTEGER, nullptr},
		{"m_nOverlayMaterial", FIELD_INTEGER, nullptr},
		{"m_fScreenFlags", FIELD_INTEGER, nullptr},
		{"m_flWidth", FIELD_FLOAT, "width"},
		{"m_flHeight", FIELD_FLOAT, "height"},
		{"m_strOverlayMaterial", FIELD_STRING, "overlaymaterial"},
	};
	ExpectDataDescFields(CQGuiScreen::m_DataMap, "CQGuiScreen", &CBaseEntity::m_DataMap, fields);
	EXPECT_EQ(CQGuiScreen::m_DataMap.m_pEntries[0].m_pSaveRestoreOps, GetQguiScreenStringOps());
	// Inputs are looked up by name in the same data map, apart from the saved fields above.
	ASSERT_NE(FindInputEntry(&CQGuiScreen::m_DataMap, "SetActive"), nullptr);
	ASSERT_NE(FindInputEntry(&CQGuiScreen::m_DataMap, "SetInactive"), nullptr);
}

TEST_F(SunAndScreenTest, TheScreenFlagsChangeOneAtATimeAndTheInputsSwitchActive)
{
	auto *pScreen = static_cast<CQGuiScreen *>(Create("test_qgui_screen"));
	ASSERT_NE(pScreen, nullptr);
	EXPECT_EQ(pScreen->m_nOverlayMaterial, CQGuiScreen::OVERLAY_MATERIAL_NONE);

	pScreen->SetActive(true);
	// Active is 0x01 and view model 0x04, which gives 0x05. Team only adds 0x02 for 0x07, and
	// clearing view model leaves 0x03.
	pScreen->SetViewModelAttached(true);
	EXPECT_EQ(pScreen->m_fScreenFlags, 0x05);
	EXPECT_TRUE(pScreen->IsViewModelAttached());
	pScreen->SetTeamOnly(true);
	pScreen->SetTeamOnly(true);
	EXPECT_EQ(pScreen->m_fScreenFlags, 0x07) << "setting a set flag again changes nothing";
	pScreen->SetViewModelAttached(false);
	EXPECT_EQ(pScreen->m_fScreenFlags, 0x03);

	// Empty parameters are enough, as the two inputs take no value.
	inputparams_t params{};
	pScreen->InputSetInactive(params);
	EXPECT_FALSE(pScreen->IsActive());
	EXPECT_TRUE(pScreen->IsOwnerTeamOnly()) << "only the active flag follows the inputs";
	pScreen->InputSetActive(params);
	EXPECT_TRUE(pScreen->IsActive());
}
