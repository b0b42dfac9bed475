// The dissolve a client ragdoll takes over from the dissolving entity it
// replaces: the ragdoll is marked as dissolving and goes on from the same
// start time in the render mode and effect of the entity's dissolve, which no
// longer shows; nothing is made for an entity that is not dissolving or for a
// ragdoll that is not the client's.
#include "cl_dll/clienteffects/entities/ragdolleffectsfixture.h"

#include "cl_dll/clienteffects/entities/c_entitydissolve.h"
#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"

namespace clientragdolleffectstest
{
namespace
{
constexpr float HANDED_DISSOLVE_START = 12.5f;
constexpr int HANDED_DISSOLVE_RENDER_MODE = 5;
constexpr int HANDED_DISSOLVE_RENDER_FX = 3;

// A networked dissolve of the server's on the victim, which becomes its effect entity.
C_EntityDissolve *Dissolving(C_BaseAnimating *pVictim, int nIndex = 40)
{
	auto *pDissolve = new C_EntityDissolve;
	pDissolve->Init(nIndex, 1);
	pDissolve->SetParent(pVictim);
	pDissolve->m_flStartTime = HANDED_DISSOLVE_START;
	pDissolve->m_flFadeInLength = 0.5f;
	pDissolve->m_flFadeOutStart = 3.0f;
	pDissolve->m_nDissolveType = DISSOLVE_KIND_FAST_ARCS;
	pDissolve->SetRenderMode(HANDED_DISSOLVE_RENDER_MODE);
	pDissolve->m_nRenderFX = HANDED_DISSOLVE_RENDER_FX;
	pDissolve->SetRenderColor(10, 20, 30, 200);
	pDissolve->OnDataChanged(DATA_UPDATE_CREATED);
	pVictim->AddFlag(ENTITY_FLAG_DISSOLVING);
	pVictim->SetEffectEntity(pDissolve);
	return pDissolve;
}
} // namespace

TEST_F(ClientRagdollEffectsTest, TheRagdollDissolvesOnFromTheEntitysStartTimeWhileTheEntitysDissolveNoLongerShows)
{
	C_BaseAnimating *pVictim = Victim();
	C_EntityDissolve *pOld = Dissolving(pVictim);
	C_ClientRagdoll *pRagdoll = RagdollOf(pVictim);
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_EQ(pRagdoll->m_flEffectTime, HANDED_DISSOLVE_START) << "kept for a restore";
	EXPECT_NE(pRagdoll->GetFlags() & ENTITY_FLAG_DISSOLVING, 0);
	auto *pDissolve = dynamic_cast<C_EntityDissolve *>(pRagdoll->GetEffectEntity());
	ASSERT_NE(pDissolve, nullptr);
	EXPECT_NE(pDissolve, pOld);
	EXPECT_EQ(pDissolve->entindex(), -1) << "the client's own";
	EXPECT_EQ(pDissolve->GetMoveParent(), pRagdoll);
	EXPECT_FALSE(pDissolve->IsKeptAlive());
	const DissolveTimeline timeline = pDissolve->Timeline();
	EXPECT_EQ(timeline.m_flStartTime, HANDED_DISSOLVE_START);
	EXPECT_EQ(timeline.m_flFadeInLength, 1.0f) << "the client's own timeline";
	EXPECT_EQ(timeline.m_flFadeOutStart, 2.0f);
	EXPECT_EQ(pDissolve->m_nDissolveType, DISSOLVE_KIND_LIFT);
	EXPECT_EQ(pDissolve->m_nRenderMode, HANDED_DISSOLVE_RENDER_MODE);
	EXPECT_EQ(pDissolve->m_nRenderFX, HANDED_DISSOLVE_RENDER_FX);
	EXPECT_EQ(pDissolve->m_clrRender.r(), 255);
	EXPECT_EQ(pDissolve->m_clrRender.g(), 255);
	EXPECT_EQ(pDissolve->m_clrRender.b(), 255);
	EXPECT_EQ(pDissolve->m_clrRender.a(), 255);
	EXPECT_EQ(pOld->m_clrRender.a(), 0);
	EXPECT_EQ(pVictim->GetEffectEntity(), pOld) << "the server's stays with the entity";

	// Half a second after the start the ragdoll is half darkened.
	m_Globals.m_flCurTime = HANDED_DISSOLVE_START + 0.5f;
	pDissolve->ClientThink();
	EXPECT_NEAR(pRagdoll->m_clrRender.r(), 127, 1);
}

TEST_F(ClientRagdollEffectsTest, NoDissolveIsHandedOverWithoutADissolvingEntityOrAClientRagdoll)
{
	const struct
	{
		const char *m_pszCase;
		bool m_bDissolve;
		bool m_bOtherEffect;
		bool m_bClientRagdoll;
	} cases[] = {
		{"not dissolving", false, false, true},
		{"another effect", false, true, true},
		{"not a client ragdoll", true, false, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		C_BaseAnimating *pVictim = Victim();
		if (c.m_bDissolve)
			Dissolving(pVictim);
		if (c.m_bOtherEffect)
			pVictim->SetEffectEntity(Networked<C_BaseEntity>(41));
		C_BaseAnimating *pRagdoll = c.m_bClientRagdoll ? Networked<C_ClientRagdoll>(6) : Networked<C_BaseAnimating>(6);
		const int nEntities = EntityCount();
		TransferDissolveToRagdoll(pRagdoll, pVictim);
		EXPECT_EQ(pRagdoll->GetEffectEntity(), nullptr);
		EXPECT_EQ(pRagdoll->GetFlags() & ENTITY_FLAG_DISSOLVING, 0);
		EXPECT_EQ(EntityCount(), nEntities);
		ClientEntityList().Release();
	}
}
} // namespace clientragdolleffectstest
