// The developer test entities and "Test_*" commands: what each command refuses
// and what it does, the network tables of the test entities, the handle test's
// transmit decision and the proxy that hides data from every client.
#include "testcommandfixture.h"

#include "../sendroundtrip.h"

#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/testentities/handletest.h"
#include "dlls/entities/testentities/proxytoggle.h"
#include "dlls/entities/testentities/randomspawner.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/player/playermove.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/checktransmitinfo.h"
#include "ostrum1/network/sendtable.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Runs the developer commands as console lines and compares what they print, then looks at the
// entities behind them: their fields, their changed marks, and the values a given client decodes
// after a network round trip. The commands remember things between runs, such as the current
// handle pair, the newest proxy toggle and the spawner's slots, so the order of the runs within a
// test matters and the fixture resets the proxy switch and the slots around each test. The
// property tables are also checked directly, without an entity.
extern SendPropTable DT_HandleTest;
extern SendPropTable DT_ProxyToggle;
extern SendPropTable DT_TestTraceline;
extern ConVar traceline_spin;

namespace
{
// The spawner's creator in this program: makes an "info_landmark" or, when
// told to, fails.
bool g_bCreatorFails = false;
// The flag is read at each call, so a test can make creation fail between two spawner runs without
// registering another creator.
CBaseEntity *CreateLandmark()
{
	return g_bCreatorFails ? nullptr : CreateEntityByName("info_landmark");
}
// Constructing this global is what registers CreateLandmark with the spawner, before any test
// starts.
CRandomEntityCreator g_LandmarkCreator(CreateLandmark);

// The integer values one client receives of the entity, by path.
std::map<std::string, int> Received(const SendPropTable &table, CBaseEntity *pEntity, int client)
{
	std::map<std::string, int> byPath;
	// Only properties that reach this client get an entry. A hidden value is therefore a missing
	// path, which callers test with count(), because operator[] would insert a 0 and look like a
	// received value.
	for (const auto &[path, value] : RoundTrip(table, pEntity, client))
		byPath[path] = value.m_nValue;
	return byPath;
}

bool Changed(CBaseEntity *pEntity)
{
	return (pEntity->edict()->m_fStateFlags & EDICTSTATE_CHANGED) != 0;
}

// Called just before the step under test, so that a mark found afterwards can only come from that
// step.
void ClearChanged(CBaseEntity *pEntity)
{
	pEntity->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
}

int CountOfClass(const char *pszClassName)
{
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		count += pEntity->ClassMatches(pszClassName) ? 1 : 0;
	return count;
}

class TestEntitiesTest : public TestCommandTest
{
protected:
	void SetUp() override
	{
		// The base fixture comes first, since the resets below already go through Run.
		TestCommandTest::SetUp();
		g_bCreatorFails = false;
		// The proxy switch and the slots outlive a single test, so they are put back to off and
		// empty here.
		Run("Test_ProxyToggle_EnableProxy 0");
		Run("Test_InitRandomEntitySpawner 0");
	}
	void TearDown() override
	{
		// The slots are dropped before the base fixture takes down what they refer to.
		Run("Test_InitRandomEntitySpawner 0");
		TestCommandTest::TearDown();
	}
	// Tick count and time move together: the spinner's schedule is checked in ticks, while its
	// angles come from the time.
	void SetTick(int tick)
	{
		m_Globals.m_nTickCount = tick;
		m_Globals.m_flCurTime = TicksToTime(tick);
	}
};
} // namespace

TEST(TestCommandFlags, EveryCommandIsACheatWithItsHelp)
{
	for (ConCommand *pCommand : g_TestCommands)
	{
		EXPECT_TRUE(pCommand->IsFlagSet(FCVAR_CHEAT)) << pCommand->GetName();
		// The list holds two families. Names that do not start with "Test_" are the spatial
		// commands, and exactly those carry a help text, so the same condition is used for both.
		const bool bSpatial = strncmp(pCommand->GetName(), "Test_", 5) != 0;
		EXPECT_EQ(*pCommand->GetHelpText() != '\0', bSpatial) << pCommand->GetName();
	}
	EXPECT_STREQ(voxeltree_sphere.GetHelpText(),
				 "View entities in the voxel-tree inside sphere <Vector(center), float(radius)>.");
	EXPECT_FALSE(traceline_spin.IsFlagSet(FCVAR_CHEAT));
	EXPECT_STREQ(traceline_spin.GetDefault(), "1");
}

