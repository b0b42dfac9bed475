// An electrical dissolve of a ragdoll: every element is shoved each 0.1 to
// 0.2 s from just after the start, the ragdoll joins the dissolving collision
// group, and it is removed with its dissolver 2 s after the start; a plain
// dissolve does not shove. An electrical dissolve of a living NPC kills it
// and dissolves the ragdoll that takes its place.
#include "ragdollpropfixture.h"

#include "dlls/effects/entitydissolve.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "support/spawnwithkeys.h"

#include <algorithm>
#include <vector>

namespace
{
// A living NPC of the sample model that can become a ragdoll, writing down
// the kinds of damage it takes.
class CDissolveTestNPC : public CBaseAnimating
{
public:
	CLASS_ALIASES(CDissolveTestNPC, CBaseAnimating);
	bool IsNPC() const override { return true; }
	bool CanTurnIntoRagdoll() override { return true; }
	void Spawn() override
	{
		PrecacheModel(STRING(GetModelName()));
		SetModel(STRING(GetModelName()));
		SetTakeDamage(2);
		SetHealth(50);
	}
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		// Noted before the base class handles the hit, so the kind is on record even when the hit
		// kills.
		s_DamageTypes.push_back(info.GetDamageType());
		return BaseClass::OnTakeDamage(info);
	}
	// Static, so the list can still be read once the NPC is gone; it carries over between cases
	// and each case must clear it first.
	static std::vector<int> s_DamageTypes;
};
std::vector<int> CDissolveTestNPC::s_DamageTypes;

class DissolveRagdollTest : public RagdollPropTest
{
protected:
	void SetUp() override
	{
		RagdollPropTest::SetUp();
		// Without gravity nothing falls, so speed measured on an element does not come from its
		// weight.
		physenv->SetGravity(Vector(0, 0, 0));
		m_pRagdoll = SpawnSample("0 0 200");
		ASSERT_NE(m_pRagdoll, nullptr);
	}
	// The fastest element's speed.
	float FastestElementSpeed() const
	{
		// Needs a ragdoll in m_pRagdoll. Starting from 0 means a ragdoll without elements counts
		// as standing still.
		float fastest = 0.0f;
		for (int i = 0; i < m_pRagdoll->GetElementCount(); ++i)
		{
			Vector velocity;
			m_pRagdoll->GetRagdoll().list[i].pObject->GetVelocity(&velocity, nullptr);
			fastest = std::max(fastest, velocity.Length());
		}
		return fastest;
	}

	CRagdollProp *m_pRagdoll = nullptr;
};
} // namespace

ENTITY_FACTORY(test_dissolve_npc, CDissolveTestNPC);

