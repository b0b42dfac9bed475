// ClientRagdollEffectsTest: an animated entity that burns or dissolves over
// the simulated client and the client's physics environment, and the client
// ragdoll it becomes. Its model has one bone with a body of 20 kg (so that
// its ragdoll, and a restored one, has an element) and three hitboxes for
// the fires of a flame; the model table also knows the dissolve's sprite.
#pragma once

#include "cl_dll/animation/baseanimatingfixture.h"
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/c_entityflame.h"
#include "cl_dll/clienteffects/entities/c_firesmoke.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqphysicscollision.h"
#include "qphysics/qphysicsfactory.h"
#include "cl_dll/clientworld/clientphysicsteardown.h"

#include <cstring>

namespace clientragdolleffectstest
{
using baseanimatingtest::CAnimatingModelInfo;

constexpr const char *RAGDOLL_EFFECTS_SPRITE = "sprites/blueglow1.qmt";
constexpr const char *RAGDOLL_EFFECTS_COLLISION = "solid { index 0 bone root mass 20 box -8 -8 0 8 8 8 }";

class CRagdollEffectsModelInfo final : public CAnimatingModelInfo
{
public:
	int GetModelIndex(const char *pszName) const override
	{
		if (pszName && std::strcmp(pszName, RAGDOLL_EFFECTS_SPRITE) == 0)
			return baseentitytest::kSpriteModel;
		return CAnimatingModelInfo::GetModelIndex(pszName);
	}
};

inline CStudioImage BuildRagdollEffectsModel()
{
	CStudioImageBuilder builder("models/box.mdl");
	builder.AddBone("root", -1, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 11, 10.0f)}, 1, 1, baseanimatingtest::kLooping);
	const int set = builder.AddHitboxSet("default");
	for (int i = 0; i < 3; ++i)
		builder.AddHitbox(set, 0, 0);
	CStudioImage image = builder.Build();
	for (int i = 0; i < 3; ++i)
	{
		auto &hitbox = const_cast<StudioHitbox_t &>(image.Header().HitboxSet(set).Hitbox(i));
		const float flHalf = 4.0f * static_cast<float>(i + 1);
		hitbox.m_vecMin = Vector(-flHalf, -flHalf, 0.0f);
		hitbox.m_vecMax = Vector(flHalf, flHalf, 2.0f * flHalf);
	}
	return image;
}

class ClientRagdollEffectsTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_Image = BuildRagdollEffectsModel();
		m_Models.m_pHeader = &m_Image.Header();
		m_Models.m_pszCollisionText = RAGDOLL_EFFECTS_COLLISION;
		g_pModelInfo = &m_Models;
		MakeLocalPlayer();
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
	}
	void TearDown() override
	{
		clientphysicstest::TearDownClientPhysics();
		ClearRagdollLists();
		ClientSimTest::TearDown();
	}

	// A networked animated entity of the model, standing 100 units up.
	C_BaseAnimating *Victim(int nIndex = 5)
	{
		auto *pVictim = Networked<C_BaseAnimating>(nIndex);
		pVictim->SetModelIndex(baseentitytest::kStudioModel);
		pVictim->m_nSequence = 0;
		pVictim->SetAbsOrigin(Vector(0.0f, 0.0f, 100.0f));
		return pVictim;
	}
	// A networked flame on the victim with fires on its hitboxes, as its first
	// update makes it, which becomes the victim's effect entity.
	static C_EntityFlame *Burn(C_BaseAnimating *pVictim, int nIndex = 70)
	{
		auto *pFlame = new C_EntityFlame;
		pFlame->Init(nIndex, 1);
		pFlame->m_hEntAttached = pVictim;
		pFlame->m_bUseHitboxes = true;
		pFlame->OnDataChanged(DATA_UPDATE_CREATED);
		pVictim->AddFlag(FL_BURNING);
		pVictim->SetEffectEntity(pFlame);
		return pFlame;
	}
	static C_ClientRagdoll *RagdollOf(C_BaseAnimating *pVictim)
	{
		pVictim->m_nRenderFX = kRenderFxRagdoll;
		return dynamic_cast<C_ClientRagdoll *>(pVictim->CreateClientRagdoll(true));
	}
	// A ragdoll as a save brings it back, before its restore: made without a
	// model, then given its saved fields.
	static C_ClientRagdoll *Restoring(int nFlags)
	{
		auto *pRagdoll = new C_ClientRagdoll(false);
		if (!pRagdoll->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY))
			return nullptr;
		pRagdoll->SetModelName(POOLED_STRING(g_GameStringPool.Allocate("models/box.mdl")));
		pRagdoll->m_nSequence = 0;
		pRagdoll->AddFlag(nFlags);
		return pRagdoll;
	}
	static int EntityCount() { return ClientEntityList().BaseEntities().Count(); }

	CStudioImage m_Image;
	CRagdollEffectsModelInfo m_Models;
};
} // namespace clientragdolleffectstest