TEST_F(TestEntitiesTest, BadArgumentsPrintTheUsageAndChangeNothing)
{
	struct Case
	{
		const char *m_pszLine;
		const char *m_pszPrinted;
	};
	// The cases run in this order with no test entity and no slots. Besides missing words they
	// cover trailing characters ("7x"), both ends just outside 0..4096, a number too large for 32
	// bits, which must not wrap into the range, and a minimum above the maximum.
	// "Test_ProxyToggle_SetValue 7" and "Test_SpawnRandomEntities 1 1" are well formed and fail
	// only for want of something to act on.
	const Case cases[] = {
		{"Test_ProxyToggle_EnableProxy", "Test_ProxyToggle_EnableProxy: requires parameter (0 or 1).\n"},
		{"Test_ProxyToggle_EnableProxy on", "Test_ProxyToggle_EnableProxy: requires parameter (0 or 1).\n"},
		{"Test_ProxyToggle_SetValue", "Test_ProxyToggle_SetValue: requires value parameter.\n"},
		{"Test_ProxyToggle_SetValue 7x", "Test_ProxyToggle_SetValue: requires value parameter.\n"},
		{"Test_ProxyToggle_SetValue 7", "Test_ProxyToggle_SetValue: no entity present.\n"},
		{"Test_InitRandomEntitySpawner -1", "Test_InitRandomEntitySpawner [number of slots, 0..4096]\n"},
		{"Test_InitRandomEntitySpawner 4097", "Test_InitRandomEntitySpawner [number of slots, 0..4096]\n"},
		{"Test_InitRandomEntitySpawner 99999999999", "Test_InitRandomEntitySpawner [number of slots, 0..4096]\n"},
		{"Test_SpawnRandomEntities", "Test_SpawnRandomEntities <min # entities> <max # entities> missing arguments.\n"},
		{"Test_SpawnRandomEntities 1", "Test_SpawnRandomEntities <min # entities> <max # entities> missing arguments.\n"},
		{"Test_SpawnRandomEntities 3 1", "Test_SpawnRandomEntities <min # entities> <max # entities> missing arguments.\n"},
		{"Test_SpawnRandomEntities -1 1", "Test_SpawnRandomEntities <min # entities> <max # entities> missing arguments.\n"},
		{"Test_SpawnRandomEntities 1 1",
		 "Test_SpawnRandomEntities: not initialized (call Test_InitRandomEntitySpawner frst).\n"},
		{"Test_RandomizeInPVS", "Test_RandomizeInPVS <percentage chance to change>\n"},
		{"Test_RandomizeInPVS half", "Test_RandomizeInPVS <percentage chance to change>\n"},
		{"Test_CreateEntity", "Test_CreateEntity: requires entity classname argument.\n"},
		{"Test_RandomPlayerPosition", "Test_RandomPlayerPosition: no local player entity.\n"},
	};
	const int entities = gEntList.NumberOfEntities();
	for (const Case &c : cases)
		EXPECT_EQ(Run(c.m_pszLine), c.m_pszPrinted) << c.m_pszLine;
	EXPECT_EQ(gEntList.NumberOfEntities(), entities);
	// Shows that a refused slot count leaves the list alone and is not clamped to the nearest
	// limit.
	EXPECT_TRUE(RandomSpawnerSlots().empty());

	const std::string failed = Run("Test_CreateEntity no_such_class");
	// Searches for the line instead of comparing everything, so other output about the unknown
	// class does not matter.
	EXPECT_NE(failed.find("Test_CreateEntity( no_such_class ) failed.\n"), std::string::npos) << failed;
	// With a player present the same command gets one step further and stops at the missing world,
	// so the player is checked first.
	AddLocalPlayer(Vector(0, 0, 0));
	EXPECT_EQ(Run("Test_RandomPlayerPosition"), "Test_RandomPlayerPosition: no world entity.\n");
}

