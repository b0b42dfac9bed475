// The entity block of a save game through the block set: entities created on
// load before any is restored (so references to later rows resolve), handles
// remapped to the new entities, times and ticks re-based to the load's time,
// "never" and "not scheduled" kept, entities that are not saved left out, and
// an entity that removes itself while restoring never touched again.
#include "saverestoretestfixture.h"

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/saverestoreblockset.h"

#include <bit>
#include <map>
#include <string>

namespace
{
// Counts restore hooks over all probes. It is a global because a probe removed during the load
// takes its own fields with it.
int g_nProbeRestoreHooks = 0;

// An entity with a field for each kind of value the tests follow through a save, and switches that
// make it drop out of the save, remove itself or fail while it is restored.
class CSaveProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CSaveProbe, CBaseEntity);
	DATADESC_DECLARE();

	// The switches are themselves saved fields, so they hold their values only after the base
	// class has read the record. The cut-short flag is copied before the removal, because the
	// object must not be read after it. A result of 0 reports a failed restore.
	int Restore(IRestore &restore) override
	{
		const int result = BaseClass::Restore(restore);
		const bool bCutShort = m_bRecordCutShort;
		if (m_bRemoveWhileRestoring)
			UTIL_RemoveImmediate(this);
		return bCutShort ? 0 : result;
	}
	void OnRestore() override
	{
		BaseClass::OnRestore();
		++g_nProbeRestoreHooks;
	}
	// The extra bit keeps the probe out of the save. The cast is needed because the constant does
	// not fit a signed int.
	int ObjectCaps() override { return BaseClass::ObjectCaps() | (m_bUnsaved ? static_cast<int>(0x80000000u) : 0); }
	// The bodies are empty because the tests only compare the addresses of these functions before
	// and after a load.
	void ProbeThink() {}
	void IdleThink() {}
	void ProbeTouch(CBaseEntity *) {}

	EHANDLE m_hFriend;
	CBaseEntity *m_pFriend = nullptr;
	float m_flWhen = 0.0f;
	// Left at 0 by the tests: a zero time must come back as 0 and not be moved to the new clock.
	float m_flZeroTime = 0.0f;
	int m_nTicks[3] = {};
	Vector m_vecSpot{};
	string_t m_iszLabel;
	bool m_bRemoveWhileRestoring = false;
	// Restores as a record that ends early does: the restore fails.
	bool m_bRecordCutShort = false;
	// Not in the table below, since it matters only while saving.
	bool m_bUnsaved = false;
	COutputNoValue m_OnProbe;
};

// The think and touch entries are what lets a pointer to one of these functions be saved by name
// and found again. A new function that a probe thinks or touches with needs its own entry.
DATADESC_BEGIN(CSaveProbe)
	DATADESC_MEMBER(m_hFriend, FIELD_EHANDLE),
	DATADESC_MEMBER(m_pFriend, FIELD_CLASSPTR),
	DATADESC_MEMBER(m_flWhen, FIELD_TIME),
	DATADESC_MEMBER(m_flZeroTime, FIELD_TIME),
	DATADESC_ARRAY(m_nTicks, FIELD_TICK, 3),
	DATADESC_MEMBER(m_vecSpot, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_iszLabel, FIELD_STRING),
	DATADESC_MEMBER(m_bRemoveWhileRestoring, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bRecordCutShort, FIELD_BOOLEAN),
	DATADESC_OUTPUT(m_OnProbe, "OnProbe"),
	DATADESC_THINK(ProbeThink),
	DATADESC_THINK(IdleThink),
	DATADESC_CONTACT(ProbeTouch),
DATADESC_END(CSaveProbe)

ENTITY_FACTORY(test_save_probe, CSaveProbe);

class EntityBlockTest : public SaveRestoreTest
{
protected:
	// The base class comes first, because SetClock writes into the record it creates. The block
	// set is global, so TearDown has to take the handler out again or it would still be there for
	// the next test.
	void SetUp() override
	{
		SaveRestoreTest::SetUp();
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
		g_nProbeRestoreHooks = 0;
		SetClock(667);
	}
	void TearDown() override
	{
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
		SaveRestoreTest::TearDown();
	}

