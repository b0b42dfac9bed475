// The network tables and descriptions of the animated entity and of the
// overlay entity: their properties field by field, the network classes, the
// cycle sent only while the server animates, and a layer list encoded and
// read back as its length changes.
#include "entitytestfixture.h"
#include "sendroundtrip.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"

#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "ostrum1/network/sendtable.h"

#include <string>

// Holds the send tables and save descriptions against rows written out by hand, then encodes a
// live entity through them and reads the values back. The static checks address properties by
// their position, so a property added or moved shifts the indexes used after the row lists. The
// last two tests create a test_tables_overlay entity and look up the decoded values by dotted
// path, from the outer table down to the property. A difference in a bit count, flag or range
// changes what is sent, and one in a field row changes what a save holds.
extern SendPropTable DT_BaseEntity;
extern SendPropTable DT_BaseAnimating;
extern SendPropTable DT_ServerAnimationData;
extern SendPropTable DT_BaseAnimatingOverlay;
extern SendPropTable DT_OverlayVars;
extern SendPropTable DT_Animationlayer;

namespace
{
// Parity counters wrap within their few bits, 0 to 7 in three bits and 0 to 3 in two, so they are
// sent without a sign.
constexpr int PARITY = SENDFLAG_UNSIGNED | SENDFLAG_FREQUENT;

// Adds nothing of its own to the overlay entity; it gives Create a class name under which a plain
// one can be made.
class CTablesOverlay : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CTablesOverlay, CBaseAnimatingOverlay);
};
ENTITY_FACTORY(test_tables_overlay, CTablesOverlay);

