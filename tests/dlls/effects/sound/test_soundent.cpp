// The AI's sound pool: 64 records on a free and an active list, one reserved
// per client, owner channels that keep one record, and expiry ten times a second.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/sound/aisound.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "engine/services/debugoverlay.h"
#include "ostrum1/convar/convar.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/io/inputparams.h"
#include "ostrum0/dbg.h"
#include "support/spawnwithkeys.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the fixed pool behind CSoundEnt, whose records are linked by m_iNext into a free and
// an active list. An insert moves the head of the free list to the head of the active one, and
// Think moves expired records back to the head of the free list, so the tests can predict which
// index comes next. The static functions work on the one sound entity that SetUp creates. A test
// that shuts it down or calls InitSoundEnt again must not use m_pSoundEnt afterwards.
class SoundEntTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// Client count and clock are set before the pool is made: one client means one reserved
		// record, and the expiry times below count from 5.0.
		m_Globals.m_nMaxClients = 1;
		m_Globals.m_flCurTime = 5.0f;
		ASSERT_TRUE(CSoundEnt::InitSoundEnt());
		m_pSoundEnt = dynamic_cast<CSoundEnt *>(gEntList.FindEntityByClassname(nullptr, "soundent"));
		ASSERT_NE(m_pSoundEnt, nullptr);
	}
	void TearDown() override
	{
		CSoundEnt::ShutdownSoundEnt();
		EntityTest::TearDown();
	}

	CSoundEnt *m_pSoundEnt = nullptr;
};
} // namespace

TEST_F(SoundEntTest, OneClientReservesRecordZeroAndTheNextSoundTakesRecordOneAtTheHead)
{
	CSound *pReserved = CSoundEnt::SoundPointerForIndex(0);
	ASSERT_NE(pReserved, nullptr);
	EXPECT_TRUE(pReserved->m_bNoExpirationTime);
	EXPECT_EQ(CSoundEnt::ActiveList(), 0);
	EXPECT_EQ(CSoundEnt::FreeList(), 1);
	EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_ACTIVE), 1);
	// The reserved record leaves 64 - 1 = 63 free ones.
	EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_FREE), 63);

	CSoundEnt::InsertSound(SOUND_COMBAT, Vector(1, 2, 3), 400, 1.5f);
	EXPECT_EQ(CSoundEnt::ActiveList(), 1);
	const CSound *pSound = CSoundEnt::SoundPointerForIndex(1);
	EXPECT_EQ(pSound->m_iType, SOUND_COMBAT);
	EXPECT_EQ(pSound->m_vecOrigin, Vector(1, 2, 3));
	EXPECT_EQ(pSound->m_iVolume, 400);
	EXPECT_FLOAT_EQ(pSound->m_flOcclusionScale, 0.5f);
	// The clock plus the duration: 5.0 + 1.5 = 6.5.
	EXPECT_FLOAT_EQ(pSound->m_flExpireTime, 6.5f);
	// The new head leads to the old one, here the reserved record 0.
	EXPECT_EQ(pSound->m_iNext, 0);

	// Far past 6.5, so record 1 goes at the next think, while record 0 is kept by its
	// no-expiration mark.
	m_Globals.m_flCurTime = 100.0f;
	m_pSoundEnt->Think();
	EXPECT_EQ(CSoundEnt::ActiveList(), 0) << "the reserved record never expires";
	EXPECT_NEAR(m_pSoundEnt->GetNextThink(), 100.1f, 0.01f);
}

TEST_F(SoundEntTest, TheSixtyFourthInsertFindsTheFreeListFull)
{
	for (int i = 0; i < 63; ++i)
		CSoundEnt::InsertSound(SOUND_WORLD, Vector(0, 0, 0), 10, 10.0f);
	// An index of -1 ends a list, so as a head it means that the list is empty.
	EXPECT_EQ(CSoundEnt::FreeList(), -1);
	testsupport::CSpewCapture capture;
	// No active record is pushed out to make room: the danger sound is dropped, both the
	// allocation and the insert report it, and the head is still a world sound.
	CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 10, 10.0f);
	EXPECT_NE(capture.Text().find("Free Sound List is full!\n"), std::string::npos) << capture.Text();
	EXPECT_NE(capture.Text().find("Could not AllocSound() for InsertSound() (Game DLL)\n"), std::string::npos);
	EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_ACTIVE), 64);
	EXPECT_EQ(CSoundEnt::SoundPointerForIndex(CSoundEnt::ActiveList())->m_iType, SOUND_WORLD);
}

