// Saving and restoring members that hold sound patches: a patch comes back with
// its values, its place in the active list and its queued commands, and plays
// again after the restore; a patch with damaged or out-of-range values is
// dropped with a message and the member left empty; a member read twice lets
// go of its first patch.
#include "soundenvelopefixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "game_shared/gamesystem.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace
{
// The smallest owner of a saved sound patch: one pointer member, which Save writes and Restore
// reads back through the description in m_Field. Each test makes a patch with the shared
// controller, saves it, destroys it and only then restores. The controller's patch, active and
// queued counts therefore measure what the restore alone created. The caller owns the patch that
// Restore hands back and has to destroy it, or the counts of later checks no longer start from the
// fixture's baseline.
struct CPatchHolder
{
	CSoundPatch *m_pSound = nullptr;
};

class SoundEnvelopeSaveTest : public SoundEnvelopeTest
{
protected:
	void SetUp() override
	{
		SoundEnvelopeTest::SetUp();
		// The base SetUp has to run first, because the record's entity table is filled with the
		// source and the players that it creates.
		m_pRecord = std::make_unique<CScopedSaveData>(BUFFER_SIZE);
		m_pRecord->SetEntityTable({m_pSource, m_pPlayers[0], m_pPlayers[1]});
	}
	void TearDown() override
	{
		// The record goes before the base fixture, whose entities its table was given.
		m_pRecord.reset();
		SoundEnvelopeTest::TearDown();
	}

	// Writes the holder's patch; answers the bytes written.
	int Save(CSoundPatch *pSound)
	{
		// The patch pointer is wrapped in a temporary holder because the field is described by its
		// offset within CPatchHolder.
		CPatchHolder holder{pSound};
		CSave save((*m_pRecord).Get());
		save.WriteFields("CPatchHolder", &holder, nullptr, &m_Field, 1);
		return m_pRecord->Rewind();
	}

	CSoundPatch *Restore()
	{
		// A fresh holder starts with a null member, so a null answer means the read put no patch
		// there. Rewinding afterwards lets the same record be read again, which the test of
		// damaged saves relies on for every pass.
		CPatchHolder holder;
		CRestore restore((*m_pRecord).Get());
		restore.ReadFields("CPatchHolder", &holder, nullptr, &m_Field, 1);
		m_pRecord->Rewind();
		return holder.m_pSound;
	}

	static constexpr int BUFFER_SIZE = 8192;
	std::unique_ptr<CScopedSaveData> m_pRecord;
	// The custom description passes the member to the sound save operations, so the patch behind
	// the pointer is saved and not the pointer's value.
	fielddesc_t m_Field = DataDescCustom("m_pSound", offsetof(CPatchHolder, m_pSound), FIELDFLAG_SAVE, nullptr,
										 GetSoundSaveRestoreOps());
};
} // namespace