TEST(AnimatingTables, TheAnimatedEntitysTableFieldByField)
{
	// A row holds the name, type, bit count and flags. The order counts too: the checks below pick
	// properties 6, 7, 9, 10 and 17 by position. Ten unsigned bits for m_nSequence carry the
	// numbers 0 to 1023.
	constexpr SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_nForceBone", SENDPROP_INT, 8, 0},
		{"m_vecForce", SENDPROP_VECTOR, 0, SENDFLAG_NOSCALE},
		{"m_nSkin", SENDPROP_INT, 10, 0},
		{"m_nBody", SENDPROP_INT, 32, 0},
		{"m_nHitboxSet", SENDPROP_INT, 2, SENDFLAG_UNSIGNED},
		{"m_flModelWidthScale", SENDPROP_FLOAT, 6, SENDFLAG_ROUNDUP},
		{"m_flPoseParameter", SENDPROP_DATATABLE, 0, 0},
		{"m_nSequence", SENDPROP_INT, 10, SENDFLAG_UNSIGNED},
		{"m_flPlaybackRate", SENDPROP_FLOAT, 8, SENDFLAG_ROUNDUP},
		{"m_flEncodedController", SENDPROP_DATATABLE, 0, 0},
		{"m_bClientSideAnimation", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_bClientSideFrameReset", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_nNewSequenceParity", SENDPROP_INT, 3, PARITY},
		{"m_nResetEventsParity", SENDPROP_INT, 3, PARITY},
		{"m_nMuzzleFlashParity", SENDPROP_INT, 2, PARITY},
		{"m_hLightingOrigin", SENDPROP_INT, 21, SENDFLAG_UNSIGNED},
		{"serveranimdata", SENDPROP_DATATABLE, 0, 0},
	};
	ExpectSendTableLayout(DT_BaseAnimating, "DT_BaseAnimating", props);
	// The rows say merely that a property is a nested table, so which table it leads to is checked
	// apart from them.
	EXPECT_EQ(DT_BaseAnimating.m_pProps[0].m_pChildTable, &DT_BaseEntity);
	EXPECT_EQ(DT_BaseAnimating.m_pProps[17].m_pChildTable, &DT_ServerAnimationData);

	struct FloatCase
	{
		const SendProp &prop;
		int nBits;
		float flLow, flHigh;
	};
	// An array is sent as a nested table with one property per element, which is why the counts
	// must equal the array sizes.
	const SendPropTable &pose = *DT_BaseAnimating.m_pProps[7].m_pChildTable;
	const SendPropTable &controllers = *DT_BaseAnimating.m_pProps[10].m_pChildTable;
	ASSERT_EQ(pose.m_nProps, MAXSTUDIOPOSEPARAM);
	ASSERT_EQ(controllers.m_nProps, MAXSTUDIOBONECTRLS);
	const FloatCase floats[] = {
		{DT_BaseAnimating.m_pProps[6], 6, 0.0f, 1.0f},	{DT_BaseAnimating.m_pProps[9], 8, -4.0f, 12.0f},
		{pose.m_pProps[23], 11, 0.0f, 1.0f},			{controllers.m_pProps[3], 11, 0.0f, 1.0f},
		{DT_ServerAnimationData.m_pProps[0], 15, 0.0f, 1.0f},
	};
	// A rounding flag moves the other bound by one step; the named bound stays exact.
	for (const FloatCase &c : floats)
	{
		SCOPED_TRACE(c.prop.m_pName);
		EXPECT_EQ(c.prop.m_nBitCount, c.nBits);
		// The playback rate rounds up, so its high bound of 12 is compared and its shifted low
		// bound is skipped. The cycle rounds down, so its low bound of 0 is compared instead. The
		// pose parameter has neither flag and is compared at both ends.
		if (!(c.prop.m_nFlags & SENDFLAG_ROUNDUP))
		{
			EXPECT_EQ(c.prop.m_flLow, c.flLow);
		}
		if (!(c.prop.m_nFlags & SENDFLAG_ROUNDDOWN))
		{
			EXPECT_EQ(c.prop.m_flHigh, c.flHigh);
		}
	}
	EXPECT_EQ(controllers.m_pProps[3].m_nFlags, SENDFLAG_ROUNDDOWN);
	EXPECT_EQ(pose.m_pProps[0].m_nFlags, 0);

	// The cycle sits alone in a nested table, which lets it be left out as a whole while the
	// client does the animating.
	constexpr SendPropCase serverData[] = {{"m_flCycle", SENDPROP_FLOAT, 15, SENDFLAG_ROUNDDOWN}};
	ExpectSendTableLayout(DT_ServerAnimationData, "DT_ServerAnimationData", serverData);
}

TEST(AnimatingTables, TheOverlayTablesSendTheAnimatedEntityAndTheLayerList)
{
	constexpr SendPropCase overlay[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0},
										{"overlay_vars", SENDPROP_DATATABLE, 0, 0}};
	ExpectSendTableLayout(DT_BaseAnimatingOverlay, "DT_BaseAnimatingOverlay", overlay);
	EXPECT_EQ(DT_BaseAnimatingOverlay.m_pProps[0].m_pChildTable, &DT_BaseAnimating);
	EXPECT_EQ(DT_BaseAnimatingOverlay.m_pProps[1].m_pChildTable, &DT_OverlayVars);

	constexpr SendPropCase vars[] = {{"m_AnimOverlay", SENDPROP_DATATABLE, 0, 0}};
	ExpectSendTableLayout(DT_OverlayVars, "DT_OverlayVars", vars);
	const SendPropTable &list = *DT_OverlayVars.m_pProps[0].m_pChildTable;
	// The number at the end of the table's name is the greatest count of layers sent.
	EXPECT_STREQ(list.m_pszName, "_ST_m_AnimOverlay_15");
	ASSERT_EQ(list.m_nProps, 1 + MAX_OVERLAYS) << "the length, then 15 layers";
	// Property 0 is the length, so layer i is property i + 1 and property 15 is the last layer.
	EXPECT_EQ(list.m_pProps[15].m_pChildTable, &DT_Animationlayer);

	constexpr SendPropCase layer[] = {
		{"sequence", SENDPROP_INT, 10, SENDFLAG_UNSIGNED},
		{"cycle", SENDPROP_FLOAT, 15, SENDFLAG_ROUNDDOWN},
		{"prevcycle", SENDPROP_FLOAT, 15, SENDFLAG_ROUNDDOWN},
		{"weight", SENDPROP_FLOAT, 8, 0},
		{"order", SENDPROP_INT, 4, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_Animationlayer, "DT_Animationlayer", layer);
	// Properties 1 to 3 are the two cycles and the weight. The cycles round down, which shifts
	// their high bound, so the exact high of 1 is checked for the weight alone.
	for (int i = 1; i <= 3; ++i)
		EXPECT_EQ(DT_Animationlayer.m_pProps[i].m_flLow, 0.0f);
	EXPECT_EQ(DT_Animationlayer.m_pProps[3].m_flHigh, 1.0f);
}

