// A player's local data: DT_Local's shape, its values on the wire and only to
// the owner, the per-frame copy of sky and fog, change marks, and view punch.
#include "playertestfixture.h"
#include "sendroundtrip.h"

#include "dlls/entities/network/entitysendprops.h"
#include "dlls/player/localdatasendtable.h"
#include "dlls/player/playerlocaldata.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <cmath>
#include <cstddef>
#include <string>

// Checks the local data of a player from three sides: the flat list of properties in the send
// table, the values a given client decodes, and the change mark on the player's edict. The fixture
// adds two players, one to act on and one that must stay unaffected. Tests of the mark follow one
// order: clear it with Sent, act, then read it with Changed. UpdateAllClientData copies the
// current sky camera and master fog into each player. Those two and the punch variable are state
// outside the players, so TearDown resets them.
extern ConVar sv_suppress_viewpunch;

namespace
{
// CBasePlayer is not a standard-layout class, so GCC warns about offsetof on it. The warning is
// silenced for this table alone and restored right after it.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
// A player's table as far as the local data goes: DT_Local for the owner only.
SEND_TABLE_BEGIN(DT_LocalOwnerTest)
	MakeSendPropDataTable("m_Local", offsetof(CBasePlayer, m_Local), &DT_Local, SendProxy_OnlyToOwner),
SEND_TABLE_END(DT_LocalOwnerTest);
_Pragma("GCC diagnostic pop")

struct PropCase
{
	// For the fog and sound rows this is only the last part of the name or empty. The full name to
	// compare with is kept in a separate list.
	const char *m_pszName;
	SendPropKind m_Kind;
	int m_nBits;
	int m_nFlags;
};

constexpr int U = SENDFLAG_UNSIGNED;
constexpr int COORD = SENDFLAG_COORD;
constexpr int RAW = SENDFLAG_NOSCALE;
constexpr int DOWN = SENDFLAG_ROUNDDOWN;
constexpr int UP = SENDFLAG_ROUNDUP;
constexpr int OFTEN = SENDFLAG_FREQUENT;

// The fog record's properties under a prefix, farz aside.
void AddFogCases(std::vector<PropCase> &cases, const char *pszPrefix, std::vector<std::string> &names)
{
	// Colours travel as one 32-bit integer, and distances as raw floats with no bit count. farz is
	// left out because the sky's fog does not send it; only m_fog does, as its last property.
	const PropCase fog[] = {
		{"enable", SENDPROP_INT, 1, U},		  {"blend", SENDPROP_INT, 1, U},
		{"dirPrimary", SENDPROP_VECTOR, 0, COORD}, {"colorPrimary", SENDPROP_INT, 32, U},
		{"colorSecondary", SENDPROP_INT, 32, U},   {"start", SENDPROP_FLOAT, 0, RAW},
		{"end", SENDPROP_FLOAT, 0, RAW},
	};
	for (const PropCase &field : fog)
	{
		// Both lists grow together, so one index finds the name and the encoding of the same
		// property.
		names.push_back(std::string(pszPrefix) + field.m_pszName);
		cases.push_back(field);
	}
}

class LocalDataTest : public PlayerTest
{
protected:
	void SetUp() override
	{
		PlayerTest::SetUp();
		// Two players give each test an owner and a bystander.
		AddPlayers(2);
	}
	void TearDown() override
	{
		// The sky and fog records that a test hands over are local variables of that test, so the
		// pointers must be dropped before another test copies from them.
		SetCurrentSkyCamera(nullptr);
		SetMasterFogController(nullptr);
		sv_suppress_viewpunch.SetValue("0");
		PlayerTest::TearDown();
	}
	// Clears the mark as if the state had just gone out, so that a later mark can only come from
	// what the test does next.
	static void Sent(CBaseEntity *pEntity) { pEntity->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED; }
	static bool Changed(CBaseEntity *pEntity) { return (pEntity->edict()->m_fStateFlags & EDICTSTATE_CHANGED) != 0; }
	void SentAll()
	{
		for (CBasePlayer *pPlayer : m_Players)
			Sent(pPlayer);
	}
};
} // namespace

