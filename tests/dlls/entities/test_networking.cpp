// Entity networking: the network class list, DT_BaseEntity's shape and proxies,
// an entity's values encoded as the engine sends them and read back, change
// marks (also at a new network time base), and the transmit rules.
#include "entitytestfixture.h"
#include "sendroundtrip.h"
#include "support/sendpropsearch.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/network/networktimebase.h"
#include "dlls/entities/network/networktimes.h"
#include "dlls/entities/network/serverclasslist.h"
#include "engine/network/entitysnapshot.h"
#include "interfaces/checktransmitinfo.h"
#include "ostrum1/network/sendtable.h"

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

extern SendPropTable DT_BaseEntity;
extern SendPropTable DT_PredictableId;

namespace
{
// Registered once at load, as every networked class is; out of order and with
// two names equal but for case.
constinit ClassTableRegistration g_FlameRecord{};
constinit ClassTableRegistration g_BaseRecord{};
constinit ClassTableRegistration g_DissolveRecord{};
constinit ClassTableRegistration g_BaseAgainRecord{};
SendPropTable g_EmptyTable;
// The four records are constinit, so they exist before any dynamic initialization runs; this
// initializer then links them into the class list while the program loads. The int is there only
// to make the lambda run, since C++ has no plain statements at namespace scope.
[[maybe_unused]] const int g_nRecordsRegistered = [] {
	g_FlameRecord.Register("CNetTestFlame", &g_EmptyTable);
	g_BaseRecord.Register("CNetTestBase", &g_EmptyTable);
	g_DissolveRecord.Register("CNetTestDissolve", &g_EmptyTable);
	g_BaseAgainRecord.Register("cnettestbase", &g_EmptyTable);
	return 1;
}();

// Walks the global class list from its head and keeps the matching records in list order, so a
// test can check the sorting. The prefix compare ignores case: "CNetTest" also picks up
// "cnettestbase". It returns the record addresses, which lets two records with equal names be told
// apart.
std::vector<const ClassTableRegistration *> ListedRecords(const char *pszPrefix)
{
	std::vector<const ClassTableRegistration *> records;
	for (const ClassTableRegistration *pRecord = ServerClassListHead(); pRecord; pRecord = pRecord->m_pNext)
	{
		if (strncasecmp(pRecord->m_pNetworkName, pszPrefix, strlen(pszPrefix)) == 0)
			records.push_back(pRecord);
	}
	return records;
}

// Calls a send proxy with null for its first two arguments, so it suits proxies that work from the
// data pointer alone. The data pointer may itself be null where the proxy has a value for that.
NetValue RunProxy(SendVarProxyFn proxy, const void *pData)
{
	NetValue value;
	proxy(nullptr, nullptr, pData, &value);
	return value;
}

} // namespace

TEST(ServerClassList, RecordsStandInCaseFoldedNameOrderEqualNamesInRegistrationOrder)
{
	// Folded to one case the names sort as base, base, dissolve, flame, though flame was
	// registered first. The two base names tie, and the one registered first must stay in front.
	std::vector<const ClassTableRegistration *> records = ListedRecords("CNetTest");
	ASSERT_EQ(records.size(), 4u);
	EXPECT_EQ(records[0], &g_BaseRecord);
	EXPECT_EQ(records[1], &g_BaseAgainRecord);
	EXPECT_EQ(records[2], &g_DissolveRecord);
	EXPECT_EQ(records[3], &g_FlameRecord);
	// Registration leaves the baseline index at 0xFFFF, the largest 16-bit value.
	EXPECT_EQ(g_FlameRecord.m_InstanceBaselineIndex, 0xFFFF);

	// The size check needs CBaseEntity to be the one listed class whose name starts with these
	// letters. The class's static accessor must give the very record that stands in the list, not
	// an equal copy.
	std::vector<const ClassTableRegistration *> base = ListedRecords("CBaseEntity");
	ASSERT_EQ(base.size(), 1u);
	EXPECT_EQ(base[0]->m_pTable, &DT_BaseEntity);
	EXPECT_EQ(CBaseEntity::GetServerClassStatic(), base[0]);
}