TEST_F(TestEntitiesTest, EHandleTestCreatesThePairOnceThenTogglesSending)
{
	EXPECT_EQ(Run("Test_EHandle"),
			  "Created EHANDLE test entity. Run this command again to transmit the second ent.\n");
	CHandleTest *pTest = CurrentHandleTest();
	ASSERT_NE(pTest, nullptr);
	ASSERT_NE(pTest->m_Handle.Get(), nullptr);
	EXPECT_STREQ(pTest->m_Handle->GetClassname(), "handle_dummy");
	EXPECT_FALSE(pTest->m_bSendHandle);
	// Creating the entity may already have marked it, so the mark is cleared before the run that
	// has to set it.
	ClearChanged(pTest);

	EXPECT_EQ(Run("Test_EHandle"), "");
	EXPECT_TRUE(pTest->m_bSendHandle);
	EXPECT_TRUE(Changed(pTest));
	EXPECT_EQ(Run("Test_EHandle"), "");
	EXPECT_FALSE(pTest->m_bSendHandle);
	// Three runs have left one pair: later runs only switch the flag.
	EXPECT_EQ(CountOfClass("handle_test"), 1);
	EXPECT_EQ(CountOfClass("handle_dummy"), 1);

	// Both go to the client: the handle names the dummy by slot and serial.
	std::map<std::string, int> values = Received(DT_HandleTest, pTest, 1);
	// The flag is off again after two switches, yet the handle's value still arrives. The flag
	// decides whether the dummy entity is sent along, not whether the property is.
	EXPECT_EQ(values["m_Handle"], NetworkedHandleValue(pTest->m_Handle));
	EXPECT_EQ(values["m_bSendHandle"], 0);
	EXPECT_EQ(values.count("baseclass.m_vecOrigin"), 1u);

	// Once the test entity is gone the next run makes a new pair.
	UTIL_RemoveImmediate(pTest);
	EXPECT_NE(Run("Test_EHandle").find("Created EHANDLE test entity."), std::string::npos);
	EXPECT_EQ(CountOfClass("handle_test"), 1);
}

TEST_F(TestEntitiesTest, HandleTestSendsItsHandleOnlyWhenAskedAndOnlyOnce)
{
	Run("Test_EHandle");
	CHandleTest *pTest = CurrentHandleTest();
	ASSERT_NE(pTest, nullptr);
	CBaseEntity *pDummy = pTest->m_Handle.Get();
	CEdictBitVec transmit;
	CEdictBitVec always;
	CTransmitSelection info;
	// The selection only points at the two bit sets, one bit for each entity slot, so both must
	// outlive it.
	info.m_pTransmitEdict = &transmit;
	info.m_pTransmitAlways = &always;

	EXPECT_EQ(pTest->ShouldTransmit(info), EDICTSTATE_ALWAYS);
	// Nothing has switched sending on yet, so only the test entity's own bit may appear.
	pTest->SetTransmit(info, true);
	EXPECT_TRUE(transmit.IsBitSet(pTest->entindex()));
	EXPECT_FALSE(transmit.IsBitSet(pDummy->entindex()));

	Run("Test_EHandle");
	// The own bit has to be cleared first: as the later case shows, an entity already marked does
	// not pass the request on to its dummy.
	transmit.ClearAll();
	pTest->SetTransmit(info, true);
	EXPECT_TRUE(transmit.IsBitSet(pDummy->entindex()));
	// The dummy also lands in the "always" set, so the true given to SetTransmit was handed on to
	// it.
	EXPECT_TRUE(always.IsBitSet(pDummy->entindex()));

	// Already marked for this client: the dummy is not asked again.
	transmit.ClearAll();
	always.ClearAll();
	// Sets the test entity's own bit by hand, as if an earlier pass had marked it for this client.
	transmit.Set(pTest->entindex());
	pTest->SetTransmit(info, true);
	EXPECT_FALSE(transmit.IsBitSet(pDummy->entindex()));

	// A dummy that is gone is not asked.
	UTIL_RemoveImmediate(pDummy);
	transmit.ClearAll();
	// Sending is still switched on here, but the handle now resolves to null. The call must get by
	// without the dummy and still mark the test entity itself.
	pTest->SetTransmit(info, false);
	EXPECT_TRUE(transmit.IsBitSet(pTest->entindex()));
}

