// IStaticPropMgrServer, "StaticPropMgrServer002": the level's static props, the
// models the level places that never move and are not entities.
#pragma once

#define STATICPROPMGRSERVER_INTERFACE_VERSION "StaticPropMgrServer002"

class IHandleEntity;
class IPhysicsEnvironment;
class IQPhysicsKeyHandler;

class IStaticPropMgrServer
{
public:
	// Whether a handle met by a trace is a static prop rather than an entity.
	virtual bool IsStaticProp(IHandleEntity *pHandleEntity) const = 0;
	// Makes the static, unmoving physics objects of the level's solid static
	// props in the environment: each "solid" block of a prop's model is read
	// with the key handler (which sets its defaults first) and becomes an
	// object at the prop's place with the game data (the world entity). The
	// environment destroys them with itself.
	virtual void CreatePropPhysicsObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
										  void *pGameData) = 0;

protected:
	~IStaticPropMgrServer() = default;
};