TEST_F(SoundEntTest, ExpiryAtOrBeforeNowFreesTheRecord)
{
	struct Case
	{
		float m_flDuration;
		bool m_bFreed;
	};
	// With the clock at 5.0, a duration of 0 expires exactly now and is freed, while 0.05 expires
	// at 5.05 and stays.
	const Case cases[] = {{0.0f, true}, {-1.0f, true}, {0.05f, false}, {1.0f, false}};
	for (const Case &c : cases)
	{
		CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 100, c.m_flDuration);
		const int iSound = CSoundEnt::ActiveList();
		m_pSoundEnt->Think();
		EXPECT_EQ(CSoundEnt::ActiveList() != iSound, c.m_bFreed) << c.m_flDuration;
		// A freed record goes to the head of the free list, so it will be the next one handed out.
		EXPECT_EQ(CSoundEnt::FreeList() == iSound, c.m_bFreed) << c.m_flDuration;
		// Moves the expiry of a surviving record to exactly now. The next think must free it,
		// which also leaves the list clean for the next case.
		if (!c.m_bFreed)
			CSoundEnt::SoundPointerForIndex(iSound)->m_flExpireTime = m_Globals.m_flCurTime;
		m_pSoundEnt->Think();
		EXPECT_EQ(CSoundEnt::ActiveList(), 0) << "expiry equal to now frees";
	}
}

TEST_F(SoundEntTest, TheSoundListIsDrawnWholeAtOneDangerAtTwoAndNotAtOtherValues)
{
	auto *pDisplay = static_cast<ConVar *>(ConCommandBase::FindCommand("displaysoundlist"));
	ASSERT_NE(pDisplay, nullptr);
	DebugOverlay().ClearAllOverlays();
	// The sound entity draws through this global pointer, so it is aimed at the test's overlay and
	// set back to null at the end.
	g_pDebugOverlay = &DebugOverlay();
	// The lines are drawn for the host's player, who looks at the sound.
	EngineServer().Clients().Connect("host", false);
	CBasePlayer *pHost = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	ASSERT_NE(pHost, nullptr);
	pHost->SetAbsOrigin(Vector(-200, 0, 0));
	// Of the danger type, so that it is drawn at value 2 as well as at 1.
	CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 100, 10.0f);
	struct Case
	{
		const char *pszValue;
		bool bDrawn;
	};
	for (const Case c : {Case{"1", true}, Case{"2", true}, Case{"3", false}, Case{"0", false}})
	{
		// Cleared before each think, or lines from the previous value would pass for new ones.
		DebugOverlay().ClearAllOverlays();
		pDisplay->SetValue(c.pszValue);
		m_pSoundEnt->Think();
		EXPECT_EQ(!DebugOverlay().Overlays().empty(), c.bDrawn) << c.pszValue;
	}
	pDisplay->Revert();
	g_pDebugOverlay = nullptr;
	DebugOverlay().ClearAllOverlays();
}

TEST_F(SoundEntTest, AFreedRecordInTheMiddleKeepsTheListLinked)
{
	CSoundEnt::InsertSound(SOUND_WORLD, Vector(0, 0, 0), 10, 10.0f);  // record 1
	CSoundEnt::InsertSound(SOUND_COMBAT, Vector(0, 0, 0), 10, 0.0f);  // record 2
	CSoundEnt::InsertSound(SOUND_PLAYER, Vector(0, 0, 0), 10, 10.0f); // record 3
	// Record 2 expired at once and sits between 3 and 1, so 3 must now lead to 1. Active are 3, 1
	// and the reserved 0, which leaves 64 - 3 = 61 free.
	m_pSoundEnt->Think();
	EXPECT_EQ(CSoundEnt::ActiveList(), 3);
	EXPECT_EQ(CSoundEnt::SoundPointerForIndex(3)->m_iNext, 1);
	EXPECT_EQ(CSoundEnt::FreeList(), 2);
	EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_ACTIVE), 3);
	EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_FREE), 61);
}