// The order matters as much as the encoding, since each row is compared with the property at the
// same index. The 49 rows are 23 listed here, 7 for each of the two fogs, m_fog.farz, 8 sounds and
// 3 more audio fields.
TEST(LocalDataSendTable, FlatPropertiesInOrderWithTheirEncodings)
{
	std::vector<PropCase> cases = {
		{"m_chAreaBits", SENDPROP_DATATABLE, 0, SENDFLAG_PASSTHROUGH},
		{"m_iHideHUD", SENDPROP_INT, 11, U},
		{"m_iFOV", SENDPROP_INT, 9, 0},
		{"m_flFOVRate", SENDPROP_FLOAT, 0, RAW},
		{"m_iDefaultFOV", SENDPROP_INT, 9, 0},
		{"m_bDucked", SENDPROP_INT, 1, U},
		{"m_bDucking", SENDPROP_INT, 1, U},
		{"m_bInDuckJump", SENDPROP_INT, 1, U},
		{"m_flDucktime", SENDPROP_FLOAT, 12, DOWN | OFTEN},
		{"m_flDuckJumpTime", SENDPROP_FLOAT, 12, DOWN},
		{"m_flJumpTime", SENDPROP_FLOAT, 12, DOWN},
		{"m_flFallVelocity", SENDPROP_FLOAT, 17, OFTEN},
		{"m_vecClientBaseVelocity", SENDPROP_VECTOR, 0, COORD},
		{"m_vecPunchAngle", SENDPROP_VECTOR, 0, COORD | OFTEN},
		{"m_vecPunchAngleVel", SENDPROP_VECTOR, 0, COORD},
		{"m_bDrawViewmodel", SENDPROP_INT, 1, U},
		{"m_bWearingSuit", SENDPROP_INT, 1, U},
		{"m_bPoisoned", SENDPROP_INT, 1, U},
		{"m_flStepSize", SENDPROP_FLOAT, 16, UP},
		{"m_bAllowAutoMovement", SENDPROP_INT, 1, U},
		{"m_skybox3d.scale", SENDPROP_INT, 12, 0},
		{"m_skybox3d.origin", SENDPROP_VECTOR, 0, COORD},
		{"m_skybox3d.area", SENDPROP_INT, 8, U},
	};
	// Owned strings are needed because the fog and sound names are put together at run time.
	std::vector<std::string> names;
	for (const PropCase &prop : cases)
		names.emplace_back(prop.m_pszName);
	AddFogCases(cases, "m_skybox3d.fog.", names);
	AddFogCases(cases, "m_fog.", names);
	cases.push_back({"m_fog.farz", SENDPROP_FLOAT, 0, RAW});
	names.emplace_back("m_fog.farz");
	for (int i = 0; i < NUM_AUDIO_LOCAL_SOUNDS; ++i)
	{
		// The name is left empty because the comparison uses the other list.
		cases.push_back({"", SENDPROP_VECTOR, 0, COORD});
		names.push_back("m_audio.localSound[" + std::to_string(i) + "]");
	}
	cases.push_back({"m_audio.soundscapeIndex", SENDPROP_INT, 17, 0});
	cases.push_back({"m_audio.localBits", SENDPROP_INT, 8, U});
	cases.push_back({"m_audio.ent", SENDPROP_INT, NUM_NETWORKED_EHANDLE_BITS, U});
	names.insert(names.end(), {"m_audio.soundscapeIndex", "m_audio.localBits", "m_audio.ent"});

	// Both counts are fatal checks: the loop below indexes the expected lists by the table's own
	// count and would run past their end if the two differed.
	ASSERT_EQ(DT_Local.m_nProps, 49);
	ASSERT_EQ(cases.size(), 49u);
	EXPECT_STREQ(DT_Local.m_pszName, "DT_Local");
	for (int i = 0; i < DT_Local.m_nProps; ++i)
	{
		const SendProp &prop = DT_Local.m_pProps[i];
		SCOPED_TRACE(names[static_cast<size_t>(i)]);
		EXPECT_EQ(prop.m_pName, names[static_cast<size_t>(i)]);
		EXPECT_EQ(prop.m_PropKind, cases[static_cast<size_t>(i)].m_Kind);
		EXPECT_EQ(prop.m_nBitCount, cases[static_cast<size_t>(i)].m_nBits);
		EXPECT_EQ(prop.m_nFlags, cases[static_cast<size_t>(i)].m_nFlags);
	}

	// The area bits: 32 one-byte elements of 8 unsigned bits.
	const SendPropTable *pAreaBits = DT_Local.m_pProps[0].m_pChildTable;
	ASSERT_NE(pAreaBits, nullptr);
	ASSERT_EQ(pAreaBits->m_nProps, MAX_AREA_STATE_BYTES);
	// The last element's offset of 31 shows that the elements are one byte apart.
	EXPECT_EQ(pAreaBits->m_pProps[31].m_nOffset, 31);
	EXPECT_EQ(pAreaBits->m_pProps[31].m_nBitCount, 8);
	EXPECT_EQ(pAreaBits->m_pProps[31].m_nFlags, U);

	// The index is the position in the list above: 8 is m_flDucktime, 11 is m_flFallVelocity and
	// 18 is m_flStepSize.
	const auto range = [](int index) { return std::make_pair(DT_Local.m_pProps[index].m_flLow, DT_Local.m_pProps[index].m_flHigh); };
	// Rounding down keeps the bottom exact and the top just under 2048.
	EXPECT_EQ(range(8).first, 0.0f);
	// With 12 bits the step is 2048 / 4096 = 0.5, and the adjusted top may lie at most that far
	// below 2048.
	EXPECT_NEAR(range(8).second, 2048.0f, 2048.0f / 4096);
	EXPECT_EQ(range(11), std::make_pair(-4096.0f, 4096.0f));
	// Rounding up keeps the top exact.
	EXPECT_EQ(range(18).second, 128.0f);
}

