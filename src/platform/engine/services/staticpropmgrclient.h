// CStaticPropMgrClient: the host's "StaticPropMgrClient004": the running
// level's static props. Their physics objects are made from their models'
// collision through the physics module the client was started with. The host
// draws the props with the world (CEngineModel::DrawStaticProp) and traces
// meet them by their models' boxes (enginetrace.h), but keeps no decals on
// them: a decal meant for one is recorded, and the light asked for at a prop is
// the level's light at the point on a white material. The shadows laid on a
// prop's renderable are kept until they are taken off it.
#pragma once

#include "engine/services/shadowreceivertable.h"
#include "engine/services/staticpropphysics.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum1/interface/interface.h"

#include <vector>

class CStaticPropMgrClient final : public IStaticPropMgrClient
{
public:
	void ComputePropOpacity(const Vector &viewOrigin) override;
	void AddDecalToStaticProp(const Vector &start, const Vector &end, int nStaticPropIndex, int nDecalIndex,
							  bool bDoTrace, traceresult_t &trace) override;
	void ClipRayToStaticProp(const raydesc_t &ray, unsigned int nContentsMask, int nStaticPropIndex,
							 traceresult_t &trace) override;
	void GetStaticPropSurfaceLight(int nStaticPropIndex, const Vector &point, Vector &lighting,
								   Vector &colour) override;
	int GetStaticPropCount() const override;
	void CastOnStaticProp(ShadowHandle_t handle, IClientRenderable *pProp) override;
	void ClearStaticPropShadows(IClientRenderable *pProp) override;
	// As CStaticPropPhysics::CreatePropObjects.
	void CreatePropPhysicsObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
								  void *pGameData) override;

	// The physics module whose collision and surface services build the
	// props' objects (null: none).
	void SetPhysicsFactory(InterfaceFactory physicsFactory) { m_PropPhysics.SetPhysicsFactory(physicsFactory); }

	// A destroyed shadow leaves every prop.
	void ForgetShadow(ShadowHandle_t handle) { m_PropShadows.RemoveShadowEverywhere(handle); }
	// The shadows lying on the prop, in the order laid.
	std::vector<ShadowHandle_t> ShadowsOnStaticProp(IClientRenderable *pProp) const;

private:
	CShadowReceiverTable<IClientRenderable *> m_PropShadows;
	CStaticPropPhysics m_PropPhysics;
};

CStaticPropMgrClient &StaticPropMgrClient();
