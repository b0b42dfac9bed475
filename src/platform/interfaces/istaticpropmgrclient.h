// IStaticPropMgrClient, "StaticPropMgrClient004": the level's static props as
// the client draws them.
#pragma once

#include "interfaces/iqengineshadowmgr.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

#define STATICPROPMGRCLIENT_INTERFACE_VERSION "StaticPropMgrClient004"

class IClientRenderable;
class IPhysicsEnvironment;
class IQPhysicsKeyHandler;

class IStaticPropMgrClient
{
public:
	// Works out each static prop's fade for a view origin.
	virtual void ComputePropOpacity(const Vector &viewOrigin) = 0;
	// Puts a decal on the static prop a ray hit; with bDoTrace the ray is traced
	// against the prop first and the trace kept in trace.
	virtual void AddDecalToStaticProp(const Vector &start, const Vector &end, int nStaticPropIndex, int nDecalIndex,
									  bool bDoTrace, traceresult_t &trace) = 0;
	// The ray traced against the prop alone; the trace is left as it was when
	// the ray misses or there is no such prop.
	virtual void ClipRayToStaticProp(const raydesc_t &ray, unsigned int nContentsMask, int nStaticPropIndex,
									 traceresult_t &trace) = 0;
	// The light falling on the prop at the point and the colour of its material
	// there, components 0..1.
	virtual void GetStaticPropSurfaceLight(int nStaticPropIndex, const Vector &point, Vector &lighting,
										   Vector &colour) = 0;
	virtual int GetStaticPropCount() const = 0;
	// The engine's shadow laid on the static prop the renderable draws, and
	// every shadow taken off it.
	virtual void CastOnStaticProp(ShadowHandle_t handle, IClientRenderable *pProp) = 0;
	virtual void ClearStaticPropShadows(IClientRenderable *pProp) = 0;
	// Makes the static, unmoving physics objects of the level's solid static
	// props in the environment: each "solid" block of a prop's model is read
	// with the key handler (which sets its defaults first) and becomes an
	// object at the prop's place with the game data. The environment destroys
	// them with itself.
	virtual void CreatePropPhysicsObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
										  void *pGameData) = 0;

protected:
	~IStaticPropMgrClient() = default;
};
