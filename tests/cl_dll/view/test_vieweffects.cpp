// The view effects' fades, shakes, messages and save block: a fade's alpha
// follows its speed and ends after its hold, fades running together mix their
// colours, a 33rd shake is ignored, the "Shake" and "Fade" messages reach the
// effects, and the "ViewEffects" block brings the effects back whole or not at
// all, and only from a block of its own version.
#include "cl_dll/saverestore/clientsavefixture.h"

#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"
#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "cl_dll/view/vieweffects.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockhandler.h"
#include "game_shared/usermessages.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/bitbuf.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using clientsavetest::ClientSaveTest;

struct FadeColor_t
{
	int r, g, b, a;
	bool modulate;
};

// ViewEffects() keeps its state from one test to the next, so the fixture empties it before and
// after each. The tests move time themselves through m_Globals.m_flCurTime, which starts at 100,
// so an effect lasting 3 s in all ends at 103.
class ViewEffectsTest : public ClientSaveTest
{
protected:
	void SetUp() override
	{
		ClientSaveTest::SetUp();
		m_Globals.m_flCurTime = 100.0f;
		ViewEffects().ClearAllEffects();
	}
	void TearDown() override
	{
		ViewEffects().ClearAllEffects();
		ClientSaveTest::TearDown();
	}

	// Builds a fade in its message form, where both times are whole counts of 1/512 s: 2 s becomes
	// 1024 and 0.5 s becomes 256. The cast drops any remainder.
	static ScreenFade_t Fade(float duration, float hold, int flags, unsigned char r, unsigned char g,
							 unsigned char b, unsigned char a)
	{
		ScreenFade_t fade{};
		fade.duration = static_cast<unsigned short>(duration * 512.0f);
		fade.holdTime = static_cast<unsigned short>(hold * 512.0f);
		fade.fadeFlags = static_cast<short>(flags);
		fade.r = r;
		fade.g = g;
		fade.b = b;
		fade.a = a;
		return fade;
	}

	// The mixed colour at the current clock. The variables start at zero so they are defined
	// whatever GetFadeColor writes. Tests that count the fades left ask for the colour first,
	// since they run no other update after moving the clock.
	static FadeColor_t FadeColor()
	{
		unsigned char r = 0, g = 0, b = 0, a = 0;
		bool modulate = false;
		ViewEffects().GetFadeColor(r, g, b, a, modulate);
		return {r, g, b, a, modulate};
	}

	// The named message's body, dispatched as the engine does.
	static bool Dispatch(const char *pszName, const unsigned char *pData, int nBytes)
	{
		// nBytes may be less than the array holds, which is how the tests cut a message short. The
		// result is the dispatcher's and is true for a cut message too, so a refusal shows only in
		// the effects staying as they were.
		CBitReader reader(pData, nBytes);
		return UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage(pszName), reader);
	}

	// Writes a "ViewEffects" body by hand: the block handler's header word,
	// then whatever the test writes.
	template <typename Writer> static std::vector<char> HandWrittenBlock(Writer write)
	{
		CSaveGameData *pData = ClientSaveInit(0);
		{
			CSave save(pData);
			write(save);
		}
		std::vector<char> bytes(pData->m_pBaseData, pData->m_pBaseData + pData->m_nUsedBytes);
		m_sTokens.assign(pData->m_pTokens, pData->m_pTokens + pData->m_nTokenCount);
		// Cleared before the memory is released, or the frame state would be left pointing at
		// freed save data.
		g_pFrameState->m_pSaveData = nullptr;
		EngineClient().SaveFreeMemory(pData->m_pTokens);
		EngineClient().SaveFreeMemory(pData);
		return bytes;
	}

	// Feeds a body straight to RestoreEffects, without the block handler and so without a version
	// in front. The vector is taken by value, which gives the record writable memory of its own
	// and lets a caller keep its block.
	static bool RestoreHandWritten(std::vector<char> bytes)
	{
		CSaveGameData record{};
		record.m_pBaseData = bytes.data();
		record.m_pCurrentData = bytes.data();
		record.m_nBufferSize = static_cast<int>(bytes.size());
		record.m_nTokenCount = static_cast<int>(m_sTokens.size());
		record.m_pTokens = m_sTokens.data();
		record.m_pLevelInfo = &record.m_GameInfo;
		CRestore restore(&record);
		return ViewEffects().RestoreEffects(&restore);
	}

	// The tokens of the block written last: each HandWrittenBlock call replaces them, and both
	// ways of restoring read them. Only the pointers are copied, not the names they point at.
	static inline std::vector<const char *> m_sTokens;
};

