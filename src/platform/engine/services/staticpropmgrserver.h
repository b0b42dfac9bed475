// CStaticPropMgrServer: the host's "StaticPropMgrServer002". The level's static
// props are not in the host's traces, so no handle met there is ever one. Their
// physics objects are made from their models' collision through the physics
// module the server was started with.
#pragma once

#include "engine/services/staticpropphysics.h"
#include "interfaces/istaticpropmgrserver.h"

class CStaticPropMgrServer : public IStaticPropMgrServer
{
public:
	bool IsStaticProp(IHandleEntity *pHandleEntity) const override;
	// As CStaticPropPhysics::CreatePropObjects.
	void CreatePropPhysicsObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
								  void *pGameData) override;

	// The physics module whose collision and surface services build the
	// props' objects (null: none).
	void SetPhysicsFactory(InterfaceFactory physicsFactory) { m_PropPhysics.SetPhysicsFactory(physicsFactory); }

private:
	CStaticPropPhysics m_PropPhysics;
};

CStaticPropMgrServer &StaticPropMgrServer();
