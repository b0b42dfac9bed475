// The flame a client ragdoll takes over from the burning entity it replaces:
// its fires go on from the sizes of the entity's (those the entity's flame
// lacks from 0.2 between 1 s and 2 s), the entity's own fires no longer show,
// the ragdoll's die down 7 s on and go with the ragdoll; nothing is made for
// an entity that does not burn or for a ragdoll that is not the client's. A
// save keeps the fires' sizes, and a restored burning ragdoll burns again.
#include "cl_dll/clienteffects/entities/ragdolleffectsfixture.h"

#include "cl_dll/clienteffects/entities/c_entitydissolve.h"
#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"
#include "cl_dll/clienteffects/entities/flameclientragdoll.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"

#include <algorithm>
#include <string>

namespace clientragdolleffectstest
{
namespace
{
// The scale change of fire k the tests give a flame: each fire its own.
float TestFireScale(int k)
{
	return 0.05f * static_cast<float>(k + 1);
}
float TestFireStart(int k)
{
	return 10.0f + static_cast<float>(k);
}
float TestFireEnd(int k)
{
	return 12.0f + static_cast<float>(k);
}
} // namespace

TEST_F(ClientRagdollEffectsTest, TheRagdollBurnsOnFromTheFiresOfTheEntityAndTheMissingOnesTakeTheDefault)
{
	C_BaseAnimating *pVictim = Victim();
	C_EntityFlame *pOld = Burn(pVictim);
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
		pOld->SetHitboxFireScale(k, TestFireScale(k), TestFireStart(k), TestFireEnd(k));
	// Two of its fires are gone.
	const int missing[] = {3, 7};
	for (const int k : missing)
		pOld->m_hHitboxFires[k].Get()->Release();
	m_EngineSound.m_Sounds.clear();

	C_ClientRagdoll *pRagdoll = RagdollOf(pVictim);
	ASSERT_NE(pRagdoll, nullptr);
	auto *pFlame = dynamic_cast<C_EntityFlame *>(pRagdoll->GetEffectEntity());
	ASSERT_NE(pFlame, nullptr);
	EXPECT_NE(pFlame, pOld);
	EXPECT_EQ(pFlame->m_hEntAttached.Get(), pRagdoll);
	EXPECT_EQ(pFlame->GetMoveParent(), pRagdoll);
	EXPECT_TRUE(pFlame->m_bUseHitboxes);
	EXPECT_EQ(pFlame->entindex(), -1) << "the client's own";
	EXPECT_EQ(pFlame->RenderHandle(), INVALID_CLIENT_RENDER_HANDLE) << "it draws nothing of its own";
	EXPECT_NE(pRagdoll->GetFlags() & FL_BURNING, 0);
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
	{
		const bool bMissing = std::find(std::begin(missing), std::end(missing), k) != std::end(missing);
		float flScale = 0.0f, flStart = 0.0f, flEnd = 0.0f;
		ASSERT_TRUE(pFlame->GetHitboxFireScale(k, flScale, flStart, flEnd)) << k;
		EXPECT_EQ(flScale, bMissing ? 0.2f : TestFireScale(k)) << k;
		EXPECT_EQ(flStart, bMissing ? 1.0f : TestFireStart(k)) << k;
		EXPECT_EQ(flEnd, bMissing ? 2.0f : TestFireEnd(k)) << k;
		EXPECT_EQ(pFlame->m_hHitboxFires[k].Get()->GetOwnerEntity(), pRagdoll) << k;
	}
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, "General.BurningFlesh.wav");
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_nEntity, pRagdoll->entindex());
}