// Fade out 2 s, hold 1 s: alpha -127 (1 s of -127.5 a second, truncated) + 255
// after a second, full while held, gone after 3 s; a fade in holds first, then
// falls; a fade of no length stays until its hold ends.
TEST_F(ViewEffectsTest, AFadesAlphaFollowsItsSpeedAndItEndsAfterItsHold)
{
	// Each row adds one fade at 100 s and looks at it m_flElapsed later. The fade in at 2 s has
	// held for 1 s and fallen for 1 s: 255 - 127.5 leaves 127.5, cut to 127, where the fade out
	// gives 128. The rows at 3.01 and 1.01 lie just past the end, clear of rounding at the
	// boundary itself.
	const struct
	{
		float m_flDuration, m_flHold;
		int m_nFlags;
		float m_flElapsed;
		int m_nAlpha;
		size_t m_nFadesLeft;
	} cases[] = {
		{2.0f, 1.0f, FADE_TO_COLOR, 1.0f, 128, 1},
		{2.0f, 1.0f, FADE_TO_COLOR, 2.5f, 255, 1},
		{2.0f, 1.0f, FADE_TO_COLOR, 3.01f, 0, 0},
		{2.0f, 1.0f, FADE_FROM_COLOR, 0.5f, 255, 1},
		{2.0f, 1.0f, FADE_FROM_COLOR, 2.0f, 127, 1},
		{2.0f, 1.0f, FADE_FROM_COLOR, 3.01f, 0, 0},
		{0.0f, 1.0f, FADE_TO_COLOR, 0.5f, 255, 1},
		{0.0f, 1.0f, FADE_TO_COLOR, 1.01f, 0, 0},
	};
	for (const auto &c : cases)
	{
		m_Globals.m_flCurTime = 100.0f;
		ViewEffects().ClearFades();
		ViewEffects().AddFade(Fade(c.m_flDuration, c.m_flHold, c.m_nFlags, 0, 0, 0, 255));
		m_Globals.m_flCurTime += c.m_flElapsed;
		EXPECT_EQ(FadeColor().a, c.m_nAlpha) << c.m_nFlags << " after " << c.m_flElapsed;
		EXPECT_EQ(ViewEffects().Fades().size(), c.m_nFadesLeft) << c.m_nFlags << " after " << c.m_flElapsed;
	}
}

TEST_F(ViewEffectsTest, FadesRunningTogetherAverageTheirColoursAndTakeTheLargerAlpha)
{
	// A fade without a duration stands at its full alpha for the whole hold, so the clock does not
	// matter here. Red is (255 + 0) / 2 = 127 in whole numbers, and blue likewise; with the third
	// fade, green becomes 255 / 3 = 85.
	ViewEffects().AddFade(Fade(0.0f, 5.0f, FADE_TO_COLOR, 255, 0, 0, 200));
	ViewEffects().AddFade(Fade(0.0f, 5.0f, FADE_TO_COLOR, 0, 0, 255, 100));
	FadeColor_t color = FadeColor();
	EXPECT_EQ(color.r, 127);
	EXPECT_EQ(color.g, 0);
	EXPECT_EQ(color.b, 127);
	EXPECT_EQ(color.a, 200);
	EXPECT_FALSE(color.modulate);

	ViewEffects().AddFade(Fade(0.0f, 5.0f, FADE_TO_COLOR | FADE_MULTIPLY, 0, 255, 0, 50));
	color = FadeColor();
	EXPECT_EQ(color.g, 85) << "three fades share the colour";
	EXPECT_TRUE(color.modulate) << "one multiplying fade makes the whole fade multiply";

	ViewEffects().AddFade(Fade(0.0f, 5.0f, FADE_TO_COLOR | FADE_REPLACE_ALL, 10, 20, 30, 40));
	color = FadeColor();
	EXPECT_EQ(ViewEffects().Fades().size(), 1u) << "a purging fade replaces the others";
	EXPECT_EQ(color.r + color.g + color.b + color.a, 100);
	EXPECT_FALSE(color.modulate);
}