TEST(BaseEntitySendTable, PropertiesInOrderWithTheirEncodings)
{
	struct Case
	{
		const char *m_pszName;
		SendPropKind m_Kind;
		int m_nBits;
		int m_nFlags;
	};
	// Row i is compared with property i, so the table's order is checked along with its contents:
	// a property put in the middle shifts every row after it. Integers without SENDFLAG_UNSIGNED
	// carry a sign, so 11 bits for m_nModelIndex span -1024 to 1023 and 6 bits for m_iTeamNum span
	// -32 to 31. The handles take 21 bits, 11 for the entry and 10 for the serial number.
	const Case cases[] = {
		{"AnimTimeMustBeFirst", SENDPROP_DATATABLE, 0, 0},
		{"m_flSimulationTime", SENDPROP_INT, 8, SENDFLAG_UNSIGNED | SENDFLAG_FREQUENT},
		{"m_vecOrigin", SENDPROP_VECTOR, 0, SENDFLAG_COORD | SENDFLAG_FREQUENT},
		{"m_nModelIndex", SENDPROP_INT, 11, 0},
		{"m_Collision", SENDPROP_DATATABLE, 0, SENDFLAG_PASSTHROUGH},
		{"m_nRenderFX", SENDPROP_INT, 8, SENDFLAG_UNSIGNED},
		{"m_nRenderMode", SENDPROP_INT, 8, SENDFLAG_UNSIGNED},
		{"m_fEffects", SENDPROP_INT, 8, SENDFLAG_UNSIGNED},
		{"m_clrRender", SENDPROP_INT, 32, SENDFLAG_UNSIGNED},
		{"m_iTeamNum", SENDPROP_INT, 6, 0},
		{"m_CollisionGroup", SENDPROP_INT, 5, SENDFLAG_UNSIGNED},
		{"m_flElasticity", SENDPROP_FLOAT, 0, SENDFLAG_COORD},
		{"m_flShadowCastDistance", SENDPROP_FLOAT, 12, SENDFLAG_UNSIGNED},
		{"m_hOwnerEntity", SENDPROP_INT, 21, 0x5},
		{"m_hEffectEntity", SENDPROP_INT, 21, 0x5},
		{"moveparent", SENDPROP_INT, 21, 0x5},
		{"m_iParentAttachment", SENDPROP_INT, 6, SENDFLAG_UNSIGNED},
		{"movetype", SENDPROP_INT, 4, SENDFLAG_UNSIGNED},
		{"movecollide", SENDPROP_INT, 3, SENDFLAG_UNSIGNED},
		{"m_angRotation", SENDPROP_VECTOR, 13, SENDFLAG_FREQUENT},
		{"m_iTextureFrameIndex", SENDPROP_INT, 8, SENDFLAG_UNSIGNED},
		{"predictable_id", SENDPROP_DATATABLE, 0, 0},
		{"m_bSimulatedEveryTick", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_bAnimatedEveryTick", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
	};
	// This must stop the test on a mismatch, because the loop below runs to the table's own count
	// and indexes the cases with it.
	ASSERT_EQ(DT_BaseEntity.m_nProps, static_cast<int>(std::size(cases)));
	EXPECT_STREQ(DT_BaseEntity.m_pszName, "DT_BaseEntity");
	for (int i = 0; i < DT_BaseEntity.m_nProps; ++i)
	{
		const SendProp &prop = DT_BaseEntity.m_pProps[i];
		SCOPED_TRACE(cases[i].m_pszName);
		EXPECT_STREQ(prop.m_pName, cases[i].m_pszName);
		EXPECT_EQ(prop.m_PropKind, cases[i].m_Kind);
		EXPECT_EQ(prop.m_nBitCount, cases[i].m_nBits);
		EXPECT_EQ(prop.m_nFlags, cases[i].m_nFlags);
	}
	// The upper bounds set the size of a step: 4096 over 12 bits gives steps of 4096/4095, and 360
	// degrees over 13 bits gives steps of 360/8191. The round-trip test below takes its tolerances
	// from these same numbers.
	EXPECT_FLOAT_EQ(FindSendProp(DT_BaseEntity, "m_flShadowCastDistance")->m_flHigh, 4096.0f);
	EXPECT_FLOAT_EQ(FindSendProp(DT_BaseEntity, "m_angRotation")->m_flHigh, 360.0f);

	// The nested table is checked by itself, since the outer table lists it as the single entry
	// "predictable_id" with no bits of its own.
	ASSERT_EQ(DT_PredictableId.m_nProps, 2);
	EXPECT_STREQ(DT_PredictableId.m_pProps[0].m_pName, "m_PredictableID");
	EXPECT_EQ(DT_PredictableId.m_pProps[0].m_nBitCount, 32);
	EXPECT_EQ(DT_PredictableId.m_pProps[0].m_nFlags, SENDFLAG_UNSIGNED);
	EXPECT_STREQ(DT_PredictableId.m_pProps[1].m_pName, "m_bIsPlayerSimulated");
	EXPECT_EQ(DT_PredictableId.m_pProps[1].m_nBitCount, 1);
}

TEST(NetworkTimes, TicksAreSentFromTheLastMultipleOfAHundred)
{
	struct Case
	{
		int m_nTimeTick;
		int m_nCurrentTick;
		int m_nSimulation;
		int m_nAnim;
	};
	// The base is the current tick rounded down to a hundred, so tick 250 counts from 200. Both
	// values are the low byte of the distance to it. The simulation time becomes 0 as soon as it
	// lies before the base, while the animation time is still sent down to 100 ticks before it:
	// tick 199 gives -1, which goes as 255, and tick 99 gives 0.
	const Case cases[] = {
		{210, 250, 10, 10},	  // after the base
		{199, 250, 0, 199 - 200 + 256}, // one tick below the base
		{150, 250, 0, 206},	  // 50 below: the anim time still goes, wrapped
		{100, 250, 0, 156},	  // 100 below: the last wrapped anim time
		{99, 250, 0, 0},	  // further back: 0
		{456, 450, 56, 56},	  // more than 255 past the base wraps to the low byte
		{0, 0, 0, 0},
	};
	for (const Case &c : cases)
	{
		// The float product need not be the exact multiple of 0.015, so the functions under test
		// have to come back to the intended tick rather than the one below it.
		float time = static_cast<float>(c.m_nTimeTick * 0.015);
		SCOPED_TRACE(c.m_nTimeTick);
		EXPECT_EQ(SimulationTimeNetworkValue(time, c.m_nCurrentTick), c.m_nSimulation);
		EXPECT_EQ(AnimTimeNetworkValue(time, c.m_nCurrentTick), c.m_nAnim);
	}
	// Times far outside the tick range stay defined.
	EXPECT_EQ(SimulationTimeNetworkValue(1e30f, 100), (INT_MAX - 100) & 0xFF);
	// A time this early falls under the "further back" case and gives 0. The huge positive time
	// above is held at INT_MAX instead: with the base at 100, (2147483647 - 100) & 0xFF is 155.
	EXPECT_EQ(AnimTimeNetworkValue(-1e30f, 100), 0);
}

namespace
{
// Adds nothing to CBaseAnimating; it exists so that the factory below has a class to create under
// a test name.
class CNetworkAnimated : public CBaseAnimating
{
public:
	CLASS_ALIASES(CNetworkAnimated, CBaseAnimating);
};
ENTITY_FACTORY(test_network_animated, CNetworkAnimated);
} // namespace

TEST_F(EntityTest, OnlyAServerAnimatedEntitySendsItsAnimationTime)
{
	// The animation time's nested table is taken by position, so its name is asserted first;
	// otherwise a reordered table would have this test call some other property's proxy.
	const SendProp &animTable = DT_BaseEntity.m_pProps[0];
	ASSERT_STREQ(animTable.m_pName, "AnimTimeMustBeFirst");
	CBaseEntity *pPlain = Create("info_player_start");
	auto *pAnimated = static_cast<CBaseAnimating *>(Create("test_network_animated"));
	ASSERT_TRUE(pPlain && pAnimated);
	// A table proxy answers with the data to encode the nested table from, or with null to leave
	// the whole nested table out. The plain entity is not an animating one, so it gets null.
	EXPECT_EQ(animTable.m_TableProxy(&animTable, pPlain, pPlain, nullptr), nullptr);
	EXPECT_EQ(animTable.m_TableProxy(&animTable, pAnimated, pAnimated, nullptr), pAnimated);
	// The same entity flips from sent to left out, which shows that the proxy asks for the
	// entity's present state on each call and does not go by its class alone.
	pAnimated->EnableClientSideAnimation();
	EXPECT_EQ(animTable.m_TableProxy(&animTable, pAnimated, pAnimated, nullptr), nullptr);
}

TEST(EntitySendProxies, PackedColourPlusOneAndStrings)
{
	Color colour(0x11, 0x22, 0x33, 0x44);
	// The first component lands in the top byte. The render colour in the round-trip test below
	// has the opposite order, with red in the lowest byte, so the two encodings can't be
	// exchanged.
	EXPECT_EQ(static_cast<uint32_t>(RunProxy(NetProxy_ColorPacked, &colour).m_nValue), 0x11223344u);
	// Adding one moves -1 to 0, so "none" becomes zero on the wire. INT_MAX is expected to wrap to
	// INT_MIN; plain signed addition would overflow there, which C++ leaves undefined.
	int32_t values[] = {5, -1, INT_MAX};
	EXPECT_EQ(RunProxy(NetProxy_IntPlusOne, &values[0]).m_nValue, 6);
	EXPECT_EQ(RunProxy(NetProxy_IntPlusOne, &values[1]).m_nValue, 0);
	EXPECT_EQ(RunProxy(NetProxy_IntPlusOne, &values[2]).m_nValue, INT_MIN);
	// The short has to be widened with its sign before the addition: read as unsigned, -1 would be
	// 65535 and give 65536 instead of 0.
	int16_t shortValue = -1;
	EXPECT_EQ(RunProxy(NetProxy_ShortPlusOne, &shortValue).m_nValue, 0);
	// An unset pooled string is sent as an empty string, not as a null pointer.
	string_t none = STRING_NONE;
	EXPECT_STREQ(RunProxy(NetProxy_PooledString, &none).m_pszValue, "");
	// With no data at all the prediction key is 0, but a handle is all 21 bits set. Zero would not
	// do for a handle, since it would read as entry 0 with serial number 0.
	EXPECT_EQ(RunProxy(NetProxy_PredictionKey, nullptr).m_nValue, 0);
	EXPECT_EQ(RunProxy(NetProxy_EntityHandle, nullptr).m_nValue, 0x1FFFFF);
}

TEST_F(EntityTest, HandlesAreSentIn21BitsAndNoneForAGoneEntity)
{
	CBaseEntity *pEntity = Create("info_player_start");
	ASSERT_NE(pEntity->edict(), nullptr);
	CEntityHandleBase handle = pEntity->GetRefEHandle();
	// The entry index fills the low 11 bits and the low 10 bits of the serial number stand above
	// it. Entry 5 with serial 3 gives 5 | 3 << 11 = 6149. A serial of 1027 is cut to 3 as well, so
	// the wire value holds less than the full handle.
	int expected = handle.GetEntryIndex() | (handle.GetSerialNumber() & 0x3FF) << 11;
	EXPECT_EQ(RunProxy(NetProxy_EntityHandle, &handle).m_nValue, expected);
	CEntityHandleBase noneHandle;
	EXPECT_EQ(RunProxy(NetProxy_EntityHandle, &noneHandle).m_nValue, 0x1FFFFF);
	// A server-only entity's slot lies past the 11 bits of the wire.
	CEntityHandleBase pastEdicts(2048 + 5, 1);
	// Entry 2053 cut to 11 bits would be 5, which would name an unrelated entity to the client.
	// The value must therefore be "none" and not a masked index.
	EXPECT_EQ(NetworkedHandleValue(pastEdicts), 0x1FFFFF);

	// The handle's own bits are unchanged by the deletion. The proxy can give "none" here only by
	// looking the handle up and finding that its entity is gone.
	delete pEntity;
	EXPECT_EQ(RunProxy(NetProxy_EntityHandle, &handle).m_nValue, 0x1FFFFF);
}

TEST_F(EntityTest, BaseEntityValuesSurviveTheEncodingRoundTrip)
{
	// Tick 250 puts the network time base at 200, so the simulation time of tick 210 set below
	// must arrive as 10.
	m_Globals.m_nTickCount = 250;
	CBaseEntity *pOwner = Create("info_player_start");
	CBaseEntity *pParent = Create("info_player_start");
	CBaseEntity *pEntity = Create("info_player_start");
	ASSERT_TRUE(pOwner && pParent && pEntity && pEntity->edict());
	// The parent is attached before the local origin and angles are set, so the values expected
	// later are exactly those stored relative to the parent.
	pEntity->SetParent(pParent);
	pEntity->SetLocalOrigin(Vector(100.5f, -2048.25f, 3.0f));
	// Angles outside 0 to 360 check the reduction before encoding: 720.5 must arrive as 0.5, and
	// -1 just below 359 plus a fraction.
	pEntity->SetLocalAngles(QAngle(-1.0f, 90.0f, 720.5f));
	pEntity->SetRenderColorRGB(10, 20, 30);
	pEntity->SetRenderAlpha(200);
	pEntity->SetOwnerEntity(pOwner);
	pEntity->SetSimulationTime(static_cast<float>(210 * 0.015));
	// Negative values show that the decoder extends the sign. Without that, -7 in 11 bits would
	// come back as 2041, and -3 in 6 bits as 61.
	pEntity->m_nModelIndex = -7;
	pEntity->m_iTeamNum = -3;
	pEntity->m_flShadowCastDistance = 1000.0f;
	pEntity->m_flElasticity = 0.5f;
	pEntity->SetMoveType(MOVETYPE_NOCLIP);

	int nBits = 0;
	// The decoded values are keyed by property name, with nested tables as a dotted path such as
	// "m_Collision.m_vecMins". A property that was left out has no entry.
	std::map<std::string, DecodedSendValue> values = RoundTrip(DT_BaseEntity, pEntity, ALL_CLIENTS, &nBits);
	EXPECT_GT(nBits, 0);
	// Absence is tested with count(), because operator[] on the map would insert a zero entry and
	// hide the difference between "not sent" and "sent as 0".
	EXPECT_EQ(values.count("AnimTimeMustBeFirst.m_flAnimTime"), 0u); // not animated by the server
	EXPECT_EQ(values.count("predictable_id.m_PredictableID"), 0u);	  // no key
	EXPECT_EQ(values["m_flSimulationTime"].m_nValue, 10);

	// The origin goes as a coordinate without a fixed bit count. Its fractions, a half and a
	// quarter, are exact in binary, so equality is asked here and not a tolerance.
	const float *origin = values["m_vecOrigin"].m_vecValue;
	EXPECT_FLOAT_EQ(origin[0], 100.5f);
	EXPECT_FLOAT_EQ(origin[1], -2048.25f);
	EXPECT_FLOAT_EQ(origin[2], 3.0f);
	// -1 degree goes as 359.000244…, then 13 bits over 0..360.
	const float *angles = values["m_angRotation"].m_vecValue;
	// Thirteen bits have 8191 steps over the circle, about 0.044 degrees each. An angle may be off
	// by less than one such step.
	const float step = 360.0f / 8191.0f;
	EXPECT_NEAR(angles[0], 359.000244140625f, step);
	EXPECT_NEAR(angles[1], 90.0f, step);
	EXPECT_NEAR(angles[2], 0.5f, step);
	EXPECT_NEAR(values["m_flShadowCastDistance"].m_vecValue[0], 1000.0f, 4096.0f / 4095.0f);
	EXPECT_FLOAT_EQ(values["m_flElasticity"].m_vecValue[0], 0.5f);

	// The colour's four bytes as one little-endian word.
	EXPECT_EQ(static_cast<uint32_t>(values["m_clrRender"].m_nValue), 10u | 20u << 8 | 30u << 16 | 200u << 24);
	EXPECT_EQ(values["m_nModelIndex"].m_nValue, -7);
	EXPECT_EQ(values["m_iTeamNum"].m_nValue, -3);
	EXPECT_EQ(values["movetype"].m_nValue, MOVETYPE_NOCLIP);

	CEntityHandleBase owner = pOwner->GetRefEHandle();
	EXPECT_EQ(values["m_hOwnerEntity"].m_nValue, owner.GetEntryIndex() | (owner.GetSerialNumber() & 0x3FF) << 11);
	// No effect entity was set, so its handle goes as "none", all 21 bits set.
	EXPECT_EQ(values["m_hEffectEntity"].m_nValue, 0x1FFFFF);
	CEntityHandleBase parent = pParent->GetRefEHandle();
	EXPECT_EQ(values["moveparent"].m_nValue, parent.GetEntryIndex() | (parent.GetSerialNumber() & 0x3FF) << 11);
	// The collision table is passed through to its own properties, so they appear under its name
	// for this recipient.
	EXPECT_EQ(values.count("m_Collision.m_vecMins"), 1u);

	// A removed parent leaves a handle that goes as none.
	delete pParent;
	// The entity is encoded a second time after the deletion, so the parent has to be looked up at
	// the time of encoding.
	EXPECT_EQ(RoundTrip(DT_BaseEntity, pEntity)["moveparent"].m_nValue, 0x1FFFFF);
}

TEST_F(EntityTest, ThePredictableIdGoesWholeOnlyToThePlayerItNames)
{
	// Two entities of one command and one creating line, instances 1 and 9:
	// the keys differ only in the instance's top bit.
	std::vector<PredictionKey> sent;
	// Keys are collected over both passes, because the comparison after the loop needs the two
	// side by side.
	std::vector<PredictionKey> received;
	for (int instance : {1, 9})
	{
		SCOPED_TRACE(instance);
		CBaseEntity *pEntity = Create("info_player_start");
		PredictionKey key;
		// The key's player number is the same number as the recipient given to RoundTrip:
		// recipient 1 receives the key, recipient 0 must not.
		key.SetPlayerNumber(1);
		key.SetCommandNumber(77);
		key.SetInstanceNumber(instance);
		pEntity->m_PredictableID = key;
		pEntity->m_bIsPlayerSimulated = true;

		std::map<std::string, DecodedSendValue> toPlayer = RoundTrip(DT_BaseEntity, pEntity, 1);
		ASSERT_EQ(toPlayer.count("predictable_id.m_PredictableID"), 1u);
		PredictionKey arrived;
		// The decoded value is a signed int. The cast to an unsigned 32-bit word keeps all its
		// bits, even when the topmost one is set.
		arrived.SetPacked(static_cast<uint32_t>(toPlayer["predictable_id.m_PredictableID"].m_nValue));
		EXPECT_EQ(arrived.Packed(), key.Packed());
		EXPECT_EQ(arrived.InstanceNumber(), instance);
		EXPECT_EQ(arrived.PlayerNumber(), 1);
		EXPECT_EQ(arrived.CommandNumber(), 77);
		EXPECT_EQ(toPlayer["predictable_id.m_bIsPlayerSimulated"].m_nValue, 1);
		// For another player the nested table is left out entirely, so the entry is missing and
		// not zero.
		EXPECT_EQ(RoundTrip(DT_BaseEntity, pEntity, 0).count("predictable_id.m_PredictableID"), 0u);
		sent.push_back(key);
		received.push_back(arrived);
	}
	ASSERT_EQ(received.size(), 2u);
	// First shows that the keys differ before sending; without that the next check would prove
	// nothing. Instance 1 is binary 0001 and 9 is 1001, so an encoding that lost the top bit would
	// make them arrive as the same key.
	EXPECT_FALSE(sent[0].SameAs(sent[1]));
	EXPECT_FALSE(received[0].SameAs(received[1])) << "the two arrive apart";
}

TEST(EntitySnapshot, CutOrForeignBitsAreRefused)
{
	CSendTableLayout layout(DT_BaseEntity);
	std::vector<DecodedSendValue> values;
	// A continue bit and a position past the layout's end.
	unsigned char foreign[4] = {0xFF, 0xFF, 0xFF, 0xFF};
	CBitReader foreignReader(foreign, sizeof(foreign));
	EXPECT_FALSE(DecodeEntity(layout, foreignReader, values));
	// A continue bit and nothing after it.
	unsigned char cut[1] = {0x01};
	// One byte of storage, but a single readable bit. The seven zero bits behind it must not be
	// taken as the start of a property position.
	CBitReader cutReader(cut, 1, 1);
	EXPECT_FALSE(DecodeEntity(layout, cutReader, values));
}

TEST_F(EntityTest, NetworkedChangesMarkTheEdictUntilTheEngineSendsIt)
{
	CBaseEntity *pEntity = Create("info_player_start");
	entityslot_t *pEdict = pEntity->edict();
	ASSERT_NE(pEdict, nullptr);
	// Plays the engine's part: after sending an entity it clears the changed flag. Each step below
	// starts with this, so that a flag seen afterwards comes from that step alone.
	auto sent = [pEdict] { pEdict->m_fStateFlags &= ~EDICTSTATE_CHANGED; };
	auto changed = [pEdict] { return (pEdict->m_fStateFlags & EDICTSTATE_CHANGED) != 0; };

	sent();
	pEntity->SetLocalOrigin(Vector(1, 2, 3));
	EXPECT_TRUE(changed());
	sent();
	pEntity->SetLocalOrigin(Vector(1, 2, 3));
	EXPECT_FALSE(changed()) << "a store that changes nothing sends no notice";
	// The entity becomes its own owner just to have a value that differs from none; any other
	// entity would do.
	pEntity->SetOwnerEntity(pEntity);
	EXPECT_TRUE(changed());

	// With an interval the change waits for the timed event, which flags it once.
	sent();
	// With an interval, a change is noted but the edict stays unflagged until the event fires. The
	// test calls FireEvent itself, so no time has to pass.
	pEntity->NetworkProp()->SetChangeInterval(0.5f);
	pEntity->SetRenderAlpha(10);
	EXPECT_FALSE(changed());
	pEntity->NetworkProp()->FireEvent();
	EXPECT_TRUE(changed());
	sent();
	// Nothing changed since the last firing, so the event must not flag the edict again.
	pEntity->NetworkProp()->FireEvent();
	EXPECT_FALSE(changed());
	// An interval of 0 goes back to flagging at once. The alpha must differ from the 10 set above,
	// because storing an equal value sends no notice.
	pEntity->NetworkProp()->SetChangeInterval(0.0f);
	pEntity->SetRenderAlpha(20);
	EXPECT_TRUE(changed());
}

// The index is the engine's index of whatever edict is bound at the time:
// none, a new one, one asked for by index, and one the engine does not hold.
TEST_F(EntityTest, TheEntityIndexFollowsEveryBindAndUnbind)
{
	CBaseEntity *pEntity = Create("info_player_start");
	ASSERT_NE(pEntity->edict(), nullptr);
	EXPECT_EQ(pEntity->entindex(), g_pEngineServer->IndexOfEdict(pEntity->edict()));

	// A network property with no entity behind it, so that binding and unbinding can be tested
	// without an entity's own creation and removal taking part.
	CServerNetworkProperty network;
	network.Init(nullptr);
	EXPECT_EQ(network.EntIndex(), -1);
	// Binding null asks for a fresh edict, where the calls below hand in a particular one. Its
	// index must differ from the living entity's, as both are in use at once.
	ASSERT_TRUE(network.BindEdict(nullptr));
	const int created = network.EntIndex();
	EXPECT_GT(created, 0);
	EXPECT_NE(created, pEntity->entindex());
	EXPECT_EQ(created, g_pEngineServer->IndexOfEdict(network.Edict()));
	network.UnbindEdict();
	EXPECT_EQ(network.EntIndex(), -1);

	// An index close to the upper limit, far from the slots handed out to the few entities made
	// here.
	const int asked = MAX_EDICTS - 3;
	ASSERT_TRUE(network.BindEdict(g_pEngineServer->CreateEdict(asked)));
	EXPECT_EQ(network.EntIndex(), asked);
	network.UnbindEdict();
	EXPECT_EQ(network.EntIndex(), -1);

	// A slot on the stack that the engine does not hold: the bind succeeds, but the index stays
	// -1.
	entityslot_t foreign{};
	ASSERT_TRUE(network.BindEdict(&foreign));
	EXPECT_EQ(network.EntIndex(), -1);
	// Unbound here while the local slot still lives. It was declared after the network property
	// and so is destroyed before it.
	network.UnbindEdict();
	EXPECT_EQ(network.Edict(), nullptr);
}

// The sent times count from a base that moves on every 100 ticks: at a new
// base each entity is encoded again, though nothing of it changed.
TEST_F(EntityTest, ANewNetworkTimeBaseMarksEveryEntityChanged)
{
	std::vector<entityslot_t *> edicts = {Create("info_player_start")->edict(), Create("info_landmark")->edict()};
	// The base is 100 at tick 199, 200 at tick 200 and still 200 at tick 201, so only the middle
	// tick may mark the entities.
	for (const auto &[tick, bMarked] : {std::pair{199, false}, std::pair{200, true}, std::pair{201, false}})
	{
		for (entityslot_t *pEdict : edicts)
			pEdict->m_fStateFlags &= ~EDICTSTATE_CHANGED;
		MarkEntitiesOnNewNetworkTimeBase(tick);
		for (entityslot_t *pEdict : edicts)
			EXPECT_EQ((pEdict->m_fStateFlags & EDICTSTATE_CHANGED) != 0, bMarked) << tick;
	}
}

TEST_F(EntityTest, TransmitStatesByEffectsFlagsAndModel)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nEffects;
		int m_nEFlags;
		int m_nModelIndex;
		bool m_bModelName;
		int m_nExpected;
	};
	// The rows fix which rule wins. Hidden beats the sky area; a model needs both an index and a
	// name unless the flag waives it; model index 1 counts as the world and is always sent. What
	// remains is left to the visibility check.
	const Case cases[] = {
		{"not drawn, even in the sky area", EF_HIDDEN, ENTFLAG_IN_SKY_AREA, 5, true, EDICTSTATE_DONTSEND},
		{"no model", 0, 0, 0, false, EDICTSTATE_DONTSEND},
		{"model index without a name", 0, 0, 5, false, EDICTSTATE_DONTSEND},
		{"no model, sent without one", 0, ENTFLAG_TRANSMIT_WITHOUT_MODEL, 0, false, EDICTSTATE_PVSCHECK},
		{"the world", 0, 0, 1, true, EDICTSTATE_ALWAYS},
		{"in the sky area", 0, ENTFLAG_IN_SKY_AREA, 5, true, EDICTSTATE_ALWAYS},
		{"a model", 0, 0, 5, true, EDICTSTATE_PVSCHECK},
	};
	CTransmitSelection info;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		CBaseEntity *pEntity = Create("info_player_start");
		// The fields are written directly, so the state read below is the one ShouldTransmit works
		// out, not one left by a setter.
		pEntity->m_fEffects = c.m_nEffects;
		pEntity->AddEFlags(c.m_nEFlags);
		pEntity->m_nModelIndex = c.m_nModelIndex;
		pEntity->m_ModelName = c.m_bModelName ? AllocPooledString("models/box.mdl") : STRING_NONE;
		EXPECT_EQ(pEntity->ShouldTransmit(info), c.m_nExpected);
		// The mask 0x38 covers bits 3 to 5, where the transmit state sits. The state must be
		// stored in the edict as well as returned, and the full flag beside it must survive.
		EXPECT_EQ(pEntity->edict()->m_fStateFlags & 0x38, c.m_nExpected);
		EXPECT_TRUE(pEntity->edict()->m_fStateFlags & EDICTSTATE_FULL);
	}
}

