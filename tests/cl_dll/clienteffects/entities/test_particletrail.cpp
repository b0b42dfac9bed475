// The particle entity base and the trail base: what they answer as entities,
// the point a trail follows, its emission rate and its start and end with the
// particle manager.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/c_particletrail.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"

#include <cstring>

namespace particletrailtest
{
// An entity with one attachment, number 2, at a fixed place.
class C_AttachmentHolder : public C_BaseEntity
{
public:
	// The lookup counts itself before it looks at the number, so a refused one shows in the count
	// too. On false both outputs keep what the caller had in them.
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		++m_nAttachmentCalls;
		if (number != ATTACHMENT)
			return false;
		origin = Vector(7.0f, 8.0f, 9.0f);
		angles = QAngle(0.0f, 45.0f, 0.0f);
		return true;
	}

	static constexpr int ATTACHMENT = 2;
	int m_nAttachmentCalls = 0;
};

using ParticleTrailTest = tempentstest::TempEntsTest;

// The lookup before Think proves that the entity was in the list, so the null afterwards is
// Think's doing. There is no Release at the end, unlike in the other tests, because the entity has
// already removed itself; pEntity must not be used after Think.
TEST_F(ParticleTrailTest, TheBaseEntityIsNeverDrawnAndRemovesItselfWhenItThinks)
{
	auto *pEntity = Networked<C_BaseParticleEntity>(20);
	EXPECT_FALSE(pEntity->ShouldDraw());
	EXPECT_STREQ(pEntity->GetClientClassName(), "C_BaseParticleEntity");
	EXPECT_STREQ(pEntity->GetClientClass()->m_pNetworkName, "CBaseParticleEntity");
	pEntity->SetAbsOrigin(Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(pEntity->GetSortOrigin(), Vector(1.0f, 2.0f, 3.0f));
	ASSERT_EQ(ClientEntityList().GetBaseEntity(20), pEntity);
	pEntity->Think();
	EXPECT_EQ(ClientEntityList().GetBaseEntity(20), nullptr);
}

TEST_F(ParticleTrailTest, ATrailFollowsItsParentsAttachmentOnlyWhenItHasOneAboveZero)
{
	struct Case
	{
		int m_nAttachment;
		Vector m_vecOrigin;
		QAngle m_Angles;
		// How often the parent may be asked. Zero for 0 and -1 shows that the trail rejects those
		// numbers itself and does not rely on the lookup failing.
		int m_nAttachmentCalls;
	};
	const Case cases[] = {
		{0, Vector(1.0f, 2.0f, 3.0f), QAngle(0.0f, 90.0f, 0.0f), 0},
		{-1, Vector(1.0f, 2.0f, 3.0f), QAngle(0.0f, 90.0f, 0.0f), 0},
		{C_AttachmentHolder::ATTACHMENT, Vector(7.0f, 8.0f, 9.0f), QAngle(0.0f, 45.0f, 0.0f), 1},
	};
	auto *pParent = Networked<C_AttachmentHolder>(21);
	pParent->SetAbsOrigin(Vector(1.0f, 2.0f, 3.0f));
	pParent->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));
	auto *pTrail = Networked<C_ParticleTrail>(22);
	for (const Case &c : cases)
	{
		// One parent serves all the cases, so its count starts afresh for each.
		pParent->m_nAttachmentCalls = 0;
		pTrail->m_nAttachment = c.m_nAttachment;
		Vector origin;
		QAngle angles;
		pTrail->GetAttachedEntityOrigin(pParent, origin, angles);
		EXPECT_EQ(origin, c.m_vecOrigin) << "attachment " << c.m_nAttachment;
		EXPECT_EQ(angles, c.m_Angles) << "attachment " << c.m_nAttachment;
		EXPECT_EQ(pParent->m_nAttachmentCalls, c.m_nAttachmentCalls) << "attachment " << c.m_nAttachment;
	}
	pTrail->Release();
	pParent->Release();
}

TEST_F(ParticleTrailTest, SettingTheEmitRateSetsTheIntervalAndRestartsTheTimer)
{
	auto *pTrail = Networked<C_ParticleTrail>(22);
	// A trail that was never given a rate holds -1 as its interval.
	EXPECT_FLOAT_EQ(pTrail->m_EmitTimer.m_flInterval, -1.0f);
	// Planted so that the reset to 0 can be seen; without it the timer check below could pass on
	// an untouched value.
	pTrail->m_EmitTimer.m_flNextEventTime = 12.0f;
	pTrail->SetEmitRate(4.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flEmitRate, 4.0f);
	// The interval is the rate's inverse: 1 / 4 = 0.25 s.
	EXPECT_FLOAT_EQ(pTrail->m_EmitTimer.m_flInterval, 0.25f);
	EXPECT_FLOAT_EQ(pTrail->m_EmitTimer.m_flNextEventTime, 0.0f);
	pTrail->SetEmitting(true);
	EXPECT_TRUE(pTrail->m_bEmitting);
	pTrail->Release();
}

TEST_F(ParticleTrailTest, ACreatedTrailJoinsTheManagerAndLeavesItWhenDestroyed)
{
	auto *pTrail = Networked<C_ParticleTrail>(22);
	// The manager is global, so the test compares with the count found here and does not assume an
	// empty manager.
	const int before = g_ParticleMgr.GetEffectCount();
	// An ordinary data change must not start the trail; the join belongs to the creation update
	// alone.
	pTrail->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pTrail->m_pOwnerManager, nullptr);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before);
	pTrail->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(pTrail->m_pOwnerManager, &g_ParticleMgr);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pTrail->GetBinding()));
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before + 1);
	// Releasing the trail has to take its binding out of the manager as well. The check after it
	// reads the manager, not the trail.
	pTrail->Release();
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before);
}
} // namespace particletrailtest