TEST(AnimatingTables, TheNetworkClassesNameTheirTables)
{
	EXPECT_STREQ(CBaseAnimating::GetServerClassStatic()->m_pNetworkName, "CBaseAnimating");
	EXPECT_EQ(CBaseAnimating::GetServerClassStatic()->m_pTable, &DT_BaseAnimating);
	EXPECT_STREQ(CBaseAnimatingOverlay::GetServerClassStatic()->m_pNetworkName, "CBaseAnimatingOverlay");
	EXPECT_EQ(CBaseAnimatingOverlay::GetServerClassStatic()->m_pTable, &DT_BaseAnimatingOverlay);
	const ClassTableRegistration *pAnimating = CBaseAnimating::GetServerClassStatic();
	const ClassTableRegistration *pOverlay = CBaseAnimatingOverlay::GetServerClassStatic();
	// The first name is the beginning of the second, so they sort side by side. A new class whose
	// name falls between the two would break this check without any fault in the tables.
	EXPECT_EQ(pAnimating->m_pNext, pOverlay) << "the list is in order of name";
}

TEST(AnimatingTables, TheDescriptionsSaveTheAnimationStateAndTheLayers)
{
	// A row holds the member, its type and its outside name, if it has one. m_nBody stands twice
	// because two outside names, "body" and "SetBodyGroup", lead to the same member. Rows 4 and 9
	// are looked at again below by position.
	constexpr DataDescFieldCase animating[] = {
		{"m_flGroundSpeed", FIELD_FLOAT, nullptr},
		{"m_flLastEventCheck", FIELD_TIME, nullptr},
		{"m_bSequenceFinished", FIELD_BOOLEAN, nullptr},
		{"m_bSequenceLoops", FIELD_BOOLEAN, nullptr},
		{"m_nSkin", FIELD_INTEGER, "skin"},
		{"m_nBody", FIELD_INTEGER, "body"},
		{"m_nBody", FIELD_INTEGER, "SetBodyGroup"},
		{"m_nHitboxSet", FIELD_INTEGER, "hitboxset"},
		{"m_nSequence", FIELD_INTEGER, "sequence"},
		{"m_flPoseParameter", FIELD_FLOAT, nullptr},
		{"m_flEncodedController", FIELD_FLOAT, nullptr},
		{"m_flPlaybackRate", FIELD_FLOAT, "playbackrate"},
		{"m_flCycle", FIELD_FLOAT, "cycle"},
		{"m_pIk", FIELD_CUSTOM, nullptr},
		{"m_iIKCounter", FIELD_INTEGER, nullptr},
		{"m_bClientSideAnimation", FIELD_BOOLEAN, nullptr},
		{"m_bClientSideFrameReset", FIELD_BOOLEAN, nullptr},
		{"m_nNewSequenceParity", FIELD_INTEGER, nullptr},
		{"m_nResetEventsParity", FIELD_INTEGER, nullptr},
		{"m_nMuzzleFlashParity", FIELD_CHARACTER, nullptr},
		{"m_iszLightingOrigin", FIELD_STRING, "LightingOriginHack"},
		{"m_hLightingOrigin", FIELD_EHANDLE, nullptr},
		{"m_flModelWidthScale", FIELD_FLOAT, nullptr},
		{"m_flDissolveStartTime", FIELD_TIME, nullptr},
	};
	ExpectDataDescFields(CBaseAnimating::m_DataMap, "CBaseAnimating", &CBaseEntity::m_DataMap, animating);
	EXPECT_EQ(CBaseAnimating::m_DataMap.m_pEntries[9].m_nCount, MAXSTUDIOPOSEPARAM);
	EXPECT_TRUE(CBaseAnimating::m_DataMap.m_pEntries[4].m_nFlags & FIELDFLAG_INPUT) << "\"skin\" is an input too";
	// The count must hold before the tail is read: the 24 rows above are entries 0 to 23, and the
	// pointer below goes on to entries 24, 25 and 26.
	ASSERT_EQ(CBaseAnimating::m_DataMap.m_nEntries, 27);
	const fielddesc_t *pTail = CBaseAnimating::m_DataMap.m_pEntries + 24;
	EXPECT_STREQ(pTail[0].m_pszExternalName, "Ignite");
	EXPECT_TRUE(pTail[0].m_nFlags & FIELDFLAG_INPUT);
	EXPECT_STREQ(pTail[1].m_pszExternalName, "SetLightingOriginHack");
	EXPECT_EQ(pTail[1].m_nFieldType, FIELD_STRING);
	EXPECT_STREQ(pTail[2].m_pszExternalName, "OnIgnite");
	EXPECT_TRUE(pTail[2].m_nFlags & FIELDFLAG_OUTPUT);

	// m_nActivity has its own save handling because a model's private activities are numbered
	// while the program runs. The saved name finds the right number again after a load; the bare
	// number might mean another activity.
	constexpr DataDescFieldCase layer[] = {
		{"m_fFlags", FIELD_INTEGER, nullptr},		  {"m_bSequenceFinished", FIELD_BOOLEAN, nullptr},
		{"m_bLooping", FIELD_BOOLEAN, nullptr},		  {"m_nSequence", FIELD_INTEGER, nullptr},
		{"m_flCycle", FIELD_FLOAT, nullptr},		  {"m_flPrevCycle", FIELD_FLOAT, nullptr},
		{"m_flPlaybackRate", FIELD_FLOAT, nullptr},	  {"m_flWeight", FIELD_FLOAT, nullptr},
		{"m_flBlendIn", FIELD_FLOAT, nullptr},		  {"m_flBlendOut", FIELD_FLOAT, nullptr},
		{"m_flKillRate", FIELD_FLOAT, nullptr},		  {"m_flKillDelay", FIELD_FLOAT, nullptr},
		{"m_nActivity", FIELD_CUSTOM, nullptr},	  {"m_nPriority", FIELD_INTEGER, nullptr},
		{"m_nOrder", FIELD_INTEGER, nullptr},		  {"m_flLastEventCheck", FIELD_FLOAT, nullptr},
		{"m_flLastAccess", FIELD_TIME, nullptr},
	};
	// The null base says that a layer is a description of its own, not derived from an entity's.
	ExpectDataDescFields(CAnimationLayer::m_DataMap, "CAnimationLayer", nullptr, layer);
	EXPECT_EQ(CAnimationLayer::m_DataMap.m_nEntries, 17);

	// The layer list is a custom field, since the number of layers differs from entity to entity.
	constexpr DataDescFieldCase overlay[] = {{"m_AnimOverlay", FIELD_CUSTOM, nullptr}};
	ExpectDataDescFields(CBaseAnimatingOverlay::m_DataMap, "CBaseAnimatingOverlay", &CBaseAnimating::m_DataMap,
						 overlay);
	EXPECT_EQ(CBaseAnimatingOverlay::m_DataMap.m_nEntries, 1);
}