TEST_F(EntityTest, AddingATransmitFlagRecomputesTheState)
{
	CBaseEntity *pEntity = Create("info_player_start");
	// The entity has no model, so this flag alone turns it from not sent to visibility-checked.
	// The test does not call ShouldTransmit: adding the flag has to bring the recomputation with
	// it.
	pEntity->NetworkProp()->AddEntityFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	EXPECT_EQ(pEntity->edict()->m_fStateFlags & 0x38, EDICTSTATE_PVSCHECK);
	// Written past the setters, so the stored state is now out of date on purpose. If a flag
	// triggers a recomputation it shows as a change to DONTSEND. The stale-visibility flag must
	// leave the old state standing.
	pEntity->m_fEffects = EF_HIDDEN;
	pEntity->NetworkProp()->AddEntityFlags(ENTFLAG_STALE_VISIBILITY_INFO);
	EXPECT_EQ(pEntity->edict()->m_fStateFlags & 0x38, EDICTSTATE_PVSCHECK) << "other flags leave the state";
	// The sky area flag does trigger it, and the recomputation then finds the hidden effect, which
	// outranks the sky area.
	pEntity->NetworkProp()->AddEntityFlags(ENTFLAG_IN_SKY_AREA);
	EXPECT_EQ(pEntity->edict()->m_fStateFlags & 0x38, EDICTSTATE_DONTSEND);
}

