// Whether an animated entity may hand its body to the client as a ragdoll, on
// real models: only a model with a ragdoll death sequence lets it, once.
#include "animatingmodelfixture.h"

#include "game_shared/animation/activityregistry.h"

#include <gtest/gtest.h>

using namespace animatingtest;

namespace
{
TEST_F(AnimatingModelTest, OnlyAModelWithARagdollDeathTurnsIntoARagdollAndOnlyOnce)
{
	// The name is known only from the models that use it.
	ActivityRegistry_Clear();
	ActivityRegistry_RegisterSharedActivities();
	const struct
	{
		const char *m_pszModel;
		bool m_bCan;
	} cases[] = {{nullptr, false}, {TICKER, false}, {BIPED, true}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszModel ? c.m_pszModel : "no model");
		CBaseAnimating *pEntity = c.m_pszModel ? Animated(c.m_pszModel)
											   : static_cast<CBaseAnimating *>(Create("test_recording_animating"));
		pEntity->SetMoveType(MOVETYPE_STEP);
		EXPECT_EQ(pEntity->CanTurnIntoRagdoll(), c.m_bCan);
		EXPECT_EQ(pEntity->HandRagdollToClient(Vector(0, 0, 10)), c.m_bCan);
		EXPECT_EQ(pEntity->GetMoveType(), c.m_bCan ? MOVETYPE_NONE : MOVETYPE_STEP);
		EXPECT_FALSE(pEntity->CanTurnIntoRagdoll()) << "handed over already, or never able";
	}
}
} // namespace