TEST_F(EntityTest, TheCycleTravelsOnlyWhileTheServerAnimates)
{
	auto *pEntity = static_cast<CBaseAnimatingOverlay *>(Create("test_tables_overlay"));
	ASSERT_NE(pEntity, nullptr);
	pEntity->SetCycle(0.5f);
	pEntity->SetRagdollForce(3, Vector(1.5f, -2.0f, 1e6f));
	std::map<std::string, DecodedSendValue> values = RoundTrip(DT_BaseAnimatingOverlay, pEntity);
	// The key is looked for before it is read, because operator[] on the map would add a missing
	// one with an empty value.
	ASSERT_TRUE(values.count("baseclass.serveranimdata.m_flCycle"));
	// Fifteen bits over 0 to 1 make steps of about 0.00003, well inside the tolerance.
	EXPECT_NEAR(values["baseclass.serveranimdata.m_flCycle"].m_vecValue[0], 0.5f, 1e-4f);
	EXPECT_EQ(values["baseclass.m_nForceBone"].m_nValue, 3);
	EXPECT_EQ(values["baseclass.m_vecForce"].m_vecValue[2], 1e6f) << "the force travels unscaled";

	pEntity->EnableClientSideAnimation();
	values = RoundTrip(DT_BaseAnimatingOverlay, pEntity);
	// The absence is tested with count, as reading the key with operator[] would create it.
	EXPECT_FALSE(values.count("baseclass.serveranimdata.m_flCycle"));
	EXPECT_EQ(values["baseclass.m_bClientSideAnimation"].m_nValue, 1);
}

