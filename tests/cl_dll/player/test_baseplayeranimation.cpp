// The client player's animation events: the jump and the spell's cast and
// attack reach its animation state as the game's events, any other is ignored.
#include "cl_dll/player/fakeplayeranimstate.h"
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"

#include <vector>

namespace
{
using namespace clientsimtest;

class ClientPlayerAnimationTest : public ClientSimTest
{
};

TEST_F(ClientPlayerAnimationTest, TheJumpAndTheSpellReachTheStateAndOtherAnimationsDoNot)
{
	struct Case
	{
		int playerAnim;
		std::vector<int> events;
	};
	const Case cases[] = {
		{2, {VANTIRA_ANIMEVENT_JUMP}},		   // jump
		{5, {VANTIRA_ANIMEVENT_SPELL}},		   // the weapon's primary attack
		{6, {VANTIRA_ANIMEVENT_SPELL_ATTACK}}, // the spell's attack
		{8, {}},							   // reload
		{0, {}},
		{-1, {}},
		{255, {}},
	};
	C_BasePlayer *pPlayer = Networked<C_BasePlayer>(3);
	playeranimtest::CRecordingAnimState *pState = playeranimtest::InstallRecordingState(pPlayer);
	for (const Case &c : cases)
	{
		pState->m_Events.clear();
		pPlayer->DoAnimationEvent(c.playerAnim);
		EXPECT_EQ(pState->m_Events, c.events) << "player animation " << c.playerAnim;
	}
}

TEST_F(ClientPlayerAnimationTest, APlayerIsCreatedWithItsAnimationStateAndUpdatesItEachAnimationFrame)
{
	C_BasePlayer *pPlayer = Networked<C_BasePlayer>(3);
	ASSERT_NE(pPlayer->m_pAnimState, nullptr);
	playeranimtest::CRecordingAnimState *pState = playeranimtest::InstallRecordingState(pPlayer);
	pPlayer->pl.v_angle = QAngle(10.0f, 70.0f, 0.0f);
	pPlayer->UpdateClientSideAnimation();
	ASSERT_EQ(pState->m_Updates.size(), 1u);
	EXPECT_FLOAT_EQ(pState->m_Updates[0].first, 70.0f);
	EXPECT_FLOAT_EQ(pState->m_Updates[0].second, 10.0f);
}
} // namespace
