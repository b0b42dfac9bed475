// Damage scalers: how an entity's list of them multiplies into its attack and
// received scales, and how a scaler joins, moves between and leaves the lists.
#include "damagetarget.h"
#include "levelentitytest.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/damage/damagescaler.h"
#include "dlls/entities/util/util.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Fixture that owns the scalers itself, since the entities' lists hold only plain pointers to
// them.
class DamageScalerTest : public LevelEntityTest
{
protected:
	CDamageTarget *Target()
	{
		auto *pTarget = static_cast<CDamageTarget *>(Create("test_damage_target"));
		pTarget->m_takedamage = DAMAGEMODE_FULL;
		pTarget->m_iHealth = 100;
		pTarget->m_iMaxHealth = 100;
		return pTarget;
	}
	// A scaler owned by the test and attached to the entity.
	CDamageScaler *Scaler(CBaseEntity *pEntity, float scale, bool appliesToReceived)
	{
		// Each scaler has its own allocation, so its address stays the same when this vector
		// grows. Scalers stored by value would move and leave the entities' lists pointing at old
		// places.
		m_Scalers.push_back(std::make_unique<CDamageScaler>());
		CDamageScaler *pScaler = m_Scalers.back().get();
		pScaler->SetScale(scale);
		pScaler->SetAppliesToReceived(appliesToReceived);
		pScaler->AttachToEntity(pEntity);
		return pScaler;
	}
	void TearDown() override
	{
		// Destroying a scaler takes it off its entity's list, so this is done before the base
		// teardown.
		m_Scalers.clear();
		LevelEntityTest::TearDown();
	}
	std::vector<std::unique_ptr<CDamageScaler>> m_Scalers;
};
} // namespace

TEST_F(DamageScalerTest, ANewScalerIsNeutralAndOnNoEntity)
{
	CDamageScaler scaler;
	EXPECT_EQ(scaler.GetScale(), 1.0f);
	EXPECT_FALSE(scaler.AppliesToReceived());
	EXPECT_EQ(scaler.GetEntity(), nullptr);
	// Detaching a scaler that was never attached is allowed and changes nothing.
	scaler.Detach();
	EXPECT_EQ(scaler.GetEntity(), nullptr);
}

TEST_F(DamageScalerTest, ScalesMultiplyIntoTheDamageTaken)
{
	struct Case
	{
		const char *m_pszWhat;
		std::vector<float> m_VictimReceived;
		std::vector<float> m_AttackerAttack;
		std::vector<float> m_VictimAttack; // scales what the victim deals: no effect here
		float m_flDamage;
	};
	// The damage is 10 times the victim's received scales times the attacker's attack scales: 10 *
	// 0.5 * 3 * 2 = 30 in the third case. Order does not matter, and a single zero brings the
	// result to zero whatever else is attached.
	const Case cases[] = {
		{"no scalers", {}, {}, {}, 10.0f},
		{"received 0.5 then 3", {0.5f, 3.0f}, {}, {}, 15.0f},
		{"received 0.5 then 3, attack 2", {0.5f, 3.0f}, {2.0f}, {}, 30.0f},
		{"attack 2 then 0.25", {}, {2.0f, 0.25f}, {}, 5.0f},
		{"the victim's attack scale is not used", {}, {}, {4.0f}, 10.0f},
		{"a zero scale", {0.0f}, {2.0f}, {}, 0.0f},
	};
	for (const Case &c : cases)
	{
		CDamageTarget *pVictim = Target();
		CDamageTarget *pAttacker = Target();
		for (float scale : c.m_VictimReceived)
			Scaler(pVictim, scale, true);
		for (float scale : c.m_AttackerAttack)
			Scaler(pAttacker, scale, false);
		for (float scale : c.m_VictimAttack)
			Scaler(pVictim, scale, false);
		pVictim->TakeDamage(CTakeDamageInfo(pAttacker, pAttacker, 10.0f, DMG_GENERIC));
		// The damage recorded by the target is compared, after all scales, and not the health,
		// which drops by whole points only.
		EXPECT_FLOAT_EQ(pVictim->m_flLastDamage, c.m_flDamage) << c.m_pszWhat;
		// The scalers are destroyed while both entities still exist, so the empty lists below show
		// that each took itself off.
		m_Scalers.clear();
		EXPECT_TRUE(pVictim->m_DamageModifiers.empty()) << c.m_pszWhat;
		EXPECT_TRUE(pAttacker->m_DamageModifiers.empty()) << c.m_pszWhat;
	}
}