TEST_F(TestEntitiesTest, ProxyToggleHidesTheValueFromEveryClientUntilEnabled)
{
	auto *pToggle = static_cast<CTest_ProxyToggle_Networkable *>(Create("test_proxytoggle"));
	// Creation alone makes the entity the current one and gives it its starting value 1241; no
	// spawn is needed.
	ASSERT_EQ(CurrentProxyToggle(), pToggle);
	EXPECT_EQ(pToggle->m_WithProxy, 1241);
	EXPECT_EQ(pToggle->ShouldTransmit(CTransmitSelection()), EDICTSTATE_ALWAYS);

	// Covers two single clients and the combined view. The path begins with "blah" because the
	// value sits in a nested table under that property name.
	for (int client : {0, 1, ALL_CLIENTS})
		EXPECT_EQ(Received(DT_ProxyToggle, pToggle, client).count("blah.m_WithProxy"), 0u) << client;
	Run("Test_ProxyToggle_EnableProxy 1");
	EXPECT_EQ(Received(DT_ProxyToggle, pToggle, 1)["blah.m_WithProxy"], 1241);

	ClearChanged(pToggle);
	// Writing the value it already has must not mark the entity, otherwise the command would cause
	// needless sending. The -5 that follows is a real change, and its arrival shows that the sign
	// survives.
	EXPECT_EQ(Run("Test_ProxyToggle_SetValue 1241"), "");
	EXPECT_FALSE(Changed(pToggle));
	Run("Test_ProxyToggle_SetValue -5");
	EXPECT_TRUE(Changed(pToggle));
	EXPECT_EQ(Received(DT_ProxyToggle, pToggle, 1)["blah.m_WithProxy"], -5);

	Run("Test_ProxyToggle_EnableProxy 0");
	EXPECT_EQ(Received(DT_ProxyToggle, pToggle, 1).count("blah.m_WithProxy"), 0u);
	// Only the nested table disappears for the client; the base properties still arrive.
	EXPECT_EQ(Received(DT_ProxyToggle, pToggle, 1).count("baseclass.m_vecOrigin"), 1u);

	// The newest one is the one the commands change; destroying an older one keeps it.
	auto *pNewer = static_cast<CTest_ProxyToggle_Networkable *>(Create("test_proxytoggle"));
	// The older entity goes while the newer one is current, so its end may clear the pointer only
	// if the pointer still names itself.
	UTIL_RemoveImmediate(pToggle);
	EXPECT_EQ(CurrentProxyToggle(), pNewer);
	UTIL_RemoveImmediate(pNewer);
	EXPECT_EQ(CurrentProxyToggle(), nullptr);
	EXPECT_EQ(Run("Test_ProxyToggle_SetValue 3"), "Test_ProxyToggle_SetValue: no entity present.\n");
}

TEST_F(TestEntitiesTest, ProxyToggleClearsTheRecipientsItIsGiven)
{
	int data = 0;
	CSendProxyRecipients recipients;
	// While switched off, the proxy returns null and also empties the recipient set, so the nested
	// data has neither a source nor a receiver.
	EXPECT_EQ(SendProxy_ProxyToggle(nullptr, &data, &data, &recipients), nullptr);
	EXPECT_FALSE(recipients.HasAny());

	Run("Test_ProxyToggle_EnableProxy 1");
	CSendProxyRecipients all;
	// Once enabled, the proxy hands back the very pointer it was given, and the recipients include
	// clients 0 and 63.
	EXPECT_EQ(SendProxy_ProxyToggle(nullptr, &data, &data, &all), &data);
	EXPECT_TRUE(all.IsRecipient(0) && all.IsRecipient(63));
}