TEST_F(ViewEffectsTest, AStayOutFadeLastsUntilItIsRemoved)
{
	// With 1 s of duration and no hold, this fade would be over at the 30 s check; FADE_HOLD_COLOR
	// keeps it. The second fade holds for 60 s and is still running then, so its alpha of 100
	// shows once the first is removed.
	ViewEffects().AddFade(Fade(1.0f, 0.0f, FADE_TO_COLOR | FADE_HOLD_COLOR, 0, 0, 0, 255));
	ViewEffects().AddFade(Fade(0.0f, 60.0f, FADE_TO_COLOR, 0, 0, 0, 100));
	m_Globals.m_flCurTime += 30.0f;
	EXPECT_EQ(FadeColor().a, 255);
	ViewEffects().ClearStayOutFades();
	EXPECT_EQ(FadeColor().a, 100) << "only the stay-out fade went";
	ViewEffects().AddFade(Fade(1.0f, 0.0f, FADE_TO_COLOR | FADE_HOLD_COLOR, 0, 0, 0, 255));
	m_Globals.m_flCurTime += 1000.0f;
	EXPECT_EQ(FadeColor().a, 255);
	ViewEffects().ClearAllEffects();
	EXPECT_EQ(FadeColor().a, 0) << "a level start removes it";
}

TEST_F(ViewEffectsTest, TheThirtyThirdShakeIsIgnoredAndChangesNeedAShake)
{
	ViewEffects().AddShake(SHAKE_AMPLITUDE, 5.0f, 0.0f, 0.0f);
	EXPECT_EQ(ViewEffects().ShakeCount(), 0) << "no shake to change";
	// Shake i has amplitude 1 + i and lasts 2 + i seconds. The 32nd, i = 31, has amplitude 32 and
	// the 33rd would have 33, so the back of the list tells which one was dropped.
	for (int i = 0; i < 33; ++i)
		ViewEffects().AddShake(SHAKE_START, 1.0f + static_cast<float>(i), 10.0f, 2.0f + static_cast<float>(i));
	ASSERT_EQ(ViewEffects().ShakeCount(), 32);
	EXPECT_EQ(ViewEffects().Shakes().back().m_flAmplitude, 32.0f) << "the 32nd is the last kept";
	// A change goes to one shake, picked by its length. The last one kept lasts 33 s, the longest,
	// so the new frequency must appear at the back.
	ViewEffects().AddShake(SHAKE_FREQUENCY, 0.0f, 7.0f, 0.0f);
	EXPECT_EQ(ViewEffects().Shakes().back().m_flFrequency, 7.0f) << "the longest shake changes";
	ViewEffects().AddShake(SHAKE_STOP, 0.0f, 0.0f, 0.0f);
	EXPECT_EQ(ViewEffects().ShakeCount(), 0);
}

TEST_F(ViewEffectsTest, ShakeStopRemovesEveryShake)
{
	ViewEffects().AddShake(SHAKE_START, 4.0f, 10.0f, 2.0f);
	ViewEffects().AddShake(SHAKE_START, 4.0f, 10.0f, 2.0f);
	ConCommandBase *pCommand = ConCommandBase::FindCommand("shake_stop");
	ASSERT_NE(pCommand, nullptr);
	EXPECT_TRUE(pCommand->IsFlagSet(FCVAR_CHEAT));
	static_cast<ConCommand *>(pCommand)->Dispatch();
	EXPECT_EQ(ViewEffects().ShakeCount(), 0);
}