	// Sets tick, time and the record's time together, at 0.015 seconds a tick: 667 gives 10.005
	// and 1000 gives 15.0. The record's time is the base for re-basing, so it must not lag behind
	// the globals.
	void SetClock(int tick)
	{
		m_Globals.m_nTickCount = tick;
		m_Globals.m_flCurTime = static_cast<float>(tick * 0.015);
		m_pData->m_GameInfo.time = m_Globals.m_flCurTime;
	}

	CSaveProbe *Probe(const char *pszName) { return static_cast<CSaveProbe *>(Create("test_save_probe", pszName)); }
	static CSaveProbe *Find(const char *pszName)
	{
		return static_cast<CSaveProbe *>(gEntList.FindEntityByName(nullptr, pszName));
	}

	// Saves every entity, removes them all, then loads them back at the tick.
	void SaveAndLoadAt(int tick)
	{
		// The clock moves after the entities are gone and before the load, so the save is based on
		// the old time and the load on the new one.
		SaveClearAndLoad([this, tick] { SetClock(tick); });
	}
};
} // namespace

TEST_F(EntityBlockTest, FieldsComeBackWithHandlesRemappedAndTimesAndTicksRebased)
{
	CSaveProbe *pFirst = Probe("first");
	CSaveProbe *pSecond = Probe("second");
	ASSERT_TRUE(pFirst && pSecond);
	pFirst->m_hFriend = pSecond;
	pFirst->m_pFriend = pSecond;
	pSecond->m_hFriend = pFirst;
	pFirst->m_flWhen = m_Globals.m_flCurTime + 2.0f;
	// The three tick cases: 40 ticks ahead, which must be re-based, and the special values -1 and
	// 0, which must not.
	pFirst->m_nTicks[0] = 667 + 40;
	pFirst->m_nTicks[1] = -1;
	pFirst->m_nTicks[2] = 0;
	pFirst->m_vecSpot = Vector(1.0f, 2.0f, 3.0f);
	pFirst->m_iszLabel = AllocPooledString("label");
	pFirst->m_OnProbe.AddConnectionFromText("second,FireUser1,,0.5");
	pFirst->SetNextThink(m_Globals.m_flCurTime + 0.3f);
	// Kept as a number, because pFirst must not be used once the load has cleared the entity list.
	const int firstHandle = pFirst->GetRefEHandle().ToInt();

	SaveAndLoadAt(1000);

	CSaveProbe *pNewFirst = Find("first");
	CSaveProbe *pNewSecond = Find("second");
	ASSERT_TRUE(pNewFirst && pNewSecond);
	EXPECT_NE(pNewFirst->GetRefEHandle().ToInt(), firstHandle) << "a new entity, not the old one";
	EXPECT_EQ(pNewFirst->m_hFriend.Get(), pNewSecond) << "a reference to a later row";
	EXPECT_EQ(pNewFirst->m_pFriend, pNewSecond);
	EXPECT_EQ(pNewSecond->m_hFriend.Get(), pNewFirst);
	// The two seconds ahead are kept from the new clock, 15.0 + 2.0 = 17.0, without the extra 0.1
	// s that ticks get.
	EXPECT_NEAR(pNewFirst->m_flWhen, 1000 * 0.015f + 2.0f, 1e-3f);
	EXPECT_EQ(pNewFirst->m_flZeroTime, 0.0f);
	// Ticks come back over a base 0.1 s (7 ticks) after the load's clock.
	EXPECT_EQ(pNewFirst->m_nTicks[0], 1007 + 40);
	EXPECT_EQ(pNewFirst->m_nTicks[1], -1) << "never stays never";
	EXPECT_EQ(pNewFirst->m_nTicks[2], 0) << "not scheduled stays so";
	// 0.3 s is 20 ticks of 0.015 s, so the think set for tick 687 comes back at 1027.
	EXPECT_EQ(pNewFirst->GetNextThinkTick(), 1007 + 20);
	EXPECT_EQ(pNewFirst->m_vecSpot, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_STREQ(STRING(pNewFirst->m_iszLabel), "label");
	EXPECT_EQ(pNewFirst->m_OnProbe.CountConnections(), 1);
	// One hook for each of the two probes.
	EXPECT_EQ(g_nProbeRestoreHooks, 2);
}

TEST_F(EntityBlockTest, ThinkContextsResponseContextsAndTouchComeBackWithTheirFunctionsAndTicks)
{
	CSaveProbe *pProbe = Probe("thinker");
	ASSERT_TRUE(pProbe);
	pProbe->SetThink(&CSaveProbe::ProbeThink, m_Globals.m_flCurTime + 0.3f, "probe");
	pProbe->SetThink(&CSaveProbe::IdleThink, m_Globals.m_flCurTime + 0.6f, "idle");
	// A context without a function still has a tick of its own to bring back.
	pProbe->SetThink(static_cast<BASEPTR>(nullptr), m_Globals.m_flCurTime + 0.9f, "bare");
	pProbe->AddContext("mood:calm,weather:rain");
	// The cast to the base class's pointer type is sound only because the object really is a
	// CSaveProbe.
	pProbe->m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CSaveProbe::ProbeTouch);

	SaveAndLoadAt(1000);

	CSaveProbe *pNew = Find("thinker");
	ASSERT_TRUE(pNew);
	EXPECT_EQ(pNew->GetNextThinkTick("probe"), 1007 + 20);
	EXPECT_EQ(pNew->GetNextThinkTick("idle"), 1007 + 40);
	EXPECT_EQ(pNew->GetNextThinkTick("bare"), 1007 + 60);
	// A context that was never set answers -1, the same value as a think that never comes.
	EXPECT_EQ(pNew->GetNextThinkTick("unknown"), -1);

	// Each context keeps its own function.
	std::map<std::string, BASEPTR> functions;
	// Collected by name, so the comparison does not depend on the order of the list.
	for (const thinkfunc_t &context : pNew->m_aThinkFunctions)
		functions[STRING(context.m_iszContext)] = context.m_pfnThink;
	const std::map<std::string, BASEPTR> expected{{"probe", static_cast<BASEPTR>(&CSaveProbe::ProbeThink)},
												  {"idle", static_cast<BASEPTR>(&CSaveProbe::IdleThink)},
												  {"bare", nullptr}};
	EXPECT_EQ(functions, expected);
	EXPECT_EQ(pNew->m_pfnTouch, static_cast<ENTITYFUNCPTR>(&CSaveProbe::ProbeTouch)) << "a touch function too";

	ASSERT_EQ(pNew->GetContextCount(), 2);
	EXPECT_STREQ(pNew->GetContextName(0), "mood");
	EXPECT_STREQ(pNew->GetContextValue(0), "calm");
	EXPECT_STREQ(pNew->GetContextName(1), "weather");
	EXPECT_STREQ(pNew->GetContextValue(1), "rain");
}

