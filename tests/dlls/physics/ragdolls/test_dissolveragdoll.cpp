// An electrical dissolve of a ragdoll: every element is shoved each 0.1 to
// 0.2 s from just after the start, the ragdoll joins the dissolving collision
// group, and it is removed with its dissolver 2 s after the start; a plain
// dissolve does not shove.
#include "ragdollpropfixture.h"

#include "dlls/effects/entitydissolve.h"
#include "interfaces/iqphysicsobject.h"

#include <algorithm>
#include <vector>

namespace
{
class DissolveRagdollTest : public RagdollPropTest
{
protected:
	void SetUp() override
	{
		RagdollPropTest::SetUp();
		physenv->SetGravity(Vector(0, 0, 0));
		m_pRagdoll = SpawnSample("0 0 200");
		ASSERT_NE(m_pRagdoll, nullptr);
	}
	// The fastest element's speed.
	float FastestElementSpeed() const
	{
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
		if (!m_pRagdoll)
			m_pRagdoll = SpawnSample("0 0 200");
		ASSERT_NE(m_pRagdoll, nullptr);
		const float start = CurrentTime();
		EHANDLE hRagdoll = m_pRagdoll;
		CHandle<CEntityDissolve> hDissolve(CEntityDissolve::Create(m_pRagdoll, nullptr, start, c.m_nType));
		ASSERT_NE(hDissolve.Get(), nullptr);
		EXPECT_EQ(m_pRagdoll->GetCollisionGroup(), 16);
		const int context = hDissolve->FindThinkContext(CEntityDissolve::ELECTROCUTE_CONTEXT);
		EXPECT_EQ(context >= 0, c.m_bShakes);

		std::vector<float> shoves;
		bool moved = false;
		while (CurrentTime() < start + 1.9f)
		{
			RunFrame();
			const float before = context >= 0 ? hDissolve->GetNextThink(context) : 0.0f;
			hDissolve->PhysicsRunThink();
			if (context >= 0 && hDissolve->GetNextThink(context) != before)
				shoves.push_back(CurrentTime());
			moved = moved || FastestElementSpeed() > 1.0f;
			gEntList.CleanupDeleteList();
		}
		EXPECT_EQ(moved, c.m_bShakes);
		if (c.m_bShakes)
		{
			ASSERT_GE(shoves.size(), 9u);
			EXPECT_LE(shoves.front() - start, 0.015f + 1e-4f);
			for (size_t i = 1; i < shoves.size(); ++i)
			{
				EXPECT_GE(shoves[i] - shoves[i - 1], 0.1f - 0.015f) << i;
				EXPECT_LE(shoves[i] - shoves[i - 1], 0.2f + 0.015f) << i;
			}
		}
		ASSERT_NE(hRagdoll.Get(), nullptr);
		while (CurrentTime() < start + 2.05f)
		{
			RunFrame();
			if (hDissolve.Get())
				hDissolve->PhysicsRunThink();
			gEntList.CleanupDeleteList();
		}
		EXPECT_EQ(hRagdoll.Get(), nullptr);
		EXPECT_EQ(hDissolve.Get(), nullptr);
		m_pRagdoll = nullptr;
	}
}
