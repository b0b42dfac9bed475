// The client leaf system: the engine reaches it as "ClientLeafSystem001", and
// a renderable that reports a change has its world box taken anew once, in the
// next frame.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "interfaces/iclientleafsystem.h"

#include <gtest/gtest.h>

namespace
{
using ClientLeafSystemTest = baseentitytest::BaseEntityTest;

// A drawn entity: a sprite, so its render box is its collision box of 1 around the origin.
C_BaseEntity *Drawn(C_BaseEntity *pEntity, const Vector &origin)
{
	// Bounds, origin and model are set before the entity joins, so the first box taken is the
	// origin plus and minus 1 on each axis: an origin of x 10 gives 9 to 11.
	pEntity->CollisionProp()->SetCollisionBounds(Vector(-1, -1, -1), Vector(1, 1, 1));
	pEntity->SetAbsOrigin(origin);
	pEntity->SetModelIndex(baseentitytest::kSpriteModel);
	pEntity->AddToLeafSystem();
	return pEntity;
}

TEST_F(ClientLeafSystemTest, TheEngineFindsTheOneLeafSystem)
{
	void *pInterface = CreateInterface(CLIENTLEAFSYSTEM_INTERFACE_VERSION, nullptr);
	ASSERT_NE(pInterface, nullptr);
	// The void pointer is cast back to the engine's interface type, and the client's object is
	// converted to that same base, so both sides compare one base address even if the base lies at
	// an offset.
	EXPECT_EQ(static_cast<IClientLeafSystemEngine *>(pInterface),
			  static_cast<IClientLeafSystemEngine *>(&ClientLeafSystem()));
}

TEST_F(ClientLeafSystemTest, AChangedRenderableHasItsBoxTakenInTheNextFrame)
{
	C_BaseEntity *pEntity = Drawn(Networked(3), Vector(10, 0, 0));
	const ClientRenderHandle_t handle = pEntity->RenderHandle();
	ASSERT_NE(handle, INVALID_CLIENT_RENDER_HANDLE);
	// Joining the system queues the renderable by itself; no change has been reported yet.
	EXPECT_TRUE(ClientLeafSystem().IsChangePending(handle)) << "a new renderable";
	ClientLeafSystem().Update(0.015f);
	Vector mins, maxs;
	ASSERT_TRUE(ClientLeafSystem().GetWorldSpaceBounds(handle, mins, maxs));
	EXPECT_EQ(mins, Vector(9, -1, -1));
	EXPECT_EQ(maxs, Vector(11, 1, 1));

	pEntity->SetAbsOrigin(Vector(20, 0, 0));
	ClientLeafSystem().RenderableChanged(handle);
	ClientLeafSystem().RenderableChanged(handle);
	EXPECT_TRUE(ClientLeafSystem().IsChangePending(handle));
	// The entity already stands at x 20, but the stored box answers until the update, so x still
	// starts at 9.
	ClientLeafSystem().GetWorldSpaceBounds(handle, mins, maxs);
	EXPECT_EQ(mins, Vector(9, -1, -1)) << "not before the frame";
	ClientLeafSystem().Update(0.015f);
	EXPECT_FALSE(ClientLeafSystem().IsChangePending(handle));
	ClientLeafSystem().GetWorldSpaceBounds(handle, mins, maxs);
	EXPECT_EQ(mins, Vector(19, -1, -1));
}

TEST_F(ClientLeafSystemTest, ARemovedRenderableIsNotAskedForItsBox)
{
	C_BaseEntity *pEntity = Drawn(Networked(3), Vector(0, 0, 0));
	const ClientRenderHandle_t handle = pEntity->RenderHandle();
	pEntity->RemoveFromLeafSystem();
	// Neither a handle already given up nor the invalid one may queue anything: the entity is
	// released before the update, which must not reach it.
	ClientLeafSystem().RenderableChanged(handle);
	ClientLeafSystem().RenderableChanged(INVALID_CLIENT_RENDER_HANDLE);
	pEntity->Release();
	ClientLeafSystem().Update(0.015f);
	Vector mins, maxs;
	// A handle out of use is answered with false, and the two boxes are then not to be read.
	EXPECT_FALSE(ClientLeafSystem().GetWorldSpaceBounds(handle, mins, maxs));
	EXPECT_EQ(ClientLeafSystem().RenderableCount(), 0);
}
} // namespace