TEST_F(SoundEntTest, AnOwnerKeepsOneRecordPerNonZeroChannel)
{
	CBaseEntity *pOwner = Create("info_null");
	struct Case
	{
		int m_nChannel;
		int m_nRecordsAfterTwoInserts;
	};
	// Channel 0 never replaces, so two inserts make two records. On channel 3 the second insert
	// takes over the record of the first.
	for (const Case &c : {Case{0, 2}, Case{3, 1}})
	{
		// A new pool for each case, so the counts start from the reserved record, the 1 added
		// below.
		ASSERT_TRUE(CSoundEnt::InitSoundEnt());
		CSoundEnt::InsertSound(SOUND_COMBAT, Vector(1, 0, 0), 100, 1.0f, pOwner, c.m_nChannel);
		CSoundEnt::InsertSound(SOUND_DANGER, Vector(2, 0, 0), 200, 3.0f, pOwner, c.m_nChannel);
		EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_ACTIVE), 1 + c.m_nRecordsAfterTwoInserts)
			<< c.m_nChannel;
		const CSound *pHead = CSoundEnt::SoundPointerForIndex(CSoundEnt::ActiveList());
		EXPECT_EQ(pHead->m_iType, SOUND_DANGER);
		EXPECT_EQ(pHead->m_vecOrigin, Vector(2, 0, 0));
		EXPECT_EQ(pHead->m_iVolume, 200);
		// Holds the second insert's duration, 5.0 + 3.0 = 8.0, in both cases: a reused record
		// takes over the new values entirely.
		EXPECT_FLOAT_EQ(pHead->m_flExpireTime, 8.0f);
		EXPECT_EQ(pHead->m_hOwner.Get(), pOwner);
		EXPECT_EQ(pHead->m_ownerChannelIndex, c.m_nChannel);
	}
}

TEST_F(SoundEntTest, TheOriginToReactToFollowsTheOwnerOnlyForItsTypes)
{
	CBaseEntity *pOwner = Create("info_null");
	pOwner->SetAbsOrigin(Vector(50, 0, 0));
	struct Case
	{
		int m_iType;
		bool m_bOwners;
	};
	// The danger types with an owner context match as whole values: plain danger does not follow
	// its owner, and a bullet impact with that context no longer does either. The owner position
	// context works on a combat sound, which alone stays at its stored origin.
	const Case cases[] = {
		{SOUND_BULLET_IMPACT, true},
		{SOUND_PHYSICS_DANGER, true},
		{SOUND_DANGER | SOUND_CONTEXT_DANGER_OWNER_A, true},
		{SOUND_DANGER | SOUND_CONTEXT_DANGER_OWNER_B, true},
		{SOUND_COMBAT | SOUND_CONTEXT_OWNER_POSITION, true},
		{SOUND_DANGER, false},
		{SOUND_BULLET_IMPACT | SOUND_CONTEXT_DANGER_OWNER_A, false},
		{SOUND_COMBAT, false},
	};
	for (const Case &c : cases)
	{
		// A record outside the pool is enough, since the origin depends on its type, owner and
		// stored place.
		CSound sound;
		sound.m_iType = c.m_iType;
		sound.m_vecOrigin = Vector(1, 1, 1);
		sound.m_hOwner = pOwner;
		EXPECT_EQ(sound.GetSoundOrigin(), c.m_bOwners ? Vector(50, 0, 0) : Vector(1, 1, 1)) << c.m_iType;
		sound.m_hOwner = nullptr;
		EXPECT_EQ(sound.GetSoundOrigin(), Vector(1, 1, 1)) << "a removed owner leaves the stored origin";
	}
}

