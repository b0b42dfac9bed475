// PhysicsPropTest: physics props over the host's physics stand-in, with models
// written by each test into a game directory of its own, "wood" and "metal"
// surfaces, a world entity, and collisions handed to a prop as the collision
// listener would inside a step, with the step's queues run afterwards.
#pragma once

#include "../hitcontact.h"
#include "../physicsmotionfixture.h"

#include "dlls/physics/props/physicsprop.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "engine/level/hostlevel.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <string>

class PhysicsPropTest : public PhysicsMotionTest
{
protected:
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		std::filesystem::create_directories(m_FileSystem.GameDir() / "models");
		HostLevel().SetFileSystem(m_FileSystem.Get());
		PhysicsSurfaceProps().ParseSurfaceData("props", "\"wood\" { \"gamematerial\" \"W\" }");
		m_iWood = PhysicsSurfaceProps().GetSurfaceIndex("wood");
		m_pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(m_pWorld, nullptr);
		HostLevel().SetWorldEntity(m_pWorld);
		DispatchSpawn(m_pWorld);
	}
	void TearDown() override
	{
		// The impact sounds of the test's hits go before their entities.
		PlayImpactSounds();
		gEntList.Clear();
		HostLevel().SetWorldEntity(nullptr);
		HostLevel().SetFileSystem(nullptr);
		PhysicsMotionTest::TearDown();
	}

	// models/NAME.mdl: a box of the half sizes standing on its origin, of the
	// mass, with the key-value blocks given ("prop_data" and interactions).
	void WriteBoxModel(const char *pszName, const Vector &halfSize, float mass, const std::string &keyValues)
	{
		char box[256];
		snprintf(box, sizeof(box), "%g %g 0\" \"maxs\" \"%g %g %g", -halfSize.x, -halfSize.y, halfSize.x, halfSize.y,
				 2.0f * halfSize.z);
		char solid[256];
		snprintf(solid, sizeof(solid), "solid { surfaceprop default mass %g box %g %g 0 %g %g %g }", mass,
				 -halfSize.x, -halfSize.y, halfSize.x, halfSize.y, 2.0f * halfSize.z);
		std::string text = std::string("{ \"mins\" \"") + box + "\"";
		if (!keyValues.empty())
			text += " \"keyvalues\" \"" + keyValues + "\"";
		text += std::string(" \"collision\" \"") + solid + "\" }\n";
		std::ofstream(m_FileSystem.GameDir() / "models" / pszName) << text;
	}

	// A collision of the prop's body (side 0) at the velocity with the other
	// body, owned by the other entity, of the other surface; the normal points
	// from the prop into the other.
	static gamephyscontact_t Hit(CBaseEntity *pProp, IPhysicsObject *pOther, CBaseEntity *pOtherEntity,
								 const Vector &velocity, const Vector &normal, int otherSurface)
	{
		gamephyscontact_t event = HitContact(pProp, pOther, pOtherEntity, velocity, normal);
		event.surfaceProps[1] = otherSurface;
		return event;
	}
	// The prop hears of the collision inside a listener callback; the step's
	// queues run when asked.
	static void Deliver(CPhysicsProp *pProp, const gamephyscontact_t &event)
	{
		CCollisionEvent::CCallbackScope scope(PhysCollisionEvents());
		pProp->PhysicsCollision(0, &event);
	}
	static void FinishStep() { PhysCollisionEvents().RunQueuesAfterStep(); }
	// A still wall body of the world.
	IPhysicsObject *Wall(const Vector &origin)
	{
		IPhysicsObject *pWall = LooseBody(origin, 1000.0f, 16.0f);
		pWall->EnableMotion(false);
		return pWall;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CBaseEntity *m_pWorld = nullptr;
	int m_iWood = -1;
};