TEST_F(SoundEnvelopeSaveTest, APlayingPatchComesBackWithItsCommandsAndResumes)
{
	CSingleUserRecipientFilter filter(m_pPlayers[0]);
	CSoundPatch *pSaved = Controller().CreatePatch(filter, m_pSource->entindex(), 6, "Test.Engine", 60);
	Controller().Play(pSaved, 0.8f, 110.0f);
	// The fade covers 0.4 in 4 seconds, which is 0.1 a second. After one second the volume is
	// about 0.7 and the fade is still under way when it is saved.
	Controller().ChangeVolume(pSaved, 0.4f, 4.0f);
	Run(1.0f);
	// Due in one second, so the command is still waiting at the save and has to travel with the
	// patch.
	Controller().QueueCommand(pSaved, 1.0f, SOUNDENV_CHANGE_PITCH, 0.0f, 150.0f);
	const float volume = Controller().GetVolume(pSaved);
	Save(pSaved);
	Controller().DestroyPatch(pSaved);
	// The original took its command with it. The count of one after the restore can only come from
	// the saved data.
	ASSERT_EQ(Controller().QueuedCount(), 0);

	CSoundPatch *pRestored = Restore();
	ASSERT_NE(pRestored, nullptr);
	EXPECT_TRUE(pRestored->IsPlaying());
	EXPECT_EQ(Controller().ActiveCount(), 1);
	EXPECT_EQ(Controller().QueuedCount(), 1);
	EXPECT_STREQ(STRING(pRestored->SoundName()), "test/engine.wav");
	EXPECT_STREQ(STRING(pRestored->SoundScriptName()), "Test.Engine");
	EXPECT_EQ(pRestored->Channel(), 6);
	EXPECT_EQ(pRestored->SoundLevel(), 80);
	EXPECT_EQ(pRestored->EntIndex(), m_pSource->entindex());
	EXPECT_EQ(pRestored->Recipients().m_Recipients, std::vector<int>{1});
	EXPECT_FLOAT_EQ(Controller().GetVolume(pRestored), volume);

	// Reading the patch marks it as playing, but the sound goes out when the game systems are told
	// of the restore: exactly one new log entry.
	const size_t before = LogSize();
	GameSystems_OnRestore();
	ASSERT_EQ(LogSize(), before + 1);
	EXPECT_EQ(Newest().m_nFlags, SND_CHANGE_VOL | SND_CHANGE_PITCH);
	// The engine is expected to get half of the controller's volume, about 0.35 for 0.7. The pitch
	// is still 110 because the change to 150 has not come due.
	EXPECT_FLOAT_EQ(Newest().m_flVolume, 0.5f * volume);
	EXPECT_EQ(Newest().m_nPitch, 110);

	// One more second makes the pitch command due and takes another 0.1 off the volume, about 0.7
	// to 0.6.
	Run(1.0f);
	EXPECT_FLOAT_EQ(Controller().GetPitch(pRestored), 150.0f) << "the restored command ran";
	EXPECT_NEAR(Controller().GetVolume(pRestored), volume - 0.1f, 1e-4f) << "the fade goes on at its rate";
	Controller().DestroyPatch(pRestored);
}

TEST_F(SoundEnvelopeSaveTest, NoPatchIsNoRecordAndAStoppedPatchIsNotListed)
{
	EXPECT_EQ(Save(nullptr), Save(nullptr));
	EXPECT_EQ(Restore(), nullptr);

	// This patch is made but not played, so after the restore it is absent from the active list
	// and the restore notice sends nothing for it.
	CSoundPatch *pSilent = MakePatch();
	Save(pSilent);
	Controller().DestroyPatch(pSilent);
	CSoundPatch *pRestored = Restore();
	ASSERT_NE(pRestored, nullptr);
	EXPECT_FALSE(pRestored->IsPlaying());
	EXPECT_EQ(Controller().ActiveCount(), 0);
	const size_t before = LogSize();
	GameSystems_OnRestore();
	EXPECT_EQ(LogSize(), before);
	Controller().DestroyPatch(pRestored);
}

TEST_F(SoundEnvelopeSaveTest, APatchWithValuesOutOfRangeIsDroppedWithAMessage)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const struct
	{
		const char *m_pszWhat;
		// A function and not a finished patch, so that each bad patch is made inside the loop
		// after the one before it is gone. Otherwise the counts checked there would include the
		// other cases' patches.
		std::function<CSoundPatch *()> m_Make;
	} cases[] = {
		{"volume not a number",
		 [&] {
			 CSoundPatch *pSound = MakePlayingPatch();
			 Controller().ChangeVolume(pSound, nan, 0.0f);
			 return pSound;
		 }},
		{"pitch beyond the engine's range",
		 [&] {
			 CSoundPatch *pSound = MakePlayingPatch();
			 // A finite number, so it takes a range check and not just a test for NaN to refuse
			 // it.
			 Controller().ChangePitch(pSound, 1.0e9f, 0.0f);
			 return pSound;
		 }},
		{"negative channel",
		 [&] {
			 CSingleUserRecipientFilter filter(m_pPlayers[0]);
			 CSoundPatch *pSound = Controller().CreatePatch(filter, m_pSource->entindex(), -5, "test/loop.wav", 75);
			 Controller().Play(pSound, 0.5f, 100.0f);
			 return pSound;
		 }},
		{"unknown command",
		 [&] {
			 CSoundPatch *pSound = MakePlayingPatch();
			 Controller().QueueCommand(pSound, 1.0f, 7, 0.0f, 0.0f);
			 return pSound;
		 }},
		{"command value not a number",
		 [&] {
			 CSoundPatch *pSound = MakePlayingPatch();
			 Controller().QueueCommand(pSound, 1.0f, SOUNDENV_CHANGE_PITCH, 0.0f, nan);
			 return pSound;
		 }},
	};
	for (const auto &c : cases)
	{
		CSoundPatch *pBad = c.m_Make();
		Save(pBad);
		Controller().DestroyPatch(pBad);
		// Capturing starts after the save and the destroy, so the message found must come from the
		// restore.
		CSpewCapture output;
		EXPECT_EQ(Restore(), nullptr) << c.m_pszWhat;
		EXPECT_NE(output.Text().find("dropped from the save"), std::string::npos) << c.m_pszWhat;
		// A null member alone would not show a leak. The count back at its baseline shows that the
		// half-restored patch was released too.
		EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore) << c.m_pszWhat;
		EXPECT_EQ(Controller().ActiveCount(), 0) << c.m_pszWhat;
		EXPECT_EQ(Controller().QueuedCount(), 0) << c.m_pszWhat;
	}
}