TEST_F(ViewEffectsTest, ClearedEffectsNoLongerMoveTheView)
{
	ViewEffects().AddShake(SHAKE_START, 10.0f, 100.0f, 5.0f);
	ViewEffects().UpdateShake();
	Vector origin(0.0f, 0.0f, 0.0f);
	QAngle angles(0.0f, 0.0f, 0.0f);
	ViewEffects().ApplyShakeToView(origin, angles, 1.0f);
	// Without this check the test could pass with a shake that had no effect in the first place.
	ASSERT_NE(origin, Vector(0.0f, 0.0f, 0.0f)) << "the shake moves the view";
	ViewEffects().ClearAllEffects();
	origin = Vector(0.0f, 0.0f, 0.0f);
	angles = QAngle(0.0f, 0.0f, 0.0f);
	// UpdateShake is not run again before this call, so clearing must also drop the offset already
	// worked out, not only the list of shakes.
	ViewEffects().ApplyShakeToView(origin, angles, 1.0f);
	EXPECT_EQ(origin, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(angles.z, 0.0f);
}

// The bodies the server's env_shake and env_fade write; a cut or non-finite
// message is refused.
TEST_F(ViewEffectsTest, TheShakeAndFadeMessagesReachTheEffects)
{
	ViewEffects().HookMessages();
	unsigned char shake[13];
	CBitWriter shakeWriter(shake, sizeof(shake));
	shakeWriter.WriteUInt8(SHAKE_START);
	shakeWriter.WriteFloat(6.0f);
	shakeWriter.WriteFloat(20.0f);
	shakeWriter.WriteFloat(3.0f);
	EXPECT_TRUE(Dispatch("Shake", shake, sizeof(shake)));
	ASSERT_EQ(ViewEffects().ShakeCount(), 1);
	EXPECT_EQ(ViewEffects().Shakes()[0].m_flAmplitude, 6.0f);
	EXPECT_EQ(ViewEffects().Shakes()[0].m_flFrequency, 20.0f);
	EXPECT_EQ(ViewEffects().Shakes()[0].m_flEndTime, 103.0f);
	// One byte short of 1 + 3 * 4 = 13, so the duration is incomplete. The whole message is
	// refused, including the values that could still be read.
	EXPECT_TRUE(Dispatch("Shake", shake, 12));
	EXPECT_EQ(ViewEffects().ShakeCount(), 1) << "a cut message starts nothing";

	unsigned char fade[10];
	CBitWriter fadeWriter(fade, sizeof(fade));
	fadeWriter.WriteUInt16(2 * 512);
	fadeWriter.WriteUInt16(512);
	fadeWriter.WriteUInt16(FADE_TO_COLOR);
	fadeWriter.WriteUInt8(255);
	fadeWriter.WriteUInt8(0);
	fadeWriter.WriteUInt8(0);
	fadeWriter.WriteUInt8(255);
	EXPECT_TRUE(Dispatch("Fade", fade, sizeof(fade)));
	ASSERT_EQ(ViewEffects().Fades().size(), 1u);
	// An alpha of 255 over 2 s is 127.5 a second, negative for a fade towards the colour. The fade
	// is over at 100 + 2 + 1 = 103.
	EXPECT_EQ(ViewEffects().Fades()[0].m_flSpeed, -127.5f);
	EXPECT_EQ(ViewEffects().Fades()[0].m_flReset, 103.0f);
	m_Globals.m_flCurTime += 1.0f;
	EXPECT_EQ(FadeColor().r, 255);
	EXPECT_EQ(FadeColor().a, 128);
	EXPECT_TRUE(Dispatch("Fade", fade, 9));
	EXPECT_EQ(ViewEffects().Fades().size(), 1u) << "a cut message adds nothing";
}

TEST_F(ViewEffectsTest, TheBlockBringsBackTheFadesAndShakesAndATransitionKeepsTheRunningOnes)
{
	ViewEffects().AddFade(Fade(2.0f, 1.0f, FADE_TO_COLOR | FADE_MULTIPLY, 10, 20, 30, 200));
	ViewEffects().AddFade(Fade(0.0f, 4.0f, FADE_HOLD_COLOR, 1, 2, 3, 4));
	ViewEffects().AddShake(SHAKE_START, 5.0f, 12.0f, 3.0f);
	ViewEffects().UpdateShake();
	const std::vector<screenfade_t> fades = ViewEffects().Fades();
	const std::vector<screenshake_t> shakes = ViewEffects().Shakes();
	const clientsavetest::SavedClient saved = SaveClient();

	ViewEffects().ClearAllEffects();
	// A running fade that the save does not hold. The restore has to replace the list; adding to
	// it would give three fades instead of two.
	ViewEffects().AddFade(Fade(0.0f, 9.0f, 0, 9, 9, 9, 9));
	RestoreClient(saved);
	ASSERT_EQ(ViewEffects().Fades().size(), 2u);
	for (size_t i = 0; i < fades.size(); ++i)
	{
		const screenfade_t &fade = ViewEffects().Fades()[i];
		EXPECT_EQ(fade.m_flSpeed, fades[i].m_flSpeed);
		EXPECT_EQ(fade.m_flEnd, fades[i].m_flEnd);
		EXPECT_EQ(fade.m_flReset, fades[i].m_flReset);
		// Packs the channels into one number, each in its own place: 10 + 20 * 256 + 30 * 65536 =
		// 1971210. Swapped channels would give another number.
		EXPECT_EQ(fade.m_r + fade.m_g * 256 + fade.m_b * 65536, fades[i].m_r + fades[i].m_g * 256 + fades[i].m_b * 65536);
		EXPECT_EQ(fade.m_alpha, fades[i].m_alpha);
		EXPECT_EQ(fade.m_nFlags, fades[i].m_nFlags);
	}
	ASSERT_EQ(ViewEffects().ShakeCount(), 1);
	const screenshake_t &shake = ViewEffects().Shakes()[0];
	EXPECT_EQ(shake.m_flEndTime, shakes[0].m_flEndTime);
	EXPECT_EQ(shake.m_flDuration, shakes[0].m_flDuration);
	EXPECT_EQ(shake.m_flAmplitude, shakes[0].m_flAmplitude);
	EXPECT_EQ(shake.m_flFrequency, shakes[0].m_flFrequency);
	EXPECT_EQ(shake.m_flNextShake, shakes[0].m_flNextShake);
	EXPECT_EQ(shake.m_vecOffset, shakes[0].m_vecOffset);
	EXPECT_EQ(shake.m_flAngle, shakes[0].m_flAngle);

	ViewEffects().ClearAllEffects();
	ViewEffects().AddFade(Fade(0.0f, 9.0f, 0, 9, 9, 9, 9));
	RestoreClient(saved, true);
	ASSERT_EQ(ViewEffects().Fades().size(), 1u) << "a level transition leaves the running effects alone";
	EXPECT_EQ(ViewEffects().Fades()[0].m_r, 9);
	EXPECT_EQ(ViewEffects().ShakeCount(), 0);
}

// Counts the block cannot hold, a record that is not one, and too many shakes.
TEST_F(ViewEffectsTest, ABadBlockRestoresNothingAndAtMostThirtyTwoShakesComeBack)
{
	screenshake_t shake;
	shake.m_flEndTime = 200.0f;
	shake.m_flDuration = 100.0f;
	shake.m_flAmplitude = 3.0f;
	shake.m_flFrequency = 10.0f;
	screenfade_t fade;
	fade.m_alpha = 99;
	const struct
	{
		const char *m_pszWhat;
		std::vector<char> m_Block;
		bool m_bRestores;
		size_t m_nShakes;
	} cases[] = {
		{"a fade count past the block", HandWrittenBlock([](CSave &save) {
			 // A body is the fade count, the fades, the shake count, then the shakes. This fade
			 // count has no data behind it and must be refused, not used as a size.
			 const int counts[] = {0x7FFFFFFF, 0};
			 save.WriteInt(counts, 2);
		 }),
		 false, 0},
		{"a negative shake count", HandWrittenBlock([](CSave &save) {
			 const int counts[] = {0, -1};
			 save.WriteInt(counts, 2);
		 }),
		 false, 0},
		{"a shake where a fade should be", HandWrittenBlock([&](CSave &save) {
			 // The counts are in order here and only the kind of the first record is wrong. The
			 // good shake after it must not come back either.
			 const int count = 1;
			 save.WriteInt(&count);
			 save.WriteAll(&shake, shake.GetDataDescMap());
			 save.WriteInt(&count);
			 save.WriteAll(&shake, shake.GetDataDescMap());
		 }),
		 false, 0},
		{"no shake count", HandWrittenBlock([&](CSave &save) {
			 // The fade is complete, but the block ends where the shake count should be, so the
			 // fade already read has to be dropped.
			 const int count = 1;
			 save.WriteInt(&count);
			 save.WriteAll(&fade, fade.GetDataDescMap());
		 }),
		 false, 0},
		{"forty shakes", HandWrittenBlock([&](CSave &save) {
			 const int counts[] = {0, 40};
			 save.WriteInt(&counts[0]);
			 save.WriteInt(&counts[1]);
			 for (int i = 0; i < 40; ++i)
				 save.WriteAll(&shake, shake.GetDataDescMap());
		 }),
		 true, 32},
	};
	for (const auto &c : cases)
	{
		// Running before each restore and gone afterwards even when the block is refused: a failed
		// RestoreEffects leaves no effects, not the old ones.
		ViewEffects().AddFade(Fade(0.0f, 9.0f, 0, 9, 9, 9, 9));
		EXPECT_EQ(RestoreHandWritten(c.m_Block), c.m_bRestores) << c.m_pszWhat;
		EXPECT_TRUE(ViewEffects().Fades().empty()) << c.m_pszWhat;
		EXPECT_EQ(ViewEffects().Shakes().size(), c.m_nShakes) << c.m_pszWhat;
	}
}
} // namespace