TEST_F(LocalDataTest, ValuesReachOnlyTheOwningClient)
{
	CBasePlayer *pOwner = m_Players[0];
	CPlayerLocalData &local = pOwner->m_Local;
	// One value is set in each kind of place: a plain field, an array element, and fields of the
	// nested sky, fog and audio records.
	local.SetNetworked(local.m_iFOV, 90);
	local.SetNetworked(local.m_chAreaBits[3], static_cast<unsigned char>(0xA5));
	local.m_skybox3d.SetNetworked(local.m_skybox3d.area, SKYBOX_AREA_NONE);
	local.m_fog.SetNetworked(local.m_fog.farz, -1.0f);
	local.m_audio.SetNetworked(local.m_audio.localSound[7], Vector(16, -32, 8));
	local.m_audio.SetNetworked(local.m_audio.ent, m_Players[1]);

	// Clients are counted from 0 and player entities from 1, so the player with entity index 1 is
	// client 0.
	const int owner = pOwner->entindex() - 1;
	// Encodes the player for that one client and decodes the result. Names carry the m_Local
	// prefix of the outer table.
	std::map<std::string, DecodedSendValue> values = RoundTrip(DT_LocalOwnerTest, pOwner, owner);
	EXPECT_EQ(values["m_Local.m_iFOV"].m_nValue, 90);
	EXPECT_EQ(values["m_Local.m_chAreaBits.003"].m_nValue, 0xA5);
	// The value for no area arrives as 255, the largest that 8 unsigned bits can hold.
	EXPECT_EQ(values["m_Local.m_skybox3d.area"].m_nValue, 255);
	EXPECT_EQ(values["m_Local.m_fog.farz"].m_vecValue[0], -1.0f);
	EXPECT_EQ(values["m_Local.m_audio.localSound[7]"].m_vecValue[1], -32.0f);
	EXPECT_EQ(values["m_Local.m_audio.ent"].m_nValue, NetworkedHandleValue(HandleOfEntity(m_Players[1])));

	// The first of these clients is the second player, the next has no player at all. The property
	// must be absent from what they decode, not just zero.
	for (int other : {owner + 1, owner + 2})
		EXPECT_EQ(RoundTrip(DT_LocalOwnerTest, pOwner, other).count("m_Local.m_iFOV"), 0u) << other;
	// The same rule the other way round: the first player's client gets nothing of the second
	// player's record.
	EXPECT_EQ(RoundTrip(DT_LocalOwnerTest, m_Players[1], owner).count("m_Local.m_iFOV"), 0u);
}