TEST(TestEntityTables, PropertiesWithTheirEncodings)
{
	struct Case
	{
		const SendPropTable *m_pTable;
		int m_iProp;
		const char *m_pszName;
		SendPropKind m_Kind;
		int m_nBitCount;
		int m_nFlags;
		float m_flLow;
		float m_flHigh;
	};
	// A high end of 0 marks a row without a range to compare, and the bit count of a data table
	// row is not looked at. The 21 bits of m_Handle and moveparent are the width of a networked
	// handle, so its largest value is 0x1FFFFF.
	const Case cases[] = {
		{&DT_HandleTest, 0, "baseclass", SENDPROP_DATATABLE, 0, SENDFLAG_PASSTHROUGH, 0, 0},
		{&DT_HandleTest, 1, "m_Handle", SENDPROP_INT, 21, SENDFLAG_UNSIGNED, 0, 0},
		{&DT_HandleTest, 2, "m_bSendHandle", SENDPROP_INT, 8, 0, 0, 0},
		{&DT_ProxyToggle, 0, "baseclass", SENDPROP_DATATABLE, 0, SENDFLAG_PASSTHROUGH, 0, 0},
		{&DT_ProxyToggle, 1, "blah", SENDPROP_DATATABLE, 0, 0, 0, 0},
		{&DT_TestTraceline, 0, "m_clrRender", SENDPROP_INT, 32, SENDFLAG_UNSIGNED, 0, 0},
		{&DT_TestTraceline, 1, "m_vecOrigin", SENDPROP_VECTOR, 19, 0, -16384, 16384},
		{&DT_TestTraceline, 2, "m_angRotation[0]", SENDPROP_FLOAT, 19, 0, -16384, 16384},
		{&DT_TestTraceline, 3, "m_angRotation[1]", SENDPROP_FLOAT, 19, 0, -16384, 16384},
		{&DT_TestTraceline, 4, "m_angRotation[2]", SENDPROP_FLOAT, 19, 0, -16384, 16384},
		{&DT_TestTraceline, 5, "moveparent", SENDPROP_INT, 21, SENDFLAG_UNSIGNED, 0, 0},
	};
	// The counts are checked as well, since the rows below would not notice an extra property at
	// the end of a table.
	EXPECT_EQ(DT_HandleTest.m_nProps, 3);
	EXPECT_EQ(DT_ProxyToggle.m_nProps, 2);
	EXPECT_EQ(DT_TestTraceline.m_nProps, 6);
	for (const Case &c : cases)
	{
		const SendProp &prop = c.m_pTable->m_pProps[c.m_iProp];
		EXPECT_STREQ(prop.m_pName, c.m_pszName);
		EXPECT_EQ(prop.m_PropKind, c.m_Kind) << c.m_pszName;
		if (c.m_Kind != SENDPROP_DATATABLE)
		{
			EXPECT_EQ(prop.m_nBitCount, c.m_nBitCount) << c.m_pszName;
		}
		EXPECT_EQ(prop.m_nFlags, c.m_nFlags) << c.m_pszName;
		// Ranges are compared only where the row gives one: 19 bits spread over -16384 to 16384,
		// for the angles as well as the origin.
		if (c.m_flHigh != 0)
		{
			EXPECT_EQ(prop.m_flLow, c.m_flLow) << c.m_pszName;
			EXPECT_EQ(prop.m_flHigh, c.m_flHigh) << c.m_pszName;
		}
	}
	const SendPropTable *pProxied = DT_ProxyToggle.m_pProps[1].m_pChildTable;
	ASSERT_NE(pProxied, nullptr);
	EXPECT_STREQ(pProxied->m_pszName, "DT_ProxyToggle_ProxiedData");
	ASSERT_EQ(pProxied->m_nProps, 1);
	EXPECT_STREQ(pProxied->m_pProps[0].m_pName, "m_WithProxy");
	EXPECT_EQ(pProxied->m_pProps[0].m_nBitCount, 32);

	// Collecting the records by name makes the order of registration irrelevant. A class that is
	// not registered yields null from operator[] and fails its comparison.
	std::map<std::string, const SendPropTable *> tables;
	for (const ClassTableRegistration *pRecord = ServerClassListHead(); pRecord; pRecord = pRecord->m_pNext)
		tables[pRecord->m_pNetworkName] = pRecord->m_pTable;
	EXPECT_EQ(tables["CHandleTest"], &DT_HandleTest);
	EXPECT_EQ(tables["CTest_ProxyToggle_Networkable"], &DT_ProxyToggle);
	EXPECT_EQ(tables["CTestTraceline"], &DT_TestTraceline);
}

