// CStaticPropPhysics: builds the physics objects of the running level's solid
// static props from their models' collision, through the physics module's
// collision and surface services. The client's and the server's static-prop
// managers each keep one for the module their library was started with.
#pragma once

#include "ostrum1/interface/interface.h"

class IPhysicsEnvironment;
class IQPhysicsCollision;
class IQPhysicsKeyHandler;
class IQPhysicsSurfaceProps;

class CStaticPropPhysics
{
public:
	// The physics module whose services build the objects (null: none).
	void SetPhysicsFactory(InterfaceFactory physicsFactory);

	// One static, unmoving world object per "solid" block of each solid prop's
	// model, read with the key handler, at the prop's place with the game data.
	// A prop whose model has no collision is reported and left out; without the
	// physics module's services nothing is made.
	void CreatePropObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults, void *pGameData) const;

private:
	IQPhysicsCollision *m_pCollision = nullptr;
	IQPhysicsSurfaceProps *m_pSurfaceProps = nullptr;
};