TEST_F(LocalDataTest, SettersFlagThePlayersEdictOnlyForADifferentValue)
{
	CBasePlayer *pPlayer = m_Players[0];
	CPlayerLocalData &local = pPlayer->m_Local;
	// The handle starts out null, which is why setting it to null further down counts as no
	// change.
	EXPECT_EQ(local.m_audio.ent.Get(), nullptr);

	SentAll();
	// The fog sits inside the sky record, which sits inside the local data. The setter has to find
	// its way from there to the edict.
	local.m_skybox3d.fog.SetNetworked(local.m_skybox3d.fog.start, 12.0f);
	EXPECT_TRUE(Changed(pPlayer)) << "the sky's fog reaches the player through two owners";
	Sent(pPlayer);
	local.m_skybox3d.fog.SetNetworked(local.m_skybox3d.fog.start, 12.0f);
	EXPECT_FALSE(Changed(pPlayer));

	color32 red;
	red.r = 255;
	local.m_fog.SetNetworked(local.m_fog.colorPrimary, red);
	EXPECT_TRUE(Changed(pPlayer));
	Sent(pPlayer);
	local.m_fog.SetNetworked(local.m_fog.colorPrimary, red);
	// The mark was cleared before these two writes, and both repeat the value already held, so
	// neither may set it.
	local.m_audio.SetNetworked(local.m_audio.ent, nullptr);
	EXPECT_FALSE(Changed(pPlayer));
	EXPECT_FALSE(Changed(m_Players[1])) << "another player's record is untouched";
}

TEST_F(LocalDataTest, WithoutSkyCameraOrFogTheSkyAreaIsNoneAndFogOff)
{
	for (CBasePlayer *pPlayer : m_Players)
	{
		CPlayerLocalData &local = pPlayer->m_Local;
		// Each field first gets a value unlike the one expected later, so a field that is reset
		// can be told from one that is kept.
		local.m_skybox3d.SetNetworked(local.m_skybox3d.area, 3);
		local.m_skybox3d.SetNetworked(local.m_skybox3d.scale, 16);
		local.m_fog.SetNetworked(local.m_fog.enable, true);
		local.m_fog.SetNetworked(local.m_fog.farz, 5000.0f);
		local.m_fog.SetNetworked(local.m_fog.end, 900.0f);
	}
	// The setters above have just marked both players, so the marks are cleared before the copy
	// under test.
	SentAll();
	UpdateAllClientData();
	for (CBasePlayer *pPlayer : m_Players)
	{
		const CPlayerLocalData &local = pPlayer->m_Local;
		EXPECT_TRUE(Changed(pPlayer));
		EXPECT_EQ(local.m_skybox3d.area, SKYBOX_AREA_NONE);
		EXPECT_EQ(local.m_skybox3d.scale, 16) << "the other sky fields stay";
		EXPECT_FALSE(local.m_fog.enable);
		EXPECT_EQ(local.m_fog.farz, -1.0f);
		// Turning the fog off resets enable and farz only; the end distance keeps its 900.
		EXPECT_EQ(local.m_fog.end, 900.0f);
	}

	// The second copy writes the values already present, so no player may be marked. The profile
	// is emptied first, so that it holds nothing but this call.
	SentAll();
	g_VProfCurrentProfile.Reset();
	g_VProfCurrentProfile.Start();
	UpdateAllClientData();
	g_VProfCurrentProfile.Stop();
	for (CBasePlayer *pPlayer : m_Players)
		EXPECT_FALSE(Changed(pPlayer));
	// The copy is timed under its own name.
	const auto &nodes = g_VProfCurrentProfile.GetNodes();
	ASSERT_EQ(nodes.size(), 1u);
	EXPECT_STREQ(nodes[0].m_pszName, "UpdateAllClientData");
	EXPECT_STREQ(nodes[0].m_pszBudgetGroup, "Unaccounted");
	// The profile is global, so its node is not left behind for later tests.
	g_VProfCurrentProfile.Reset();
}

TEST_F(LocalDataTest, TheSkyCameraAndFogControllerAreCopiedAndASecondCopyFlagsNothing)
{
	sky3dparams_t sky;
	sky.scale = 16;
	sky.origin = Vector(100, 200, 300);
	sky.area = 2;
	sky.fog.enable = true;
	sky.fog.end = 4000.0f;
	fogparams_t fog;
	fog.enable = true;
	fog.dirPrimary = Vector(0, 0, -1);
	fog.colorSecondary.g = 128;
	fog.start = 64.0f;
	fog.farz = 8000.0f;
	// The records are handed over by address and read again at each copy, which is what lets the
	// edit of sky.origin further down take effect without a second call.
	SetCurrentSkyCamera(&sky);
	SetMasterFogController(&fog);

	SentAll();
	UpdateAllClientData();
	for (CBasePlayer *pPlayer : m_Players)
	{
		const CPlayerLocalData &local = pPlayer->m_Local;
		EXPECT_TRUE(Changed(pPlayer));
		EXPECT_EQ(local.m_skybox3d.scale, 16);
		EXPECT_EQ(local.m_skybox3d.origin, Vector(100, 200, 300));
		EXPECT_EQ(local.m_skybox3d.area, 2);
		EXPECT_TRUE(local.m_skybox3d.fog.enable);
		EXPECT_EQ(local.m_skybox3d.fog.end, 4000.0f);
		EXPECT_TRUE(local.m_fog.enable);
		EXPECT_EQ(local.m_fog.dirPrimary, Vector(0, 0, -1));
		EXPECT_EQ(local.m_fog.colorSecondary.g, 128);
		EXPECT_EQ(local.m_fog.start, 64.0f);
		EXPECT_EQ(local.m_fog.farz, 8000.0f);
	}

	SentAll();
	UpdateAllClientData();
	EXPECT_FALSE(Changed(m_Players[0]));

	// Only z differs, 301 against 300, and the camera is not set again.
	sky.origin.z = 301.0f;
	UpdateAllClientData();
	EXPECT_TRUE(Changed(m_Players[0])) << "one differing component is a change";
}

