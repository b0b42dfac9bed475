// CStaticPropMgrClient: the host's "StaticPropMgrClient004". Levels hold no
// static props yet: a decal or a trace meant for one finds none and is
// recorded, and the light asked for at a prop is the level's light at the
// point on a white material. The shadows laid on a prop's renderable are kept
// until they are taken off it.
#pragma once

#include "engine/services/shadowreceivertable.h"
#include "interfaces/istaticpropmgrclient.h"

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
	int GetStaticPropCount() const override { return 0; }
	void CastOnStaticProp(ShadowHandle_t handle, IClientRenderable *pProp) override;
	void ClearStaticPropShadows(IClientRenderable *pProp) override;

	// A destroyed shadow leaves every prop.
	void ForgetShadow(ShadowHandle_t handle) { m_PropShadows.RemoveShadowEverywhere(handle); }
	// The shadows lying on the prop, in the order laid.
	std::vector<ShadowHandle_t> ShadowsOnStaticProp(IClientRenderable *pProp) const;

private:
	CShadowReceiverTable<IClientRenderable *> m_PropShadows;
};

CStaticPropMgrClient &StaticPropMgrClient();