TEST_F(DissolveRagdollTest, AnElectricalDissolveOfANPCDissolvesTheRagdollInItsPlace)
{
	struct Case
	{
		int m_nType;
		bool m_bRagdoll;
	};
	const Case cases[] = {{CEntityDissolve::DISSOLVE_NORMAL, false}, {CEntityDissolve::DISSOLVE_ELECTRICAL_LIGHT, true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nType);
		CDissolveTestNPC::s_DamageTypes.clear();
		auto *pNPC = static_cast<CBaseAnimating *>(
			SpawnWithKeys("test_dissolve_npc", {{"model", SAMPLE_MODEL}, {"origin", "0 0 100"}}));
		ASSERT_NE(pNPC, nullptr);
		// Starts as the opposite of what the case expects, so the check below also fails if Create
		// never writes it.
		bool ragdollCreated = !c.m_bRagdoll;
		CEntityDissolve *pDissolve = CEntityDissolve::Create(pNPC, nullptr, CurrentTime(), c.m_nType, &ragdollCreated);
		ASSERT_NE(pDissolve, nullptr);
		EXPECT_EQ(ragdollCreated, c.m_bRagdoll);
		// The dissolver hangs on whatever it dissolves, so its move parent tells the two outcomes
		// apart: the cast gives the ragdoll, or null when the parent is still the NPC.
		auto *pRagdoll = dynamic_cast<CRagdollProp *>(pDissolve->GetMoveParent());
		EXPECT_EQ(pRagdoll != nullptr, c.m_bRagdoll);
		// The NPC is only marked at this point and is deleted by the cleanup at the end of the
		// round, so its pointer can still be read.
		EXPECT_EQ(pNPC->IsMarkedForDeletion(), c.m_bRagdoll);
		if (c.m_bRagdoll)
		{
			// Comparing the whole list also proves that there was exactly one hit.
			EXPECT_EQ(CDissolveTestNPC::s_DamageTypes, std::vector<int>{0x400900}) << "the living NPC is killed";
			EXPECT_EQ(pRagdoll->GetCollisionGroup(), 16);
			EXPECT_GE(pDissolve->FindThinkContext(CEntityDissolve::ELECTROCUTE_CONTEXT), 0);
			UTIL_Remove(pRagdoll);
		}
		else
		{
			EXPECT_TRUE(CDissolveTestNPC::s_DamageTypes.empty());
			EXPECT_EQ(pDissolve->GetMoveParent(), pNPC);
			UTIL_Remove(pNPC);
		}
		UTIL_Remove(pDissolve);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(DissolveRagdollTest, AnElectricalDissolveShakesTheRagdollUntilItIsRemoved)
{
	struct Case
	{
		int m_nType;
		bool m_bShakes;
	};
	const Case cases[] = {{CEntityDissolve::DISSOLVE_NORMAL, false}, {CEntityDissolve::DISSOLVE_ELECTRICAL, true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nType);
		// The round before ended with its ragdoll removed and the pointer cleared, so this one
		// needs a new ragdoll.
		if (!m_pRagdoll)
			m_pRagdoll = SpawnSample("0 0 200");
		ASSERT_NE(m_pRagdoll, nullptr);
		const float start = CurrentTime();
		// Handles turn null when their entities are deleted, which is how the end of the test sees
		// the removal; raw pointers would dangle.
		EHANDLE hRagdoll = m_pRagdoll;
		CHandle<CEntityDissolve> hDissolve(CEntityDissolve::Create(m_pRagdoll, nullptr, start, c.m_nType));
		ASSERT_NE(hDissolve.Get(), nullptr);
		EXPECT_EQ(m_pRagdoll->GetCollisionGroup(), 16);
		const int context = hDissolve->FindThinkContext(CEntityDissolve::ELECTROCUTE_CONTEXT);
		EXPECT_EQ(context >= 0, c.m_bShakes);

		std::vector<float> shoves;
		bool moved = false;
		// Stops short of the removal at 2 s, so the ragdoll and the dissolver can be used in this
		// loop without a null check.
		while (CurrentTime() < start + 1.9f)
		{
			RunFrame();
			// A shove shows as a changed think time: the context ran and set its next think.
			// Without the context the time stays 0 and nothing is counted.
			const float before = context >= 0 ? hDissolve->GetNextThink(context) : 0.0f;
			hDissolve->PhysicsRunThink();
			if (context >= 0 && hDissolve->GetNextThink(context) != before)
				shoves.push_back(CurrentTime());
			// Once true it stays true, so a single fast frame is enough.
			moved = moved || FastestElementSpeed() > 1.0f;
			gEntList.CleanupDeleteList();
		}
		EXPECT_EQ(moved, c.m_bShakes);
		if (c.m_bShakes)
		{
			// Nine is the fewest the limits below allow: with the first shove at 0.015 s and gaps
			// of 0.215 s, the ninth falls at 0.015 + 8 x 0.215 = 1.735 s and a tenth only at 1.95
			// s.
			ASSERT_GE(shoves.size(), 9u);
			EXPECT_LE(shoves.front() - start, 0.015f + 1e-4f);
			for (size_t i = 1; i < shoves.size(); ++i)
			{
				// Thinks run on whole frames, so a gap may miss the drawn delay by a little; 0.015
				// s is allowed either way.
				EXPECT_GE(shoves[i] - shoves[i - 1], 0.1f - 0.015f) << i;
				EXPECT_LE(shoves[i] - shoves[i - 1], 0.2f + 0.015f) << i;
			}
		}
		ASSERT_NE(hRagdoll.Get(), nullptr);
		// The dissolver goes during this stretch, so its handle is checked before each think.
		while (CurrentTime() < start + 2.05f)
		{
			RunFrame();
			if (hDissolve.Get())
				hDissolve->PhysicsRunThink();
			gEntList.CleanupDeleteList();
		}
		EXPECT_EQ(hRagdoll.Get(), nullptr);
		EXPECT_EQ(hDissolve.Get(), nullptr);
		// Deleted by now; null makes the next round spawn its own.
		m_pRagdoll = nullptr;
	}
}