TEST_F(LocalDataTest, ViewPunchAddsTwentyTimesTheAngleUnlessSuppressedOrSeated)
{
	CBasePlayer *pPlayer = m_Players[0];
	Sent(pPlayer);
	// The punch goes into the angular velocity, multiplied by 20: 1 becomes 20 and -0.5 becomes
	// -10.
	pPlayer->ViewPunch(Vector(1, -0.5f, 0));
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngleVel, Vector(20, -10, 0));
	EXPECT_TRUE(Changed(pPlayer));

	Sent(pPlayer);
	// Adding zero leaves the velocity as it was, so there is nothing to mark.
	pPlayer->ViewPunch(Vector(0, 0, 0));
	EXPECT_FALSE(Changed(pPlayer));

	sv_suppress_viewpunch.SetValue("1");
	// If this punch were applied, the velocity would become (80, 50, 60).
	pPlayer->ViewPunch(Vector(3, 3, 3));
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngleVel, Vector(20, -10, 0));
	EXPECT_FALSE(Changed(pPlayer));

	sv_suppress_viewpunch.SetValue("0");
	// Any entity in the vehicle handle makes the player count as seated, here simply the other
	// player.
	pPlayer->m_hVehicle = m_Players[1];
	pPlayer->ViewPunch(Vector(3, 3, 3));
	pPlayer->m_hVehicle = nullptr;
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngleVel, Vector(20, -10, 0)) << "a seated player's view is not punched";
	EXPECT_FALSE(Changed(pPlayer));
}

TEST_F(LocalDataTest, ViewPunchResetClearsOnlyWithinTheTolerance)
{
	// The punch (3, 0, 0) with velocity (0, 4, 0) has a combined magnitude of 5.
	struct Case
	{
		float m_flTolerance;
		// A tolerance of 0 clears unconditionally. Otherwise the magnitude of 5 must not exceed
		// the tolerance, whose sign does not matter: 5 and -6 clear, 4.99 and -4 do not.
		bool m_bCleared;
	} cases[] = {{0.0f, true}, {5.0f, true}, {6.0f, true}, {4.99f, false}, {-6.0f, true}, {-4.0f, false}};
	CBasePlayer *pPlayer = m_Players[0];
	CPlayerLocalData &local = pPlayer->m_Local;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flTolerance);
		// Both vectors are filled again for each case, since a case that clears leaves them zero.
		// The mark is cleared after that, because these setters set it.
		local.SetNetworked(local.m_vecPunchAngle, Vector(3, 0, 0));
		local.SetNetworked(local.m_vecPunchAngleVel, Vector(0, 4, 0));
		Sent(pPlayer);
		pPlayer->ViewPunchReset(c.m_flTolerance);
		EXPECT_EQ(Changed(pPlayer), c.m_bCleared);
		EXPECT_EQ(local.m_vecPunchAngle == Vector(0, 0, 0), c.m_bCleared);
		EXPECT_EQ(local.m_vecPunchAngleVel == Vector(0, 0, 0), c.m_bCleared);
	}

	// The last case leaves its punch in place, so this first call clears it and the second one
	// meets a zero punch.
	pPlayer->ViewPunchReset(0.0f);
	Sent(pPlayer);
	pPlayer->ViewPunchReset(0.0f);
	EXPECT_FALSE(Changed(pPlayer)) << "clearing a zero punch changes nothing";
}