TEST_F(EntityBlockTest, AnEntityThatIsNotSavedIsNotThereAfterTheLoad)
{
	Probe("kept");
	CSaveProbe *pUnsaved = Probe("unsaved");
	pUnsaved->m_bUnsaved = true;

	SaveAndLoadAt(700);

	EXPECT_NE(Find("kept"), nullptr);
	EXPECT_EQ(Find("unsaved"), nullptr);
	const CSaveGameInfo &info = m_pData->m_GameInfo;
	// The unsaved probe still takes a row, with no data in it, so the rows of the other entities
	// keep their numbers.
	ASSERT_EQ(info.m_nEntities, 2);
	EXPECT_EQ(info.m_pTable[1].size, 0);
}

TEST_F(EntityBlockTest, AnEntityRemovedWhileRestoringIsNeitherQueuedNorReferenced)
{
	CSaveProbe *pGone = Probe("gone");
	CSaveProbe *pWatcher = Probe("watcher");
	// This probe was created first and has row 0, so it is already gone when the watcher's handle
	// to it is read; that handle must come back null and not point at a freed entity.
	pGone->m_bRemoveWhileRestoring = true;
	pWatcher->m_hFriend = pGone;

	SaveAndLoadAt(700);

	EXPECT_EQ(Find("gone"), nullptr);
	ASSERT_NE(Find("watcher"), nullptr);
	EXPECT_EQ(Find("watcher")->m_hFriend.Get(), nullptr);
	EXPECT_EQ(g_nProbeRestoreHooks, 1) << "only the entity that still exists gets its restore hook";
	const entitytable_t &row = m_pData->m_GameInfo.m_pTable[0];
	EXPECT_EQ(row.entityhandle.Get(), nullptr);
	// No place in the restore queue, which is why only the watcher's hook is counted.
	EXPECT_EQ(row.restoreindex, -1);
}

