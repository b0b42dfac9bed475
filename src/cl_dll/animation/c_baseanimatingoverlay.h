// C_BaseAnimatingOverlay: the client's mirror of an animated entity with
// overlay layers (network class "CBaseAnimatingOverlay"). It keeps up to
// MAX_OVERLAYS layers (gestures and other sequences played over the main
// sequence) as the server sends them, interpolates them between updates,
// blends them into the pose in the server's order, fires the client events of
// their sequences and widens the render bounds by their sequences' boxes.
#pragma once

#include "cl_dll/animation/animationlayer.h"
#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/interpolation/interpolatedvar.h"
#include "game_shared/animation/animationlimits.h"
#include "game_shared/datadesc/predictiondesc.h"
#include "ostrum1/containers/utlvector.h"

#include <cstdint>
#include <memory>
#include <vector>

struct StudioHeader_t;
class Quaternion;

// The order of a layer that takes no part in the blend.
constexpr int LAYER_ORDER_NONE = MAX_OVERLAYS;

// Interpolated layers: the sequence, previous cycle, order and times come from
// the newer sample, the weight blends linearly, the cycle linearly or (looping)
// round the loop; a lone sample is copied, never extrapolated; every blended
// value is held within the layer ranges.
template <> struct CInterpolationArithmetic<C_AnimationLayer>
{
	static constexpr bool HERMITE_USES_OLDEST = false;

	static C_AnimationLayer Lerp(const C_AnimationLayer &older, const C_AnimationLayer &newer, float t, bool bLoops);
	static C_AnimationLayer Hermite(const C_AnimationLayer &before, const C_AnimationLayer &start,
									const C_AnimationLayer &end, float t, bool bLoops);
	static C_AnimationLayer Extrapolate(const C_AnimationLayer &, const C_AnimationLayer &newer, float)
	{
		return newer;
	}
};

// Holds a layer inside the ranges interpolation may produce: sequence -1..1000,
// cycles -2..2, weight -5..5.
void LayerClampRanges(C_AnimationLayer &layer);

class C_BaseAnimatingOverlay : public C_BaseAnimating
{
public:
	CLASS_ALIASES(C_BaseAnimatingOverlay, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();
	// The prediction description "C_BaseAnimatingOverlay": no field of its own.
	PREDDESC_DECLARE();

	C_BaseAnimatingOverlay();
	~C_BaseAnimatingOverlay() override;

	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseAnimatingOverlay"; }
	VarMapping_t *GetVarMapping() override;
	static RecvPropTable *GetRecvTable();

	// Fires the client events the layers' sequences passed since the last frame.
	void DoAnimationEvents() override;
	// The animated entity's bounds, widened by the boxes of the layers' sequences.
	void GetRenderBounds(Vector &mins, Vector &maxs) override;

	// Blends the layers into the pose in the order the server gave them (lower
	// orders first), after the main sequence is posed.
	void AccumulateLayers(const StudioHeader_t *pStudioHdr, Vector *pos, Quaternion *q, const float *poseParameter,
						  float currentTime, int boneMask) override;

	int GetNumAnimOverlays() const { return m_AnimOverlay.Count(); }
	// Entry i; callers keep i below the count.
	C_AnimationLayer *GetAnimOverlay(int i) { return &m_AnimOverlay[i]; }
	// Grows the list with all-zero layers or drops layers from its end; at most
	// MAX_OVERLAYS layers are kept (more asked for warns). The layers'
	// interpolated variables are left as they are: client-side layers have none.
	void SetNumAnimOverlays(int count);
	// The length the server sent: both the layers and their interpolated
	// variables take it, and every variable is registered afresh on its layer.
	void ResizeAnimationLayers(int count);

	// When the server switched a layer to another sequence between two samples,
	// rewrites the older samples so the blend stays inside the new sequence.
	void CheckForLayerChanges(const StudioHeader_t *pStudioHdr, float currentTime);

	int GetNumLayerVariables() const { return static_cast<int>(m_iv_AnimOverlay.size()); }
	CInterpolatedVar<C_AnimationLayer> *GetLayerVariable(int i) { return m_iv_AnimOverlay[i].get(); }

	CUtlVector<C_AnimationLayer> m_AnimOverlay;
	std::vector<std::unique_ptr<CInterpolatedVar<C_AnimationLayer>>> m_iv_AnimOverlay;
	// The cycle up to which each layer's events were fired.
	float m_flOverlayPrevEventCycle[MAX_OVERLAYS] = {};

private:
	// Fires the client events of a layer's sequence whose cycles lie in (after, upTo].
	void FireLayerEvents(const StudioHeader_t &header, int sequence, float after, float upTo);

	VarMapping_t m_OverlayVarMap;
};