TEST_F(TestEntitiesTest, TracelineEntitySpinsEveryTickWhileAllowed)
{
	// The tick is set before the spawn, because the first think is scheduled for the current tick,
	// 100.
	SetTick(100);
	CBaseEntity *pSpinner = Create("test_traceline");
	DispatchSpawn(pSpinner);
	EXPECT_EQ(pSpinner->GetRenderColor(), Color(255, 255, 255, 255));
	EXPECT_EQ(pSpinner->GetNextThinkTick(), 100);
	EXPECT_EQ(pSpinner->ShouldTransmit(CTransmitSelection()), EDICTSTATE_ALWAYS);

	// The roll of 33 is a marker: the think sets x and y from the time and must leave z as it was.
	pSpinner->SetLocalAngles(QAngle(0, 0, 33));
	pSpinner->PhysicsRunThink();
	const float time = m_Globals.m_flCurTime;
	const float s = std::sin(time);
	// The sine is cubed, so x swings between 90 and 270 degrees: (-1 + 2) * 90 at the lowest, 2 *
	// 90 = 180 in the middle and (1 + 2) * 90 at the highest.
	EXPECT_FLOAT_EQ(pSpinner->GetLocalAngles().x, (s * s * s + 2.0f) * 90.0f);
	EXPECT_FLOAT_EQ(pSpinner->GetLocalAngles().y, time * 10.0f);
	EXPECT_FLOAT_EQ(pSpinner->GetLocalAngles().z, 33.0f);

	// Every tick, and still while spinning is off.
	SetTick(101);
	traceline_spin.SetValue(0);
	pSpinner->PhysicsRunThink();
	// Restored before the checks, because the convar is global and would stay off for later tests.
	traceline_spin.Revert();
	// The variable time still holds the value for tick 100, so equality means the angle did not
	// move on. The think did run, as its next tick went from 100 to 101.
	EXPECT_FLOAT_EQ(pSpinner->GetLocalAngles().y, time * 10.0f);
	EXPECT_EQ(pSpinner->GetNextThinkTick(), 101);

	std::map<std::string, int> values = Received(DT_TestTraceline, pSpinner, 1);
	// Opaque white has all 32 bits set, which reads as -1 in the signed map value, hence the cast.
	EXPECT_EQ(static_cast<uint32_t>(values["m_clrRender"]), 0xFFFFFFFFu);
	// With no parent, all 21 bits of the handle are set.
	EXPECT_EQ(values["moveparent"], 0x1FFFFF);
}

