// The game's client player, first form: it answers whether it is zoomed in
// from its local data's zoom flag, where the base player never is.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/game/c_baseqdplayer.h"

#include <gtest/gtest.h>

namespace baseqdplayertest
{
using BaseQDPlayerTest = baseentitytest::BaseEntityTest;

TEST_F(BaseQDPlayerTest, OnlyTheGamesPlayerIsZoomedInAndThenExactlyWhileItsFlagIsSet)
{
	auto *pBase = Networked<C_BasePlayer>(1);
	auto *pGame = Networked<C_BaseQDPlayer>(2);
	C_BasePlayer *pGameAsBase = pGame;
	EXPECT_FALSE(pBase->IsZoomedIn());
	EXPECT_FALSE(pGameAsBase->IsZoomedIn()) << "the flag starts clear";
	pGame->m_QD2Local.m_bZooming = true;
	EXPECT_TRUE(pGameAsBase->IsZoomedIn());
	pGame->m_QD2Local.m_bZooming = false;
	EXPECT_FALSE(pGameAsBase->IsZoomedIn());
	EXPECT_STREQ(pGame->GetClientClassName(), "C_BaseQDPlayer");
}
} // namespace baseqdplayertest
