// The envelope effect base keeps its leaf-system entry in line with its active
// state: added once in the translucent group, marked changed while active,
// taken out when inactive and on destruction.
#include "cl_dll/clienteffects/entities/c_envelopefx.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace envelopefxtest
{
// Checks an effect against the one leaf system that all tests share, which is why it is reset on
// both sides of each test. The effects are locals of the test bodies, so they are destroyed and
// take themselves out before TearDown resets the system. The tests change an effect's active
// state, call Update to have the leaf system follow, and then look the handle up there.
class EnvelopeFXTest : public ::testing::Test
{
protected:
	void SetUp() override { ClientLeafSystem().Reset(); }
	void TearDown() override { ClientLeafSystem().Reset(); }
};

TEST_F(EnvelopeFXTest, StartsOutsideTheLeafSystemInactiveAndInitialisesItsValues)
{
	C_EnvelopeFX effect;
	EXPECT_FALSE(effect.IsActive());
	EXPECT_EQ(effect.RenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
	effect.Update();
	EXPECT_EQ(effect.RenderHandle(), INVALID_CLIENT_RENDER_HANDLE) << "inactive: not added";
	// A time other than zero is set first, so that the zero read after EffectInit must come from
	// EffectInit itself. The same is done before EffectShutdown.
	effect.SetTime(3.0f);
	effect.EffectInit(4, 7);
	EXPECT_TRUE(effect.IsActive());
	EXPECT_EQ(effect.GetFirstValue(), 4);
	EXPECT_EQ(effect.GetSecondValue(), 7);
	EXPECT_FLOAT_EQ(effect.GetTime(), 0.0f);
	effect.SetTime(2.0f);
	effect.EffectShutdown();
	EXPECT_FALSE(effect.IsActive());
	EXPECT_FLOAT_EQ(effect.GetTime(), 0.0f);
	effect.SetRenderOrigin(Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(effect.GetDrawOrigin(), Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(effect.GetDrawAngles(), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_TRUE(effect.ShouldDraw());
	EXPECT_TRUE(effect.IsTransparent());
	EXPECT_FALSE(effect.ShouldReceiveProjectedTextures(0));
}

TEST_F(EnvelopeFXTest, UpdateAddsOnceMarksChangedAndRemovesWhenInactive)
{
	C_EnvelopeFX effect;
	effect.EffectInit(0, 0);
	effect.Update();
	const ClientRenderHandle_t handle = effect.RenderHandle();
	ASSERT_NE(handle, INVALID_CLIENT_RENDER_HANDLE);
	EXPECT_EQ(ClientLeafSystem().GetRenderable(handle), &effect);
	EXPECT_EQ(ClientLeafSystem().GetRenderGroup(handle), RENDER_GROUP_TRANSLUCENT_ENTITY);
	// Uses up the change that adding the effect left pending. The change seen after the next
	// Update can then only come from that Update.
	ClientLeafSystem().PreRender();
	EXPECT_FALSE(ClientLeafSystem().IsChangePending(handle));
	effect.Update();
	EXPECT_EQ(effect.RenderHandle(), handle) << "added once";
	EXPECT_TRUE(ClientLeafSystem().IsChangePending(handle)) << "told it changed";
	EXPECT_EQ(ClientLeafSystem().RenderableCount(), 1);
	effect.SetActive(false);
	effect.Update();
	EXPECT_EQ(effect.RenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
	// Looked up by the copy of the handle taken earlier, because the effect itself has already
	// gone back to the invalid one.
	EXPECT_EQ(ClientLeafSystem().GetRenderable(handle), nullptr);
}

TEST_F(EnvelopeFXTest, DestructionTakesTheEffectOutOfTheLeafSystem)
{
	auto pEffect = std::make_unique<C_EnvelopeFX>();
	pEffect->EffectInit(1, 2);
	pEffect->Update();
	// Copied out now, since the effect cannot be asked for its handle once it is destroyed.
	const ClientRenderHandle_t handle = pEffect->RenderHandle();
	ASSERT_NE(ClientLeafSystem().GetRenderable(handle), nullptr);
	pEffect.reset();
	EXPECT_EQ(ClientLeafSystem().GetRenderable(handle), nullptr);
}
} // namespace envelopefxtest