TEST_F(EntityTest, TheLayerListTravelsWithItsLengthAtMostFifteenLayers)
{
	auto *pEntity = static_cast<CBaseAnimatingOverlay *>(Create("test_tables_overlay"));
	ASSERT_NE(pEntity, nullptr);
	const char *pszLength = "overlay_vars.m_AnimOverlay.lengthproxy.lengthprop15";
	// One entity goes through growing, shrinking, passing the limit and emptying, so values left
	// over from a longer list would show up in a shorter one. With 20 layers, 15 are sent and the
	// rest stay on the server.
	for (int count : {3, 1, 20, 0})
	{
		SCOPED_TRACE(count);
		pEntity->SetLayerCount(count);
		for (int i = 0; i < count; ++i)
		{
			// The numbers differ from layer to layer, so layers sent in the wrong place are
			// noticed. The highest, 119, fits the ten bits of the sequence.
			pEntity->m_AnimOverlay[i].m_nSequence = 100 + i;
			pEntity->m_AnimOverlay[i].m_flWeight = 1.0f;
			// The order has four unsigned bits, which hold 0 to 15; the remainder stays within 0
			// to 14.
			pEntity->m_AnimOverlay[i].m_nOrder = i % 15;
		}
		std::map<std::string, DecodedSendValue> values = RoundTrip(DT_BaseAnimatingOverlay, pEntity);
		EXPECT_EQ(values[pszLength].m_nValue, std::min(count, 15));
		for (int i = 0; i < std::min(count, 15); ++i)
		{
			// Element names have three digits, so layer 3 is "003" and layer 14 is "014".
			const std::string layer = "overlay_vars.m_AnimOverlay." + std::string(i < 10 ? "00" : "0") +
									  std::to_string(i) + ".";
			EXPECT_EQ(values[layer + "sequence"].m_nValue, 100 + i);
			// A weight of 1 is the exact top of its range and comes back without rounding, which
			// permits an exact comparison.
			EXPECT_EQ(values[layer + "weight"].m_vecValue[0], 1.0f);
			EXPECT_EQ(values[layer + "order"].m_nValue, i % 15);
		}
	}
	EXPECT_EQ(pEntity->GetNumAnimOverlays(), 0) << "sending leaves the list's length alone";
}
} // namespace
