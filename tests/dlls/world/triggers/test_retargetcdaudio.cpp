// The small input entities: CD tracks sent to the player's client (and the
// range warning), and the retargeting of named entities.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/player/baseplayer.h"
#include "dlls/world/triggers/aichangetarget.h"
#include "dlls/world/triggers/cdaudio.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fires the CD audio and retargeting entities and checks what they leave behind. For the CD
// entities that is the log of commands the engine sent to the client, or the console warning when
// nothing may be sent; for the retargeting it is the target field of the named entities. The log
// is shared by the whole engine server, so it must be cleared before each check that counts its
// entries.
class RetargetCDAudioTest : public WorldPlayerTest
{
protected:
	// The log is cleared only after the player exists, so that nothing sent while it joined counts
	// as a CD command.
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		ASSERT_NE(Player(), nullptr);
		EngineServer().SentLog().Clear();
	}
	// An empty log gives an empty string, because back() may not be called on an empty vector.
	static std::string LastSent()
	{
		const std::vector<std::string> lines = EngineServer().SentLog().Lines();
		return lines.empty() ? std::string() : lines.back();
	}
};
} // namespace

TEST_F(RetargetCDAudioTest, TracksInRangePlayAndMinusOnePausesAndOthersWarn)
{
	struct Case
	{
		const char *pszTrack;
		const char *pszSent; // null: nothing sent, a warning instead
	};
	// The range runs from 0 to 30 with both ends included, and 31 and -2 lie just outside it. The
	// track number is padded to three places, hence the extra spaces.
	const Case cases[] = {{"0", "\"cd play   0\""}, {"30", "\"cd play  30\""}, {"-1", "\"cd pause\""},
						  {"31", nullptr},		  {"-2", nullptr}};
	for (const Case &c : cases)
	{
		EngineServer().SentLog().Clear();
		auto *pCD = Spawn<CTargetCDAudioRep>("target_cdaudio", {{"track", c.pszTrack}});
		// The capture has to exist before the input fires, or the warning would be missed.
		testsupport::CSpewCapture output;
		variant_t none;
		pCD->AcceptInput("ChangeCDTrack", m_pPlayer, m_pPlayer, none, 0);
		if (c.pszSent)
		{
			EXPECT_NE(LastSent().find(c.pszSent), std::string::npos) << c.pszTrack << ": " << LastSent();
			continue;
		}
		EXPECT_EQ(EngineServer().SentLog().Size(), 0u) << c.pszTrack;
		EXPECT_NE(output.Text().find(std::string("TargetCDAudio - Track ") + c.pszTrack + " out of range"),
				  std::string::npos)
			<< output.Text();
	}
}

TEST_F(RetargetCDAudioTest, ATriggerCDAudioPlaysOnceAndGoes)
{
	// This entity takes its track number from the health key.
	auto *pTrigger = Spawn<CTriggerCDAudio>("trigger_cdaudio", {{"model", "*1"}, {"health", "7"}});
	pTrigger->Touch(m_pPlayer);
	EXPECT_NE(LastSent().find("\"cd play   7\""), std::string::npos) << LastSent();
	EXPECT_TRUE(pTrigger->IsMarkedForDeletion());
}

TEST_F(RetargetCDAudioTest, ChangeTargetRewritesEveryNamedEntity)
{
	CBaseEntity *pFirst = Spawn<CBaseEntity>("info_landmark", {{"targetname", "walker"}, {"target", "old"}});
	CBaseEntity *pSecond = Spawn<CBaseEntity>("info_landmark", {{"targetname", "walker"}, {"target", "old"}});
	auto *pChange = Spawn<CAI_ChangeTarget>("ai_changetarget", {{"target", "walker"}, {"m_iszNewTarget", "new"}});
	Fire(pChange, "Activate");
	EXPECT_STREQ(STRING(pFirst->m_target), "new");
	EXPECT_STREQ(STRING(pSecond->m_target), "new");
	// A name that nobody bears must leave the entities changed earlier as they were.
	auto *pNobody = Spawn<CAI_ChangeTarget>("ai_changetarget", {{"target", "nobody"}, {"m_iszNewTarget", "x"}});
	Fire(pNobody, "Activate");
	EXPECT_STREQ(STRING(pFirst->m_target), "new");
}