TEST_F(SoundEntTest, HearingTypesAndScentsAreToldApart)
{
	// The last value is 0x8, the danger type, with a higher bit added: extra bits do not make a
	// hearing type invalid.
	for (int type : {0x1, 0x2, 0x4, 0x8, 0x10, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x100008})
	{
		CSound sound;
		sound.m_iType = type;
		EXPECT_TRUE(sound.ValidateSoundType()) << type;
		EXPECT_FALSE(sound.IsScent()) << type;
	}
	for (int type : {0x20, 0x40, 0x80})
	{
		CSound sound;
		sound.m_iType = type;
		EXPECT_FALSE(sound.ValidateSoundType()) << type;
		EXPECT_TRUE(sound.IsScent()) << type;
	}
}

TEST_F(SoundEntTest, TheNearestSoundOfATypeMustReachThePosition)
{
	// Seen from the origin, this one reaches, as its volume 150 exceeds the distance 100. The one
	// at 300 has a volume of only 50. The two closer ones would reach but are passed over: one
	// carries a context bit, so its type is not exactly danger, and the other is a combat sound.
	CSoundEnt::InsertSound(SOUND_DANGER, Vector(100, 0, 0), 150, 5.0f);
	CSoundEnt::InsertSound(SOUND_DANGER, Vector(300, 0, 0), 50, 5.0f);
	CSoundEnt::InsertSound(SOUND_DANGER | SOUND_CONTEXT_DANGER_OWNER_A, Vector(10, 0, 0), 500, 5.0f);
	CSoundEnt::InsertSound(SOUND_COMBAT, Vector(5, 0, 0), 500, 5.0f);
	const CSound *pNearest = CSoundEnt::NearestSoundOfType(SOUND_DANGER, Vector(0, 0, 0));
	ASSERT_NE(pNearest, nullptr);
	EXPECT_EQ(pNearest->m_vecOrigin, Vector(100, 0, 0));
	// From here the distances are 300 and 500, beyond the volumes 150 and 50, so there is no
	// nearest sound even though the type matches.
	EXPECT_EQ(CSoundEnt::NearestSoundOfType(SOUND_DANGER, Vector(-200, 0, 0)), nullptr);
	EXPECT_EQ(CSoundEnt::NearestSoundOfType(SOUND_WORLD, Vector(0, 0, 0)), nullptr);
}

TEST_F(SoundEntTest, IndicesOutOfRangeAndUnknownListsAreReported)
{
	testsupport::CSpewCapture capture;
	// Valid indices run from 0 to 63, so 64 is the first one too large.
	EXPECT_EQ(CSoundEnt::SoundPointerForIndex(64), nullptr);
	EXPECT_EQ(CSoundEnt::SoundPointerForIndex(-1), nullptr);
	// An unknown list kind counts as 0 and is reported too.
	EXPECT_EQ(CSoundEnt::CountSoundsInList(7), 0);
	EXPECT_NE(capture.Text().find("SoundPointerForIndex() - Index too large!\n"), std::string::npos);
	EXPECT_NE(capture.Text().find("SoundPointerForIndex() - Index < 0!\n"), std::string::npos);
	EXPECT_NE(capture.Text().find("Unknown Sound List Type!\n"), std::string::npos);
}

TEST_F(SoundEntTest, WithoutASoundEntityEveryOperationDoesNothing)
{
	// TearDown shuts the entity down again, so a second shutdown must do no harm.
	CSoundEnt::ShutdownSoundEnt();
	CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 100, 1.0f);
	EXPECT_EQ(CSoundEnt::ActiveList(), -1);
	EXPECT_EQ(CSoundEnt::FreeList(), -1);
	EXPECT_EQ(CSoundEnt::SoundPointerForIndex(0), nullptr);
	EXPECT_EQ(CSoundEnt::NearestSoundOfType(SOUND_DANGER, Vector(0, 0, 0)), nullptr);
	EXPECT_EQ(CSoundEnt::ClientSound(1), nullptr);
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty());
}