TEST_F(EntityTest, SetTransmitMarksTheParentsAndStopsAtAMarkedChild)
{
	CBaseEntity *pParent = Create("info_player_start");
	CBaseEntity *pChild = Create("info_player_start");
	pChild->SetParent(pParent);
	CEdictBitVec transmit;
	CEdictBitVec always;
	CTransmitSelection info;
	// The selection points at the two local bit sets, so SetTransmit's marks can be read back from
	// them directly.
	info.m_pTransmitEdict = &transmit;
	info.m_pTransmitAlways = &always;

	pChild->SetTransmit(info, false);
	EXPECT_TRUE(transmit.IsBitSet(pChild->entindex()));
	EXPECT_TRUE(transmit.IsBitSet(pParent->entindex()));
	EXPECT_FALSE(always.IsBitSet(pChild->entindex()));

	// Already marked: nothing more, not even the "always" set.
	pChild->SetTransmit(info, true);
	EXPECT_FALSE(always.IsBitSet(pChild->entindex()));

	// Marks the child by hand and not the parent. The early stop at a marked child must then leave
	// the parent unmarked too.
	transmit.ClearAll();
	transmit.Set(pChild->entindex());
	pChild->SetTransmit(info, true);
	EXPECT_FALSE(transmit.IsBitSet(pParent->entindex()));

	// With the child unmarked the call runs through, and "always" is carried up to the parent as
	// well.
	transmit.ClearAll();
	pChild->SetTransmit(info, true);
	EXPECT_TRUE(always.IsBitSet(pChild->entindex()));
	EXPECT_TRUE(always.IsBitSet(pParent->entindex()));
}