TEST_F(DamageScalerTest, EachListGivesOnlyItsOwnKindOfScale)
{
	CDamageTarget *pEntity = Target();
	// An entity without scalers gives 1, the neutral value of a product.
	EXPECT_EQ(pEntity->GetAttackDamageScale(nullptr), 1.0f);
	EXPECT_EQ(pEntity->GetReceivedDamageScale(nullptr), 1.0f);
	// Both kinds share one list and are told apart by their flag: the received ones give 0.5 * 3 =
	// 1.5, the single attack one 3. Mixed together, both answers would be 4.5.
	Scaler(pEntity, 0.5f, true);
	Scaler(pEntity, 3.0f, false);
	Scaler(pEntity, 3.0f, true);
	EXPECT_FLOAT_EQ(pEntity->GetReceivedDamageScale(nullptr), 1.5f);
	EXPECT_FLOAT_EQ(pEntity->GetAttackDamageScale(nullptr), 3.0f);
}

TEST_F(DamageScalerTest, DamageWithoutAnAttackerTakesOnlyTheReceivedScale)
{
	CDamageTarget *pVictim = Target();
	Scaler(pVictim, 2.5f, true);
	// With no attacker there is no attack scale to ask for, so the result is 10 * 2.5 = 25.
	pVictim->TakeDamage(CTakeDamageInfo(nullptr, nullptr, 10.0f, DMG_GENERIC));
	EXPECT_FLOAT_EQ(pVictim->m_flLastDamage, 25.0f);
}

TEST_F(DamageScalerTest, AttachingElsewhereMovesTheScaler)
{
	CDamageTarget *pA = Target();
	CDamageTarget *pB = Target();
	CDamageScaler *pKept = Scaler(pA, 2.0f, true);
	CDamageScaler *pMoved = Scaler(pA, 3.0f, true);
	// The scaler leaves pA's list before it joins pB's. Were it left in both, it would scale
	// damage to two entities at once.
	pMoved->AttachToEntity(pB);
	EXPECT_EQ(pMoved->GetEntity(), pB);
	EXPECT_EQ(pA->m_DamageModifiers, std::vector<CDamageScaler *>{pKept});
	EXPECT_EQ(pB->m_DamageModifiers, std::vector<CDamageScaler *>{pMoved});

	// Attaching to the entity it is already on must not list it twice, or its scale of 3 would
	// count as 9.
	pMoved->AttachToEntity(pB);
	EXPECT_EQ(pB->m_DamageModifiers, std::vector<CDamageScaler *>{pMoved}) << "attaching again adds no second entry";
}

TEST_F(DamageScalerTest, DetachLeavesTheOthersInOrder)
{
	CDamageTarget *pEntity = Target();
	// Three different primes, so the product tells which scalers remain: 30 with all of them, 10
	// once the middle one is gone.
	CDamageScaler *pFirst = Scaler(pEntity, 2.0f, true);
	CDamageScaler *pMiddle = Scaler(pEntity, 3.0f, true);
	CDamageScaler *pLast = Scaler(pEntity, 5.0f, true);
	pMiddle->Detach();
	EXPECT_EQ(pMiddle->GetEntity(), nullptr);
	EXPECT_EQ(pEntity->m_DamageModifiers, (std::vector<CDamageScaler *>{pFirst, pLast}));
	EXPECT_FLOAT_EQ(pEntity->GetReceivedDamageScale(nullptr), 10.0f);
}

TEST_F(DamageScalerTest, DetachFromARemovedEntityOnlyClearsTheHandle)
{
	CDamageTarget *pEntity = Target();
	CDamageScaler *pScaler = Scaler(pEntity, 2.0f, true);
	// The entity goes first and takes its list with it. The scaler's handle then reads as null, so
	// Detach has no list to touch and must not reach for the old one.
	UTIL_RemoveImmediate(pEntity);
	EXPECT_EQ(pScaler->GetEntity(), nullptr);
	pScaler->Detach();
	EXPECT_EQ(pScaler->GetEntity(), nullptr);

	CDamageTarget *pOther = Target();
	// The scaler outlives its entity and can be used again: the old handle does not keep it from
	// joining another list.
	pScaler->AttachToEntity(pOther);
	EXPECT_EQ(pOther->m_DamageModifiers, std::vector<CDamageScaler *>{pScaler});
}

TEST_F(DamageScalerTest, ADestroyedScalerLeavesItsEntitysList)
{
	CDamageTarget *pVictim = Target();
	{
		CDamageScaler scaler;
		scaler.SetScale(4.0f);
		scaler.SetAppliesToReceived(true);
		scaler.AttachToEntity(pVictim);
	}
	EXPECT_TRUE(pVictim->m_DamageModifiers.empty());
	pVictim->TakeDamage(CTakeDamageInfo(nullptr, nullptr, 10.0f, DMG_GENERIC));
	// The full 10 points, not 40: the scale went with its scaler.
	EXPECT_FLOAT_EQ(pVictim->m_flLastDamage, 10.0f);
}