TEST_F(SoundEntTest, TheLevelsEndForgetsTheSoundEntity)
{
	// Lasts 100 seconds, so an empty list below cannot come from expiry.
	CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 100, 100.0f);
	// The sound emitter's end-of-level step is what reaches the sound entity here; the test makes
	// no direct shutdown call.
	SoundEmitterSystem().LevelShutdownPostEntity();
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty());
	EXPECT_EQ(CSoundEnt::ActiveList(), -1);
}

TEST_F(SoundEntTest, AClientsReservedRecordIsHeardOnlyWhileAudible)
{
	// Clients are counted from 1: client 1 owns record 0, and 2 is beyond the single client
	// allowed.
	for (int index : {0, -1, 2})
		EXPECT_EQ(CSoundEnt::ClientSound(index), nullptr) << index;
	CSound *pClient = CSoundEnt::ClientSound(1);
	ASSERT_EQ(pClient, CSoundEnt::SoundPointerForIndex(0));
	// The record is on the active list all the same; ActiveSounds leaves out what cannot be heard.
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty()) << "a reserved record starts silent";

	// A type and a volume make the reserved record audible in place, with no insert.
	pClient->m_iType = SOUND_PLAYER;
	pClient->m_iVolume = 300;
	CSoundEnt::InsertSound(SOUND_COMBAT, Vector(0, 0, 0), 100, 1.0f);
	// The list itself runs from newest to oldest, so this result is in the opposite order. It
	// holds copies, which later changes to the pool do not touch.
	std::vector<CSound> sounds = CSoundEnt::ActiveSounds();
	ASSERT_EQ(sounds.size(), 2u);
	EXPECT_EQ(sounds[0].m_iType, SOUND_PLAYER) << "oldest first";
	EXPECT_EQ(sounds[1].m_iType, SOUND_COMBAT);

	// Silences the record without freeing it, so the combat sound is the one left to hear.
	CSoundEnt::ResetClientSound(1);
	EXPECT_EQ(pClient->m_iVolume, 0);
	EXPECT_TRUE(pClient->m_bNoExpirationTime);
	EXPECT_EQ(CSoundEnt::ActiveSounds().size(), 1u);
}

TEST_F(SoundEntTest, TheWholePoolSurvivesASaveAsItsDescriptionSaysSo)
{
	const datadescmap_t *pMap = m_pSoundEnt->GetDataDescMap();
	bool bPoolSaved = false;
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		const fielddesc_t &entry = pMap->m_pEntries[i];
		// An entry may have no field name, and building a string from null is undefined, so the
		// pointer is tested first.
		if (entry.m_pszFieldName && std::string(entry.m_pszFieldName) == "m_SoundPool")
		{
			// The count and the size of one record must both match, or a save would carry only
			// part of the pool.
			bPoolSaved = entry.m_nFieldType == FIELD_EMBEDDED && entry.m_nCount == CSoundEnt::MAX_WORLD_SOUNDS &&
						 entry.m_nSizeInBytes == sizeof(CSound);
		}
	}
	EXPECT_TRUE(bPoolSaved);
}

