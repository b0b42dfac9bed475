// Entities a player simulates in its own commands: set and unset links the
// entity and the player's list both ways, and an entity that goes leaves the list.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"

#include <gtest/gtest.h>

namespace
{
using PlayerSimulatedTest = baseentitytest::BaseEntityTest;

TEST_F(PlayerSimulatedTest, SetAndUnsetLinkEntityAndPlayer)
{
	auto *pPlayer = Networked<C_BasePlayer>(1);
	C_BaseEntity *pEntity = Networked(3);

	pEntity->SetPlayerSimulated(pPlayer);
	pEntity->SetPlayerSimulated(pPlayer);
	EXPECT_TRUE(pEntity->IsPlayerSimulated());
	EXPECT_EQ(pEntity->GetSimulatingPlayer(), pPlayer);
	ASSERT_EQ(pPlayer->GetSimulatedByPlayer().Count(), 1) << "listed once";
	EXPECT_EQ(pPlayer->GetSimulatedByPlayer()[0].Get(), pEntity);

	pEntity->UnsetPlayerSimulated();
	EXPECT_FALSE(pEntity->IsPlayerSimulated());
	EXPECT_EQ(pEntity->GetSimulatingPlayer(), nullptr);
	EXPECT_FALSE(pEntity->m_hSimulatingPlayer.IsValid());
	EXPECT_EQ(pPlayer->GetSimulatedByPlayer().Count(), 0);
}

TEST_F(PlayerSimulatedTest, AnEntityThatGoesLeavesThePlayersList)
{
	auto *pPlayer = Networked<C_BasePlayer>(1);
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetPlayerSimulated(pPlayer);
	pEntity->Release();
	EXPECT_EQ(pPlayer->GetSimulatedByPlayer().Count(), 0);
}

TEST_F(PlayerSimulatedTest, UnsetAfterThePlayerWentOnlyClearsTheEntity)
{
	auto *pPlayer = Networked<C_BasePlayer>(1);
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetPlayerSimulated(pPlayer);
	pPlayer->Release();
	pEntity->UnsetPlayerSimulated();
	EXPECT_FALSE(pEntity->IsPlayerSimulated());
	EXPECT_FALSE(pEntity->m_hSimulatingPlayer.IsValid());

	// Without a player the entity is marked but on no list.
	pEntity->SetPlayerSimulated(nullptr);
	EXPECT_TRUE(pEntity->IsPlayerSimulated());
	EXPECT_FALSE(pEntity->m_hSimulatingPlayer.IsValid());
}
} // namespace