// The entity, hidden once it is a ragdoll, keeps its flame until the server
// removes it: its fires are not drawn, the ragdoll's are, so that the fire is
// seen once.
TEST_F(ClientRagdollEffectsTest, TheFiresOfTheHiddenEntityAreNotDrawnBesideTheRagdolls)
{
	C_BaseAnimating *pVictim = Victim();
	C_EntityFlame *pOld = Burn(pVictim);
	for (const CHandle<C_FireSmoke> &hFire : pOld->m_hHitboxFires)
		EXPECT_TRUE(hFire.Get()->ShouldDraw()) << "the burning entity's fires show";
	C_ClientRagdoll *pRagdoll = RagdollOf(pVictim);
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_TRUE(pVictim->IsEffectActive(kEffectNoDraw));
	auto *pFlame = dynamic_cast<C_EntityFlame *>(pRagdoll->GetEffectEntity());
	ASSERT_NE(pFlame, nullptr);
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
	{
		EXPECT_FALSE(pOld->m_hHitboxFires[k].Get()->ShouldDraw()) << k;
		EXPECT_TRUE(pFlame->m_hHitboxFires[k].Get()->ShouldDraw()) << k;
	}
}

TEST_F(ClientRagdollEffectsTest, TheRagdollsFiresDieDownSevenSecondsOnAndTheFlameGoesWithTheRagdoll)
{
	C_ClientRagdoll *pRagdoll = RagdollOf(Victim());
	ASSERT_NE(pRagdoll, nullptr);
	float scales[C_EntityFlame::NUM_HITBOX_FIRES], starts[C_EntityFlame::NUM_HITBOX_FIRES],
		ends[C_EntityFlame::NUM_HITBOX_FIRES];
	std::fill(std::begin(scales), std::end(scales), 0.3f);
	std::fill(std::begin(starts), std::end(starts), 0.0f);
	std::fill(std::begin(ends), std::end(ends), 0.0f);
	const float flLit = m_Globals.m_flCurTime;
	C_EntityFlame *pFlame = CreateClientRagdollFlame(pRagdoll, scales, starts, ends);
	ASSERT_NE(pFlame, nullptr);
	C_FireSmoke *pFire = pFlame->m_hHitboxFires[0].Get();
	ASSERT_NE(pFire, nullptr);
	m_Globals.m_flCurTime = flLit + 6.9f;
	ClientThinkList().PerformThinkFunctions();
	EXPECT_FALSE(pFire->IsFading());
	m_Globals.m_flCurTime = flLit + 7.05f;
	ClientThinkList().PerformThinkFunctions();
	EXPECT_TRUE(pFire->IsFading());

	pRagdoll->SetEffectEntity(pFlame);
	const CBaseEntityHandle hFlame(pFlame), hFire(pFire);
	pRagdoll->Release();
	EXPECT_EQ(hFlame.Get(), nullptr);
	EXPECT_EQ(hFire.Get(), nullptr) << "its fires went with it";
}