TEST_F(SoundEntTest, RestoredListsThatAreDamagedStartAfreshAndWholeOnesStay)
{
	// One insert beside the reserved record gives two active ones, a sound state that restoring
	// must leave alone.
	CSoundEnt::InsertSound(SOUND_COMBAT, Vector(1, 2, 3), 400, 1.5f);
	{
		testsupport::CSpewCapture spew;
		m_pSoundEnt->OnRestore();
		EXPECT_EQ(spew.Text().find("damaged"), std::string::npos) << spew.Text();
		EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_ACTIVE), 2);
	}
	// Record 1 leading to itself would make a walk of the list endless, and 99 lies beyond the 64
	// records. Record 0 is already active, so a free head of 0 puts it on both lists. A free head
	// of -1 is valid in itself but leaves the unused records on no list.
	const struct
	{
		const char *m_pszWhat;
		void (*m_pfnDamage)(CSoundEnt &);
	} cases[] = {
		{"an active record leading to itself", [](CSoundEnt &ent) { ent.m_SoundPool[1].m_iNext = 1; }},
		{"an active head out of the pool", [](CSoundEnt &ent) { ent.m_iActiveSound = 99; }},
		{"a free head below -1", [](CSoundEnt &ent) { ent.m_iFreeSound = -7; }},
		{"a record on both lists", [](CSoundEnt &ent) { ent.m_iFreeSound = 0; }},
		{"a record on neither list", [](CSoundEnt &ent) { ent.m_iFreeSound = -1; }},
	};
	for (const auto &c : cases)
	{
		// Puts a record on the active list again, since the restart of the previous case emptied
		// it down to the reserved one.
		CSoundEnt::InsertSound(SOUND_COMBAT, Vector(1, 2, 3), 400, 1.5f);
		c.m_pfnDamage(*m_pSoundEnt);
		testsupport::CSpewCapture spew;
		m_pSoundEnt->OnRestore();
		EXPECT_NE(spew.Text().find("CSoundEnt: the saved sound lists are damaged; the sounds start afresh\n"),
				  std::string::npos)
			<< c.m_pszWhat;
		// Starting afresh gives the same state as a new pool: record 0 reserved and active, 63
		// free.
		EXPECT_EQ(CSoundEnt::ActiveList(), 0) << c.m_pszWhat;
		EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_ACTIVE), 1) << c.m_pszWhat;
		EXPECT_EQ(CSoundEnt::CountSoundsInList(CSoundEnt::SOUNDLIST_KIND_FREE), 63) << c.m_pszWhat;
	}
}

TEST_F(SoundEntTest, AnAISoundInsertsItsTypeAtItsPlaceOrItsProxysAndSelfWhenNoProxyMatches)
{
	CBaseEntity *pProxy = SpawnWithKeys("info_landmark", {{"targetname", "proxy"}, {"origin", "30 0 0"}});
	ASSERT_NE(pProxy, nullptr);
	struct Case
	{
		const char *m_pszProxy;
		bool m_bIntegerInput;
		Vector m_vecOrigin;
		int m_iVolume;
	};
	// A proxy name that matches nothing falls back to the entity's own origin. The last case
	// passes a float, which is not taken as a volume, so the sound is inserted with volume 0.
	const Case cases[] = {
		{nullptr, true, Vector(5, 6, 7), 500},
		{"proxy", true, Vector(30, 0, 0), 500},
		{"nobody", true, Vector(5, 6, 7), 500},
		{nullptr, false, Vector(5, 6, 7), 0},
	};
	for (const Case &c : cases)
	{
		ASSERT_TRUE(CSoundEnt::InitSoundEnt());
		auto *pSound = dynamic_cast<CAISound *>(SpawnWithKeys(
			"ai_sound", {{"soundtype", "8"}, {"origin", "5 6 7"}, {"locationproxy", c.m_pszProxy ? c.m_pszProxy : ""}}));
		ASSERT_NE(pSound, nullptr);
		inputparams_t params;
		if (c.m_bIntegerInput)
			params.value.SetInt(500);
		else
			params.value.SetFloat(500.0f);
		pSound->InputInsertSound(params);
		const CSound *pInserted = CSoundEnt::SoundPointerForIndex(CSoundEnt::ActiveList());
		EXPECT_EQ(pInserted->m_iType, SOUND_DANGER);
		EXPECT_EQ(pInserted->m_vecOrigin, c.m_vecOrigin) << (c.m_pszProxy ? c.m_pszProxy : "self");
		EXPECT_EQ(pInserted->m_iVolume, c.m_iVolume);
		// The inserted sound lasts 0.3 seconds from the clock's 5.0.
		EXPECT_FLOAT_EQ(pInserted->m_flExpireTime, 5.3f);
		// The ai_sound stays the owner even when the place comes from the proxy.
		EXPECT_EQ(pInserted->m_hOwner.Get(), pSound);
	}
}