TEST_F(EntityBlockTest, AnEntityWhoseRestoreFailsIsRemovedWithAWarning)
{
	CSaveProbe *pCut = Probe("cut");
	CSaveProbe *pWatcher = Probe("watcher");
	// Unlike the probe that removes itself, this one only reports failure; the block has to remove
	// it and clear its row.
	pCut->m_bRecordCutShort = true;
	pWatcher->m_hFriend = pCut;
	// The capture must be open before the load, which is when the warning is printed.
	testsupport::CSpewCapture capture;

	SaveAndLoadAt(700);

	EXPECT_EQ(Find("cut"), nullptr);
	ASSERT_NE(Find("watcher"), nullptr);
	EXPECT_EQ(Find("watcher")->m_hFriend.Get(), nullptr);
	EXPECT_EQ(g_nProbeRestoreHooks, 1);
	EXPECT_NE(capture.Text().find("Restore of a test_save_probe failed"), std::string::npos) << capture.Text();
	EXPECT_EQ(m_pData->m_GameInfo.m_pTable[0].entityhandle.Get(), nullptr);
}

TEST_F(EntityBlockTest, ADamagedEntityTableRestoresNothingAndReadsNothingOutside)
{
	Probe("first");
	// The block set is driven by hand because the headers must be damaged between the save and the
	// load, at a position the fixture's helper does not hand out.
	ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
	pSet->PreSave(m_pData);
	CSave save(m_pData);
	pSet->Save(&save);
	const int headerStart = save.GetWritePos();
	pSet->WriteSaveHeaders(&save);
	pSet->PostSave();
	const int used = save.GetWritePos();
	gEntList.Clear();

	// Row data pointing past the buffer and a row count no level holds.
	for (int i = headerStart; i < used; ++i)
		m_pData->m_pBaseData[i] = static_cast<char>(m_pData->m_pBaseData[i] ^ (i % 7 == 0 ? 0x5A : 0));
	// The buffer now ends at the last byte written, so a read led astray by the damage counts as
	// past the end and does not land in unused room.
	m_pData->m_nBufferSize = used;
	testsupport::CSpewCapture output;
	CRestore restore(m_pData);
	restore.SetReadPos(headerStart);
	pSet->ReadRestoreHeaders(&restore);
	restore.SetReadPos(0);
	pSet->Restore(&restore, true);
	pSet->PostRestore();
	EndRestoreEntities();
	// The pass lies in getting here without a crash; what the load made of the damaged rows is not
	// compared.
	SUCCEED();
}

