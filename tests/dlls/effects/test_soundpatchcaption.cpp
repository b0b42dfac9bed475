// The caption of a sound patch on the server: one "CloseCaption" message when a
// patch starts, none for its updates, to the players of its filter who have
// captions on, in single player only.
#include "soundenvelopefixture.h"

#include "game_shared/usermessages.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "ostrum1/convar/convar.h"
#include "support/closecaptions.h"

#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Gives the checksum that a caption message is expected to carry for a name. Only the characters
// count, without the closing zero.
uint32_t CrcOf(const std::string &text)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	Crc32Update(&crc, text.data(), static_cast<int>(text.size()));
	Crc32End(&crc);
	return crc;
}

class SoundPatchCaptionTest : public SoundEnvelopeTest
{
protected:
	void SetUp() override
	{
		SoundEnvelopeTest::SetUp();
		SetMultiplayer(false);
		// Messages queued while the base fixture set up are thrown away, so that the tests count
		// only their own captions.
		EngineServer().Messages().TakeQueue();
	}
	void TearDown() override
	{
		EngineServer().Messages().TakeQueue();
		SoundEnvelopeTest::TearDown();
	}

	// One client slot means single player. The tests switch this between two Play calls, so it has
	// to be switched back by hand.
	void SetMultiplayer(bool bMultiplayer) { m_Globals.m_nMaxClients = bMultiplayer ? 2 : 1; }

	// Only the script entry's name is given here, so channel and level are left to the entry. The
	// filter holds the first player, who is recipient 1 in the captions.
	CSoundPatch *MakeScriptPatch(CBaseEntity *pSource)
	{
		CSingleUserRecipientFilter filter(m_pPlayers[0]);
		return Controller().CreatePatch(filter, pSource->entindex(), "Test.Engine");
	}
};

TEST_F(SoundPatchCaptionTest, ANewStartSendsOneCaptionOfTheScriptNameAndUpdatesSendNone)
{
	CSoundPatch *pSound = MakeScriptPatch(m_pSource);
	Controller().Play(pSound, 1.0f, 100.0f);
	std::vector<CloseCaption_t> captions = TakeCloseCaptions();
	ASSERT_EQ(captions.size(), 1u);
	EXPECT_EQ(captions[0].m_nCrc, CrcOf("test.engine")) << "the script name, lower-cased, not the wave";
	// Lengths are in tenths of a second, so 20 stands for 2 seconds.
	EXPECT_EQ(captions[0].m_nTenths, 20) << "soundpatch_captionlength";
	EXPECT_EQ(captions[0].m_nFlags, 0x1) << "warn if missing, not the player's own";
	EXPECT_EQ(captions[0].m_Recipients, std::vector<int>{1});

	Controller().ChangeVolume(pSound, 0.2f, 0.0f);
	Run(FRAME * 2);
	// Play on a patch that is already playing counts as an update, with its new volume and pitch,
	// and not as a start.
	Controller().Play(pSound, 0.5f, 110.0f);
	Run(FRAME);
	EXPECT_TRUE(TakeCloseCaptions().empty()) << "updates and a replay of a playing patch";

	// Stopping ends the playing state while the patch lives on, so the next Play is a start again
	// and is captioned.
	Controller().StopPatch(pSound);
	Controller().Play(pSound, 1.0f, 100.0f);
	EXPECT_EQ(TakeCloseCaptions().size(), 1u) << "a new start";
	Controller().DestroyPatch(pSound);
}

TEST_F(SoundPatchCaptionTest, TheCaptionHonoursLengthSettingMultiplayerAndThePlayersOwnSounds)
{
	auto *pLength = static_cast<ConVar *>(ConCommandBase::FindCommand("soundpatch_captionlength"));
	ASSERT_NE(pLength, nullptr);
	// 40 seconds would be 400 tenths, which is capped at 255. The setting is put back before the
	// captions are taken, so the length must have been fixed when Play sent the message.
	pLength->SetValue(40.0f);
	CSoundPatch *pLong = MakeScriptPatch(m_pSource);
	Controller().Play(pLong, 1.0f, 100.0f);
	pLength->SetValue("2.0");
	std::vector<CloseCaption_t> captions = TakeCloseCaptions();
	ASSERT_EQ(captions.size(), 1u);
	EXPECT_EQ(captions[0].m_nTenths, 255) << "longer than 25.5 seconds";

	EngineServer().Clients().SetConVarValue(1, "closecaption", "0");
	CSoundPatch *pUnwanted = MakeScriptPatch(m_pSource);
	Controller().Play(pUnwanted, 1.0f, 100.0f);
	// Put back at once, because the last case needs this player to receive captions again.
	EngineServer().Clients().SetConVarValue(1, "closecaption", "1");
	EXPECT_TRUE(TakeCloseCaptions().empty()) << "the player switched captions off";

	SetMultiplayer(true);
	CSoundPatch *pMultiplayer = MakeScriptPatch(m_pSource);
	Controller().Play(pMultiplayer, 1.0f, 100.0f);
	SetMultiplayer(false);
	EXPECT_TRUE(TakeCloseCaptions().empty()) << "no captions in multiplayer";

	m_pSource->SetOwnerEntity(m_pPlayers[0]);
	CSoundPatch *pOwn = MakeScriptPatch(m_pSource);
	Controller().Play(pOwn, 1.0f, 100.0f);
	captions = TakeCloseCaptions();
	ASSERT_EQ(captions.size(), 1u);
	// 0x3 is the 0x1 of an ordinary caption with 0x2 added for the player's own sound.
	EXPECT_EQ(captions[0].m_nFlags, 0x3) << "the source's owner is the player";

	for (CSoundPatch *pSound : {pLong, pUnwanted, pMultiplayer, pOwn})
		Controller().DestroyPatch(pSound);
}
} // namespace