namespace
{
// The block's header carries the version; only version 2 is read.
TEST_F(ViewEffectsTest, ABlockOfAnotherVersionRestoresNothing)
{
	screenfade_t saved;
	saved.m_flReset = 500.0f;
	saved.m_alpha = 77;
	ISaveRestoreBlockHandler *pHandler = GetViewEffectsRestoreBlockHandler();
	ASSERT_NE(pHandler, nullptr);
	struct Case_t
	{
		short m_nVersion;
		// One fade is left in each case, so its alpha tells which: 77 is the saved one, 9 the
		// running one.
		int m_nExpectedAlpha;
	} const cases[] = {
		{2, 77}, // this version: the saved fade replaces the running one
		{3, 9},	 // another: the running fade stays
		{1, 9},
	};
	for (const Case_t &test : cases)
	{
		ViewEffects().ClearAllEffects();
		ViewEffects().AddFade(Fade(0.0f, 900.0f, 0, 9, 9, 9, 9));
		std::vector<char> block = HandWrittenBlock([&](CSave &save) {
			save.WriteShort(&test.m_nVersion);
			const int nFades = 1;
			const int nShakes = 0;
			save.WriteInt(&nFades);
			save.WriteAll(&saved, saved.GetDataDescMap());
			save.WriteInt(&nShakes);
		});
		CSaveGameData record{};
		record.m_pBaseData = block.data();
		record.m_pCurrentData = block.data();
		record.m_nBufferSize = static_cast<int>(block.size());
		record.m_nTokenCount = static_cast<int>(m_sTokens.size());
		record.m_pTokens = m_sTokens.data();
		record.m_pLevelInfo = &record.m_GameInfo;
		CRestore restore(&record);
		// The headers have to be read before Restore, which depends on the version found there. A
		// block refused for its version leaves the running fade alone, unlike a bad body given to
		// RestoreEffects, which empties the effects.
		pHandler->PreRestore();
		pHandler->ReadRestoreHeaders(&restore);
		pHandler->Restore(&restore, false);
		pHandler->PostRestore();
		ASSERT_EQ(ViewEffects().Fades().size(), 1u) << "version " << test.m_nVersion;
		EXPECT_EQ(ViewEffects().Fades()[0].m_alpha, test.m_nExpectedAlpha) << "version " << test.m_nVersion;
	}
	ViewEffects().ClearAllEffects();
}
} // namespace
