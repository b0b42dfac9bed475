// Client gibs: a thrown body of its model that starts fading once its lifetime
// has passed and is removed when it has faded out.
#include "clientpropsfixture.h"

#include "cl_dll/clientworld/c_gib.h"
#include "interfaces/iqphysicsobject.h"

#include <gtest/gtest.h>

namespace gibtest
{
class GibTest : public clientpropstest::ClientPropsTest
{
};
} // namespace gibtest

using gibtest::GibTest;

TEST_F(GibTest, AGibIsAThrownDebrisBodyOfItsModel)
{
	C_Gib *pGib = C_Gib::CreateGib(clientpropstest::kPiece, Vector(0, 0, 50), Vector(0, 0, 100), 3.0f);
	ASSERT_NE(pGib, nullptr);
	IPhysicsObject *pPhysics = pGib->GetPhysicsObject();
	ASSERT_NE(pPhysics, nullptr);
	EXPECT_EQ(pGib->GetCollisionGroup(), 1);
	// Both bits of the mask must be set, not just one of them.
	EXPECT_EQ(pPhysics->GetCallbackFlags() & 0x0C, 0x0C);
	EXPECT_EQ(C_Gib::CreateGib("models/unknown.mdl", Vector(0, 0, 0), Vector(0, 0, 0), 1.0f), nullptr);
}

// The lifetime of 3 seconds ends at 18, so the fade begins on that think and not at 17.9.
TEST_F(GibTest, AfterItsLifetimeAGibFadesFastAndGoesOnceFadedOut)
{
	C_Gib *pGib = C_Gib::CreateGib(clientpropstest::kPiece, Vector(0, 0, 50), Vector(0, 0, 0), 3.0f);
	ASSERT_NE(pGib, nullptr);
	// The gib is followed by handle, because its pointer must not be used once it is removed.
	const CBaseEntityHandle hGib = pGib->GetRefEHandle();
	const int opaqueMode = pGib->m_nRenderMode;
	ThinkAt(17.9f);
	EXPECT_EQ(pGib->m_nRenderMode, opaqueMode) << "still within its lifetime";
	ThinkAt(18.0f);
	EXPECT_EQ(pGib->m_nRenderMode, 4);
	EXPECT_EQ(pGib->m_nRenderFX, 6);
	// Nothing fades it here, so the alpha is set to zero by hand. The next look comes one second
	// after 18, so the gib is still there at 18.5 and gone at 19.
	pGib->SetRenderColorA(0);
	ThinkAt(18.5f);
	EXPECT_NE(hGib.Get(), nullptr) << "faded gibs are looked at once a second";
	ThinkAt(19.0f);
	EXPECT_EQ(hGib.Get(), nullptr);
}
