// C_ServerRagdoll: the client's mirror of a ragdoll the server simulates
// (network class "CRagdollProp"). It has no physics of its own: the server
// sends one position and one angle per element, which the mirror interpolates
// and writes into the bones the elements ride on; the other bones animate.
// An overlay sequence may be blended over the pose (the blend weight follows
// the server's at most 5 a second), the mirror fades with distance, and the
// entity that turned into the ragdoll captures its pose when the mirror goes,
// so that it can blend out of it. Its face rests (no flex weight, the eyes
// looking straight ahead) and, on request, the collision model of each
// element is drawn where the element was received.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/interpolation/interpolatedvar.h"
#include "game_shared/physics/ragdoll.h"
#include "ostrum1/mathlib/vector.h"

struct StudioSequence_t;

class C_ServerRagdoll : public C_BaseAnimating
{
public:
	CLASS_ALIASES(C_ServerRagdoll, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();

	C_ServerRagdoll();

	const char *GetClientClassName() override { return "C_ServerRagdoll"; }
	VarMapping_t *GetVarMapping() override;
	// The elements' bones, once, from the first model with collision data.
	void OnModelChanged() override;
	// Records the received element poses in their histories.
	void PostDataUpdate(DataUpdateType_t updateType) override;
	// Moves the blend weight toward the received one.
	void UpdateFrameEffects() override;
	void AccumulateLayers(const StudioHeader_t *pStudioHdr, Vector *pos, Quaternion *q, const float *poseParameters,
						  float currentTime, int boneMask) override;
	void BuildTransformations(Vector *pos, Quaternion *q, const Matrix3x4 &parentTransform, int boneMask,
							  StudioBoneSet_t &computed) override;
	unsigned char GetClientSideFade() override;
	void UpdateOnRemove() override;
	// Every flex weight 0; the eyes look 1000 units along the eye attachment.
	void SetupWeights() override;
	// The collision box in entity space, or that box turned into a world-aligned one.
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	// With "qcollide_wireframe" on, the elements' collision models first.
	int InternalDrawModel(int flags) override;

	// The elements in use; 0 until a model with collision data is set.
	int ElementCount() const { return m_nElementCount; }
	// The model bone of an element; -1 outside the elements or for an unknown bone.
	int ElementBone(int element) const;
	// The overlay's weight as drawn.
	float CurrentBlendWeight() const { return m_flCurrentBlendWeight; }

	// Received: element poses in world space.
	Vector m_ragPos[RAGDOLL_MAX_ELEMENTS];
	QAngle m_ragAngles[RAGDOLL_MAX_ELEMENTS];
	CInterpolatedVarArray<Vector, RAGDOLL_MAX_ELEMENTS> m_iv_ragPos{"no debug name"};
	CInterpolatedVarArray<QAngle, RAGDOLL_MAX_ELEMENTS> m_iv_ragAngles{"no debug name"};
	float m_fadeMinDist = 0.0f;
	float m_fadeMaxDist = 0.0f;
	float m_flFadeScale = 1.0f;
	// The entity that became this ragdoll and may blend back out of it.
	CHandle<C_BaseAnimating> m_hUnragdoll;
	// The overlay's target weight and sequence (-1: none).
	float m_flBlendWeight = 0.0f;
	int m_nOverlaySequence = -1;

private:
	// The overlay sequence's description while it is one of the model's.
	const StudioSequence_t *OverlaySequenceDesc(const StudioHeader_t &model) const;
	// Has the engine client draw solid i of the model's collision data at the
	// received pose of element i, for every element.
	void DrawElementWireframes();

	VarMapping_t m_ServerRagdollVarMap;
	int m_nElementCount = 0;
	int m_nElementBones[RAGDOLL_MAX_ELEMENTS] = {};
	float m_flCurrentBlendWeight = 0.0f;
};