TEST_F(EntityTest, VisibilityByClustersAndAreas)
{
	CBaseEntity *pEntity = Create("info_player_start");
	CServerNetworkProperty *pNetwork = pEntity->NetworkProp();
	VisibilityInfo_t *pInfo = pNetwork->VisInfo();
	// Clears the stale mark so that the clusters and areas written by hand below are used, instead
	// of being worked out anew from the entity's position.
	pEntity->RemoveEFlags(ENTFLAG_STALE_VISIBILITY_INFO);
	int clusters[] = {3, 12};
	pInfo->m_nClusterCount = 2;
	pInfo->m_pClusters = clusters;
	pInfo->m_nAreaNum = 1;
	pInfo->m_nAreaNum2 = 0;

	unsigned char pvs[4] = {0, 0, 0, 0};
	EXPECT_FALSE(pNetwork->IsVisibleTo(nullptr, pvs, sizeof(pvs)));
	// Cluster n is bit n & 7 of byte n >> 3, so cluster 12 is bit 4 of byte 1. Cluster 3 stays
	// unset, which shows that one visible cluster is enough. With a size of one byte, clusters 0
	// to 7 are covered and 12 lies beyond.
	pvs[1] = 1 << 4; // cluster 12
	EXPECT_TRUE(pNetwork->IsVisibleTo(nullptr, pvs, sizeof(pvs)));
	// A cluster past the client's bytes is not visible rather than read out of bounds.
	EXPECT_FALSE(pNetwork->IsVisibleTo(nullptr, pvs, 1));

	// This overload asks for more: the entity's area must be among the networked ones and a
	// cluster must be visible. Each condition is tested failing while the other holds.
	CTransmitSelection info;
	info.m_pPVS = pvs;
	info.m_nPVSSize = sizeof(pvs);
	EXPECT_FALSE(pNetwork->IsVisibleTo(info)) << "no networked area";
	info.m_nAreasNetworked = 1;
	info.m_Areas[0] = 1;
	EXPECT_TRUE(pNetwork->IsVisibleTo(info));
	pvs[1] = 0;
	EXPECT_FALSE(pNetwork->IsVisibleTo(info));
	// Points the entity back at its inline storage before the local array goes out of scope;
	// otherwise it would keep a dangling pointer into this test's stack.
	pInfo->m_pClusters = pInfo->m_pClustersInline;
	pInfo->m_nClusterCount = 0;
}