TEST_F(SoundEnvelopeSaveTest, AMemberRestoredTwiceKeepsOnlyTheSecondPatch)
{
	CSoundPatch *pSaved = MakePlayingPatch(0.5f, 100.0f);
	Controller().QueueCommand(pSaved, 1.0f, SOUNDENV_CHANGE_VOLUME, 0.5f, 0.2f);
	// A damaged save that repeats the member's record: the reader meets it twice.
	{
		CPatchHolder saved{pSaved};
		// Two copies of one description make the writer put out the same named record twice, while
		// Restore reads with the single description and so fills one member two times.
		const fielddesc_t repeated[2] = {m_Field, m_Field};
		CSave save((*m_pRecord).Get());
		save.WriteFields("CPatchHolder", &saved, nullptr, repeated, 2);
		m_pRecord->Rewind();
	}
	Controller().DestroyPatch(pSaved);

	CSoundPatch *pRestored = Restore();
	ASSERT_NE(pRestored, nullptr);
	// If the first patch were merely overwritten, it would stay with the controller, and the
	// patch, active and queued counts would each be one higher.
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 1);
	EXPECT_EQ(Controller().ActiveCount(), 1);
	EXPECT_EQ(Controller().QueuedCount(), 1);
	Controller().DestroyPatch(pRestored);
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore);
	EXPECT_EQ(Controller().ActiveCount(), 0);
}

TEST_F(SoundEnvelopeSaveTest, CutShortOrDamagedSavesNeverCrashOrLeak)
{
	CSoundPatch *pSaved = MakePlayingPatch(0.5f, 100.0f);
	Controller().QueueCommand(pSaved, 1.0f, SOUNDENV_CHANGE_VOLUME, 0.5f, 0.2f);
	Controller().QueueCommand(pSaved, 2.0f, SOUNDENV_DESTROY, 0.0f, 0.0f);
	const int nWritten = Save(pSaved);
	Controller().DestroyPatch(pSaved);
	CSaveGameData *pData = m_pRecord->Get();
	// The second loop damages the buffer in place, so an untouched copy is needed to start each
	// pass from.
	const std::vector<char> intact(pData->m_pBaseData, pData->m_pBaseData + nWritten);

	CSpewCapture quiet;
	// A damaged save may give a patch or null. Either is accepted, as long as a returned patch is
	// valid and the controller is back at its baseline after the destroy.
	const auto restoreAndRelease = [&] {
		CSoundPatch *pRestored = Restore();
		if (pRestored)
		{
			EXPECT_TRUE(pRestored->IsValid());
		}
		Controller().DestroyPatch(pRestored);
		EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore);
		EXPECT_EQ(Controller().QueuedCount(), 0);
		EXPECT_EQ(Controller().ActiveCount(), 0);
	};
	for (int cut = 0; cut < nWritten; ++cut)
	{
		// Only the stated size shrinks, from 0 up to one byte short of the full record; the bytes
		// stay as they were. The full size has to be put back before the second loop.
		pData->m_nBufferSize = cut;
		restoreAndRelease();
	}
	pData->m_nBufferSize = nWritten;
	for (int at = 0; at < nWritten; ++at)
	{
		std::copy(intact.begin(), intact.end(), pData->m_pBaseData);
		// XOR with a value other than zero changes the byte whatever it held, for example 0x00 to
		// 0xA5. As the buffer is copied afresh each pass, exactly one byte is wrong at a time.
		pData->m_pBaseData[at] = static_cast<char>(pData->m_pBaseData[at] ^ 0xA5);
		restoreAndRelease();
	}
}
