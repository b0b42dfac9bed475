// The player's view models on the server: made at spawn, one per index and
// following the player, removed together, and gone with a client that leaves a
// multiplayer game.
#include "playerentitytestfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "engine/services/engineserver.h"

namespace
{
// Each test starts on a bare level whose one brush is a floor with its top at z = 0. The base
// fixture's set-up has to run before the level is loaded.
class PlayerViewModelTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		LoadLevel("viewmodels", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n");
	}

	// Deletes what was removed, as the frame's end does.
	static void EndFrame() { gEntList.CleanupDeleteList(); }
};
} // namespace

TEST_F(PlayerViewModelTest, SpawnGivesViewModelZeroFollowingThePlayer)
{
	InitGameRules("CSingleplayRules");
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	Spot("info_player_start", Vector(64, 0, 0));
	pPlayer->Spawn();

	CBaseViewModel *pViewModel = GetPlayerViewModel(pPlayer, 0);
	ASSERT_NE(pViewModel, nullptr);
	EXPECT_STREQ(pViewModel->GetClassname(), "viewmodel");
	EXPECT_EQ(pViewModel->GetOwner(), pPlayer);
	EXPECT_EQ(pViewModel->ViewModelIndex(), 0);
	EXPECT_EQ(pViewModel->GetMoveParent(), pPlayer);
	EXPECT_EQ(pViewModel->GetAbsOrigin(), pPlayer->GetAbsOrigin());
	// The view model hangs on the player as a move child, without the effect that would tie it to
	// the parent's bones.
	EXPECT_FALSE(pViewModel->IsEffectActive(EF_FOLLOW_PARENT_BONES));
	EXPECT_EQ(pViewModel->m_Collision.GetSolid(), SOLIDTYPE_NONE);
	// A spawn fills index 0 only. Index 1 stays empty until CreateViewModel(1) is called.
	EXPECT_EQ(GetPlayerViewModel(pPlayer, 1), nullptr);

	// A second spawn keeps the view model it has.
	pPlayer->Spawn();
	EXPECT_EQ(GetPlayerViewModel(pPlayer, 0), pViewModel);
}

TEST_F(PlayerViewModelTest, EachIndexHasItsOwnViewModelAndOthersAreRefused)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	CBaseEntity *pFirst = pPlayer->CreateViewModel(0);
	CBaseEntity *pSecond = pPlayer->CreateViewModel(1);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	EXPECT_NE(pFirst, pSecond);
	// Asking for an index that is already filled hands back the view model there instead of making
	// another.
	EXPECT_EQ(pPlayer->CreateViewModel(1), pSecond);
	EXPECT_EQ(GetPlayerViewModel(pPlayer, 1)->ViewModelIndex(), 1);

	// Counted once both view models exist, so a refused index that still left an entity behind
	// would change the number. 2 and -1 lie just outside the valid range of 0 to 1.
	const int entities = gEntList.NumberOfEntities();
	EXPECT_EQ(pPlayer->CreateViewModel(2), nullptr);
	EXPECT_EQ(pPlayer->CreateViewModel(-1), nullptr);
	EXPECT_EQ(gEntList.NumberOfEntities(), entities);
}

TEST_F(PlayerViewModelTest, RemovalTakesBothAndANewSpawnMakesViewModelZeroAgain)
{
	InitGameRules("CSingleplayRules");
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->Spawn();
	CBaseEntity *pFirst = pPlayer->GetViewModel(0);
	CBaseEntity *pSecond = pPlayer->CreateViewModel(1);
	ASSERT_NE(pFirst, nullptr);

	// Removal marks the entities and empties the player's slots at once, but the objects live
	// until the delete list is cleaned. That is why both pointers can still be read here.
	pPlayer->RemoveViewModels();
	EXPECT_TRUE(pFirst->IsMarkedForDeletion());
	EXPECT_TRUE(pSecond->IsMarkedForDeletion());
	EXPECT_EQ(pPlayer->GetViewModel(0), nullptr);
	EXPECT_EQ(pPlayer->GetViewModel(1), nullptr);
	// From here on pFirst and pSecond point to deleted entities and must not be used.
	EndFrame();

	// Nothing left to remove: nothing happens.
	pPlayer->RemoveViewModels();
	pPlayer->Spawn();
	EXPECT_NE(pPlayer->GetViewModel(0), nullptr);
}

TEST_F(PlayerViewModelTest, AClientLeavingAMultiplayerGameTakesItsViewModelsAndItems)
{
	InitGameRules("CMultiplayRules");
	std::vector<CBasePlayer *> players = AddPlayers(2);
	for (CBasePlayer *pPlayer : players)
		pPlayer->Spawn();
	CBasePlayer *pLeaving = players[1];
	CBaseEntity *pViewModel = pLeaving->GetViewModel(0);
	ASSERT_NE(pViewModel, nullptr);
	// The suit is put on first so that its loss after the disconnect is a real change.
	pLeaving->EquipSuit();

	g_pGameRules->ClientDisconnected(pLeaving->edict());
	EXPECT_TRUE(pViewModel->IsMarkedForDeletion());
	EXPECT_EQ(pLeaving->GetViewModel(0), nullptr);
	EXPECT_FALSE(pLeaving->m_Local.m_bWearingSuit);
	// The player who stays keeps a live view model, so the clean-up is limited to the one who
	// left.
	EXPECT_FALSE(players[0]->GetViewModel(0)->IsMarkedForDeletion());
}