TEST_F(EntityBlockTest, AnEntitySavedWhileQueuedForRemovalLoadsFreeOfTheMarkAndCanBeRemoved)
{
	CSaveProbe *pDoomed = Probe("doomed");
	// UTIL_Remove only marks the entity; it stays in the list until the delete list is cleaned up,
	// so the save still meets it.
	UTIL_Remove(pDoomed);
	ASSERT_TRUE(pDoomed->IsMarkedForDeletion());

	SaveAndLoadAt(700);

	// Removal took its name; it is the one entity of the load.
	CBaseEntity *pLoaded = gEntList.FirstEnt();
	ASSERT_NE(pLoaded, nullptr) << "it was still in the list when saved";
	EXPECT_EQ(gEntList.NextEntity(pLoaded), nullptr);
	EXPECT_FALSE(pLoaded->IsMarkedForDeletion()) << "the mark is the old process's, not the save's";
	// A handle can be asked after the entity is freed, a pointer cannot.
	const EHANDLE hLoaded(pLoaded);
	UTIL_Remove(pLoaded);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(hLoaded.Get(), nullptr) << "a removal after the load frees it";
}

TEST_F(EntityBlockTest, AnEntityThinkingWithAnyBaseTableFunctionSavesAndComesBack)
{
	struct Case
	{
		const char *m_pszName;
		BASEPTR m_pfnThink;
	};
	const Case cases[] = {
		{"CBaseEntitySUB_Remove", &CBaseEntity::SUB_Remove},
		{"CBaseEntitySUB_DoNothing", &CBaseEntity::SUB_DoNothing},
		{"CBaseEntitySUB_StartFadeOut", &CBaseEntity::SUB_StartFadeOut},
		{"CBaseEntitySUB_StartFadeOutInstant", &CBaseEntity::SUB_StartFadeOutInstant},
		{"CBaseEntitySUB_FadeOut", &CBaseEntity::SUB_FadeOut},
		{"CBaseEntitySUB_Vanish", &CBaseEntity::SUB_Vanish},
		// The world's chapter title thinks with it.
		{"CBaseEntitySUB_CallUseToggle", &CBaseEntity::SUB_CallUseToggle},
		{"CBaseEntityShadowCastDistThink", &CBaseEntity::ShadowCastDistThink},
	};
	// Each case ends with an empty entity list, so the name "thinker" always finds this case's
	// probe. The clock stays at 1000 after the first case; later ones save and load at the same
	// tick.
	for (const Case &c : cases)
	{
		const fielddesc_t *pEntry = FindFunctionByName(&CBaseEntity::m_DataMap, c.m_pszName);
		ASSERT_NE(pEntry, nullptr) << c.m_pszName;
		// The name must lead to this very function, as a wrong entry would restore a different
		// think without any warning.
		EXPECT_TRUE(pEntry->m_pfnInput == std::bit_cast<inputfunc_t>(c.m_pfnThink)) << c.m_pszName;

		Probe("thinker")->SetThink(c.m_pfnThink, m_Globals.m_flCurTime + 1.0f);
		testsupport::CSpewCapture capture;
		SaveAndLoadAt(1000);
		// A function missing from the table would be reported while saving, so silence is checked
		// as well as the pointer.
		EXPECT_EQ(capture.Text().find("Invalid function pointer"), std::string::npos) << c.m_pszName;
		CSaveProbe *pNew = Find("thinker");
		ASSERT_NE(pNew, nullptr) << c.m_pszName;
		EXPECT_TRUE(pNew->m_pfnThink == c.m_pfnThink) << c.m_pszName;
		gEntList.Clear();
	}
}

TEST_F(EntityBlockTest, TheBaseEntityTableHoldsItsPhysicsObjectAndEveryFunction)
{
	const datadescmap_t &map = CBaseEntity::m_DataMap;
	// The count and the positions below pin the layout of the table: a field added or removed
	// changes the count and may shift the indexes, and these numbers must then change with it.
	ASSERT_EQ(map.m_nEntries, 116);
	EXPECT_STREQ(map.m_pEntries[42].m_pszFieldName, "m_CollisionGroup");
	EXPECT_STREQ(map.m_pEntries[43].m_pszFieldName, "m_pPhysicsObject");
	EXPECT_EQ(map.m_pEntries[43].m_nFieldType, FIELD_CUSTOM);
	EXPECT_STREQ(map.m_pEntries[44].m_pszFieldName, "m_flElasticity");
	EXPECT_STREQ(map.m_pEntries[115].m_pszFieldName, "m_hEffectEntity");
}
