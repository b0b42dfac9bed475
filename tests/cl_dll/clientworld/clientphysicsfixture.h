// ClientPhysicsTest: the client simulation's stage (clock, sounds, scripts, a
// floor over water) with the client's physics services connected to the
// host's physics library, a level environment, the test's surfaces and box
// bodies of client entities in it.
#pragma once

#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/physicsbodies.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "qphysics/qphysicsfactory.h"

namespace clientphysicstest
{
// "hit_wood" sounds hard, or soft against "hit_cushion" (softer than its
// threshold); "hit_metal" scrapes; "hit_mute" makes no impact sound;
// "hit_broken" names a sound without a script entry.
constexpr const char *kPhysicsTestSurfaces = R"(
"hit_wood" { "hardimpact" "Wood.ImpactHard" "softimpact" "Wood.ImpactSoft" "hardthreshold" "0.5" }
"hit_cushion" { "hardnessfactor" "0.1" }
"hit_metal" { "gamematerial" "M" "hardimpact" "Metal.ImpactHard" "roughscrape" "Metal.ScrapeRough" }
"hit_mute" { "gamematerial" "C" }
"hit_broken" { "hardimpact" "Missing.Entry" }
)";

class ClientPhysicsTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		m_pSurfaces = ClientPhysicsSystem().GetSurfaceProps();
		m_pSurfaces->ParseSurfaceData("clientphysicstest", kPhysicsTestSurfaces);
		ClientPhysicsSystem().LevelInitPreEntity();
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
		m_pPlayer = MakeLocalPlayer();
	}
	void TearDown() override
	{
		for (IPhysicsObject *pObject : m_Bodies)
			pObject->SetGameData(nullptr);
		ClientEntityList().Release();
		ClientPhysicsSystem().DestroyEnvironment();
		ClientPhysicsSystem().LevelInitPreEntity();
		// Other suites run without the physics services.
		ClientPhysicsSystem().Connect(nullptr);
		ClientSimTest::TearDown();
	}

	int Surface(const char *pszName) const { return m_pSurfaces->GetSurfaceIndex(pszName); }

	// A moveable box body of the half size at the entity's origin, the entity its game data.
	IPhysicsObject *BoxBody(C_BaseEntity *pEntity, float halfSize = 4.0f, int surface = 0)
	{
		physobjectdesc_t params;
		params.mass = 10.0f;
		params.materialIndex = surface;
		const Vector extent(halfSize, halfSize, halfSize);
		CPhysicsSystem &system = ClientPhysicsSystem();
		IPhysicsObject *pObject =
			PhysCreateBoxBody(system.GetEnvironment(), system.GetCollision(), -extent, extent,
							  pEntity->GetAbsOrigin(), pEntity->GetAbsAngles(), &params, false, pEntity);
		m_Bodies.push_back(pObject);
		return pObject;
	}
	// A client entity with a box body at the origin.
	IPhysicsObject *EntityWithBody(int index, const Vector &origin, float halfSize = 4.0f, int surface = 0)
	{
		C_BaseEntity *pEntity = Box<C_BaseEntity>(index, origin, halfSize);
		return BoxBody(pEntity, halfSize, surface);
	}
	static void MoveClock(CSharedFrameState &globals, float seconds) { globals.m_flCurTime += seconds; }

	IQPhysicsSurfaceProps *m_pSurfaces = nullptr;
	C_BasePlayer *m_pPlayer = nullptr;
	std::vector<IPhysicsObject *> m_Bodies;
};
} // namespace clientphysicstest