TEST_F(TestEntitiesTest, SpawnerEmptiesPickedSlotsAndFillsThemFromItsCreators)
{
	EXPECT_EQ(Run("Test_InitRandomEntitySpawner"), "Test_InitRandomEntitySpawner: created 100 slots.\n");
	EXPECT_EQ(RandomSpawnerSlots().size(), 100u);
	// A second call replaces the 100 slots. With a single slot the random pick can only be slot 0,
	// which makes the next steps predictable.
	EXPECT_EQ(Run("Test_InitRandomEntitySpawner 1"), "Test_InitRandomEntitySpawner: created 1 slots.\n");

	Run("Test_SpawnRandomEntities 1 1");
	CBaseEntity *pFirst = RandomSpawnerSlots()[0].Get();
	ASSERT_NE(pFirst, nullptr);
	EXPECT_STREQ(pFirst->GetClassname(), "info_landmark");
	// Keeps the handle, not the pointer, because the entity is destroyed by the next run. Looking
	// up a handle then gives null, while the pointer would dangle.
	const CEntityHandleBase firstHandle = pFirst->GetRefEHandle();

	// The old entity goes at once; a creator that fails leaves the slot empty.
	g_bCreatorFails = true;
	Run("Test_SpawnRandomEntities 1 1");
	EXPECT_EQ(LookupEntity(firstHandle), nullptr);
	EXPECT_EQ(RandomSpawnerSlots()[0].Get(), nullptr);
	EXPECT_EQ(CountOfClass("info_landmark"), 0);

	g_bCreatorFails = false;
	Run("Test_InitRandomEntitySpawner 8");
	// Forty picks over eight slots must hit some slots again, so how many end up filled depends on
	// chance. What has to hold is that the landmarks in the list equal the filled slots, meaning
	// each replaced entity was really removed.
	Run("Test_SpawnRandomEntities 40 40");
	int live = 0;
	for (const EHANDLE &slot : RandomSpawnerSlots())
		live += slot.Get() ? 1 : 0;
	EXPECT_GT(live, 0);
	EXPECT_EQ(CountOfClass("info_landmark"), live);

	// Hiding and showing: 100 percent flips every live entity, 0 percent none.
	Run("Test_RandomizeInPVS 100");
	for (const EHANDLE &slot : RandomSpawnerSlots())
	{
		if (CBaseEntity *pEntity = slot.Get())
		{
			EXPECT_TRUE(pEntity->IsEffectActive(EF_HIDDEN));
			// Hiding an entity also stops it from being sent. The comparison asks for the whole
			// mask, not just any bit of it.
			EXPECT_EQ(pEntity->edict()->m_fStateFlags & EDICTSTATE_DONTSEND, EDICTSTATE_DONTSEND);
		}
	}
	// A run with 0 between two runs with 100 must change nothing. Had it flipped an entity, the
	// last run would leave that one hidden and the check below would find it.
	Run("Test_RandomizeInPVS 0");
	Run("Test_RandomizeInPVS 100");
	for (const EHANDLE &slot : RandomSpawnerSlots())
	{
		if (CBaseEntity *pEntity = slot.Get())
		{
			EXPECT_FALSE(pEntity->IsEffectActive(EF_HIDDEN));
		}
	}

	Run("Test_RemoveAllRandomEntities");
	for (const EHANDLE &slot : RandomSpawnerSlots())
	{
		if (CBaseEntity *pEntity = slot.Get())
		{
			// Removal here may be deferred: a slot that still resolves must hold an entity marked
			// for deletion, while an emptied slot passes as it is.
			EXPECT_TRUE(pEntity->IsMarkedForDeletion());
		}
	}
}

TEST_F(TestEntitiesTest, CreateEntityMakesOneUnspawnedEntity)
{
	EXPECT_EQ(Run("Test_CreateEntity test_traceline"), "");
	ASSERT_EQ(CountOfClass("test_traceline"), 1);
	CBaseEntity *pCreated = gEntList.FindEntityByClassname(nullptr, "test_traceline");
	// A spawned test_traceline has a think scheduled, so a null think function shows that the
	// command created the entity without spawning it.
	EXPECT_EQ(pCreated->m_pfnThink, nullptr);
}

TEST_F(TestEntitiesTest, RandomPlayerPositionMovesThePlayerInsideTheWorldAtItsNextCommand)
{
	CBaseEntity *pWorld = Create("worldspawn");
	// The bounds form a box of 10 units well away from the origin, and the player starts outside
	// it at 1000 on each axis. Neither staying put nor landing near the origin could pass.
	pWorld->KeyValue("world_mins", "100 200 300");
	pWorld->KeyValue("world_maxs", "110 210 310");
	DispatchSpawn(pWorld);
	ASSERT_EQ(GetWorldEntity(), pWorld);
	CUtilTestPlayer *pPlayer = AddLocalPlayer(Vector(1000, 1000, 1000));

	EXPECT_EQ(Run("Test_RandomPlayerPosition"), "");
	EXPECT_TRUE(pPlayer->HasOriginRequest());
	// The command only files a request. The player's position changes when its next movement
	// command is processed, from StartCommand to FinishCommand below.
	EXPECT_EQ(pPlayer->GetAbsOrigin(), Vector(1000, 1000, 1000));

	CUserCmd command;
	PlayerMove()->StartCommand(pPlayer, &command);
	PlayerMove()->FinishCommand(pPlayer);
	EXPECT_TRUE(pPlayer->HasOriginRequest()) << "the forced origin stays";
	const Vector &origin = pPlayer->GetAbsOrigin();
	// Both ends of each range are allowed, since a random position may fall exactly on a bound.
	EXPECT_TRUE(origin.x >= 100 && origin.x <= 110 && origin.y >= 200 && origin.y <= 210 && origin.z >= 300 &&
				origin.z <= 310)
		<< "inside the world's key bounds, not its model's box: " << origin.x << " " << origin.y << " " << origin.z;
}
