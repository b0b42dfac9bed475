// A small physics scene for the module's tests: qphysics.so loaded as the
// engine loads it, one environment under the game's gravity and tick, and
// helpers to make floors, boxes and balls of a surface.
#pragma once

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <vector>

class CQPhysicsScene : public ::testing::Test
{
protected:
	static constexpr float TICK = 0.015f;
	static constexpr float GRAVITY = 600.0f;

	void SetUp() override
	{
		ASSERT_TRUE(m_pPhysics && m_pCollision && m_pSurfaces);
		m_pEnvironment = NewEnvironment();
	}
	void TearDown() override
	{
		for (IPhysicsEnvironment *pEnvironment : m_Environments)
			m_pPhysics->DestroyEnvironment(pEnvironment);
		for (CPhysCollide *pCollide : m_Collides)
			m_pCollision->DestroyCollide(pCollide);
	}

	IPhysicsEnvironment *NewEnvironment()
	{
		IPhysicsEnvironment *pEnvironment = m_pPhysics->CreateEnvironment();
		pEnvironment->SetSimulationTimestep(TICK);
		pEnvironment->SetGravity(Vector(0, 0, -GRAVITY));
		m_Environments.push_back(pEnvironment);
		return pEnvironment;
	}
	// The index of a surface with the friction and elasticity, added to the table.
	int Surface(const char *pszName, float friction, float elasticity)
	{
		const std::string text = std::string("\"") + pszName + "\" { \"friction\" \"" + std::to_string(friction) +
								 "\" \"elasticity\" \"" + std::to_string(elasticity) + "\" }";
		m_pSurfaces->ParseSurfaceData("scene.txt", text.c_str());
		return m_pSurfaces->GetSurfaceIndex(pszName);
	}
	CPhysCollide *Box(const Vector &mins, const Vector &maxs)
	{
		m_Collides.push_back(m_pCollision->BBoxToCollide(mins, maxs));
		return m_Collides.back();
	}
	// A static floor 1024 units wide whose top is at z = 0.
	IPhysicsObject *Floor(IPhysicsEnvironment *pEnvironment, int surface = 0)
	{
		physobjectdesc_t params;
		params.materialIndex = surface;
		return pEnvironment->CreatePolyObject(Box(Vector(-512, -512, -16), Vector(512, 512, 0)), Vector(0, 0, 0),
											  QAngle(0, 0, 0), &params, true);
	}
	// An awake cube of the half size.
	IPhysicsObject *Cube(IPhysicsEnvironment *pEnvironment, float half, const Vector &origin, const QAngle &angles,
						 int surface = 0, float mass = 10.0f)
	{
		physobjectdesc_t params;
		params.mass = mass;
		params.materialIndex = surface;
		IPhysicsObject *pObject = pEnvironment->CreatePolyObject(
			Box(Vector(-half, -half, -half), Vector(half, half, half)), origin, angles, &params, false);
		pObject->Wake();
		return pObject;
	}
	void Run(IPhysicsEnvironment *pEnvironment, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
			pEnvironment->Simulate(TICK);
	}
	static Vector Origin(const IPhysicsObject *pObject)
	{
		Vector origin;
		pObject->GetPosition(&origin, nullptr);
		return origin;
	}

	testsupport::CLoadedLibrary m_Library{"qphysics.so"};
	IQPhysics *m_pPhysics = m_Library.Get<IQPhysics>(QPHYSICS_INTERFACE_VERSION);
	IQPhysicsCollision *m_pCollision = m_Library.Get<IQPhysicsCollision>(QPHYSICSCOLLISION_INTERFACE_VERSION);
	IQPhysicsSurfaceProps *m_pSurfaces = m_Library.Get<IQPhysicsSurfaceProps>(QPHYSICSSURFACEPROPS_INTERFACE_VERSION);
	IPhysicsEnvironment *m_pEnvironment = nullptr;
	std::vector<IPhysicsEnvironment *> m_Environments;
	std::vector<CPhysCollide *> m_Collides;
};