TEST_F(ClientRagdollEffectsTest, NoFlameIsHandedOverWithoutABurningEntityOrAClientRagdoll)
{
	const struct
	{
		const char *m_pszCase;
		bool m_bFlame;
		bool m_bOtherEffect;
		bool m_bClientRagdoll;
	} cases[] = {
		{"not burning", false, false, true},
		{"another effect", false, true, true},
		{"not a client ragdoll", true, false, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		C_BaseAnimating *pVictim = Victim();
		if (c.m_bFlame)
			Burn(pVictim);
		if (c.m_bOtherEffect)
		{
			auto *pEffect = Networked<C_BaseEntity>(71);
			pVictim->SetEffectEntity(pEffect);
		}
		C_BaseAnimating *pRagdoll = c.m_bClientRagdoll ? Networked<C_ClientRagdoll>(6) : Networked<C_BaseAnimating>(6);
		const int nEntities = EntityCount();
		TransferFlameToRagdoll(pRagdoll, pVictim);
		EXPECT_EQ(pRagdoll->GetEffectEntity(), nullptr);
		EXPECT_EQ(pRagdoll->GetFlags() & FL_BURNING, 0);
		EXPECT_EQ(EntityCount(), nEntities);
		ClientEntityList().Release();
	}
}

TEST_F(ClientRagdollEffectsTest, ASaveKeepsTheSizesOfTheRagdollsFires)
{
	C_ClientRagdoll *pRagdoll = RagdollOf(Victim());
	ASSERT_NE(pRagdoll, nullptr);
	std::fill(std::begin(pRagdoll->m_flScaleEnd), std::end(pRagdoll->m_flScaleEnd), -1.0f);
	pRagdoll->OnSave();
	EXPECT_EQ(pRagdoll->m_flScaleEnd[0], -1.0f) << "nothing burns";

	float scales[C_EntityFlame::NUM_HITBOX_FIRES], starts[C_EntityFlame::NUM_HITBOX_FIRES],
		ends[C_EntityFlame::NUM_HITBOX_FIRES];
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
	{
		scales[k] = TestFireScale(k);
		starts[k] = TestFireStart(k);
		ends[k] = TestFireEnd(k);
	}
	C_EntityFlame *pFlame = CreateClientRagdollFlame(pRagdoll, scales, starts, ends);
	ASSERT_NE(pFlame, nullptr);
	pRagdoll->SetEffectEntity(pFlame);
	pFlame->m_hHitboxFires[5].Get()->Release();
	pRagdoll->OnSave();
	for (int k = 0; k < RAGDOLL_FLAME_SLOTS; ++k)
	{
		EXPECT_EQ(pRagdoll->m_flScaleEnd[k], k == 5 ? -1.0f : TestFireScale(k)) << k;
		EXPECT_EQ(pRagdoll->m_flScaleTimeStart[k], k == 5 ? 0.0f : TestFireStart(k)) << k;
		EXPECT_EQ(pRagdoll->m_flScaleTimeEnd[k], k == 5 ? 0.0f : TestFireEnd(k)) << k;
	}
}

// A restored ragdoll takes its effect again from its saved flags: a dissolve
// from its start time (a dissolving one does not burn again), a flame from
// the saved sizes.
TEST_F(ClientRagdollEffectsTest, ARestoredRagdollDissolvesOrBurnsAgainAsItsFlagsSay)
{
	const struct
	{
		int m_nFlags;
		bool m_bDissolve;
		bool m_bFlame;
	} cases[] = {
		{0, false, false},
		{FL_BURNING, false, true},
		{ENTITY_FLAG_DISSOLVING, true, false},
		{ENTITY_FLAG_DISSOLVING | FL_BURNING, true, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "flags " << c.m_nFlags);
		C_ClientRagdoll *pRagdoll = Restoring(c.m_nFlags);
		ASSERT_NE(pRagdoll, nullptr);
		pRagdoll->m_flEffectTime = 12.5f;
		for (int k = 0; k < RAGDOLL_FLAME_SLOTS; ++k)
		{
			pRagdoll->m_flScaleEnd[k] = TestFireScale(k);
			pRagdoll->m_flScaleTimeStart[k] = TestFireStart(k);
			pRagdoll->m_flScaleTimeEnd[k] = TestFireEnd(k);
		}
		pRagdoll->OnRestore();
		ASSERT_NE(pRagdoll->m_pRagdoll, nullptr) << "its bodies are made again";
		C_BaseEntity *pEffect = pRagdoll->GetEffectEntity();
		auto *pDissolve = dynamic_cast<C_EntityDissolve *>(pEffect);
		auto *pFlame = dynamic_cast<C_EntityFlame *>(pEffect);
		EXPECT_EQ(pDissolve != nullptr, c.m_bDissolve);
		EXPECT_EQ(pFlame != nullptr, c.m_bFlame);
		if (pDissolve)
		{
			EXPECT_EQ(pDissolve->m_flStartTime, 12.5f);
			EXPECT_EQ(pDissolve->GetMoveParent(), pRagdoll);
		}
		if (pFlame)
		{
			EXPECT_EQ(pFlame->m_hEntAttached.Get(), pRagdoll);
			for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
			{
				float flScale = 0.0f, flStart = 0.0f, flEnd = 0.0f;
				ASSERT_TRUE(pFlame->GetHitboxFireScale(k, flScale, flStart, flEnd)) << k;
				EXPECT_EQ(flScale, TestFireScale(k)) << k;
				EXPECT_EQ(flStart, TestFireStart(k)) << k;
				EXPECT_EQ(flEnd, TestFireEnd(k)) << k;
			}
		}
		pRagdoll->Release();
	}
}
} // namespace clientragdolleffectstest
