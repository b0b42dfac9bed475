// CPhysicsEnvironment: the host's bodies of one level. It owns every body it
// made until the body is destroyed or the environment goes.
#pragma once

#include "interfaces/iqphysics.h"

#include <memory>
#include <vector>

class CPhysicsObject;
class CPhysicsPlayerController;

class CPhysicsEnvironment : public IPhysicsEnvironment
{
public:
	CPhysicsEnvironment();
	virtual ~CPhysicsEnvironment();
	IPhysicsObject *CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
									 const objectparams_t *pParams, bool isStatic) override;
	void DestroyObject(IPhysicsObject *pObject) override;
	int GetObjectCount() const override { return static_cast<int>(m_Objects.size()); }
	IPhysicsPlayerController *CreatePlayerController(IPhysicsObject *pObject) override;
	void DestroyPlayerController(IPhysicsPlayerController *pController) override;

private:
	std::vector<std::unique_ptr<CPhysicsObject>> m_Objects;
	std::vector<std::unique_ptr<CPhysicsPlayerController>> m_PlayerControllers;
};
