// "WorldDims": the level's world bounds into "$world_mins" and "$world_maxs"
// at every bind; before the world exists, or on a material without both
// variables, nothing changes.
#include "cl_dll/materials/proxyfixture.h"

#include "cl_dll/clientworld/clientworld.h"

namespace
{
using proxytest::ProxyTest;

// Checks the proxy by binding a material and reading its variables back, with the client world
// entity made by World() as the source of the bounds. The world is global to the client code, so
// TearDown deletes it before the base fixture goes; the first test relies on starting without one.
class WorldDimsProxyTest : public ProxyTest
{
protected:
	void TearDown() override
	{
		DeleteClientWorldEntity();
		ProxyTest::TearDown();
	}
	static C_World *World(const Vector &mins, const Vector &maxs)
	{
		C_World *pWorld = CreateClientWorldEntity();
		pWorld->m_WorldMins = mins;
		pWorld->m_WorldMaxs = maxs;
		return pWorld;
	}
};

TEST_F(WorldDimsProxyTest, TheWorldsBoundsAreWrittenAtEveryBind)
{
	IQMaterial *pMaterial = ProxyMaterial("test/worlddims", "\"$world_mins\" \"[1 2 3]\" \"$world_maxs\" \"[4 5 6]\"",
										  "\"WorldDims\" { }");
	ASSERT_EQ(GetClientWorldEntity(), nullptr);
	Bind(pMaterial);
	// The three-component value is read as four floats, the last being 0.
	EXPECT_EQ(Vec(pMaterial, "$world_mins"), (std::array<float, 4>{1.0f, 2.0f, 3.0f, 0.0f}))
		<< "before the world exists nothing changes";
	EXPECT_EQ(Vec(pMaterial, "$world_maxs"), (std::array<float, 4>{4.0f, 5.0f, 6.0f, 0.0f}));

	C_World *pWorld = World(Vector(-1024.0f, -512.0f, -64.0f), Vector(1024.0f, 512.0f, 256.0f));
	Bind(pMaterial);
	EXPECT_EQ(Vec(pMaterial, "$world_mins"), (std::array<float, 4>{-1024.0f, -512.0f, -64.0f, 0.0f}));
	EXPECT_EQ(Vec(pMaterial, "$world_maxs"), (std::array<float, 4>{1024.0f, 512.0f, 256.0f, 0.0f}));
	// The same entity is changed in place, so bounds remembered from the earlier bind would fail
	// here.
	pWorld->m_WorldMaxs = Vector(2048.0f, 512.0f, 256.0f);
	Bind(pMaterial);
	EXPECT_EQ(Vec(pMaterial, "$world_maxs")[0], 2048.0f) << "the next level's bounds at the next bind";
}

TEST_F(WorldDimsProxyTest, AMaterialWithoutBothVariablesIsLeftAlone)
{
	// A world exists here, which leaves the missing variable as the only reason for the bind to
	// change nothing.
	World(Vector(-8.0f, -8.0f, -8.0f), Vector(8.0f, 8.0f, 8.0f));
	IQMaterial *pMaterial =
		ProxyMaterial("test/worldmins", "\"$world_mins\" \"[1 2 3]\"", "\"WorldDims\" { }");
	Bind(pMaterial);
	EXPECT_EQ(Vec(pMaterial, "$world_mins"), (std::array<float, 4>{1.0f, 2.0f, 3.0f, 0.0f}));
	// The bind must not define the absent variable either.
	EXPECT_FALSE(Var(pMaterial, "$world_maxs")->IsDefined());
}
} // namespace
