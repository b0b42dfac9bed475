// C_ServerRagdollAttached: the mirror of a server ragdoll hanging from a bone
// of another entity (network class "CRagdollPropAttached"). While it has its
// parent, every bone build moves the whole pose so that the attached
// element's point lies on the parent bone's point, and the entity stands at
// it; once the parent is gone, the last correction fades to nothing over
// 0.2 s.
#pragma once

#include "cl_dll/clientworld/c_serverragdoll.h"

class C_ServerRagdollAttached : public C_ServerRagdoll
{
public:
	CLASS_ALIASES(C_ServerRagdollAttached, C_ServerRagdoll);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_ServerRagdollAttached"; }
	// Notes the time the parent went.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// With a parent, the attached element's bone is built whatever is asked for.
	bool SetupBones(Matrix3x4 *pBoneToWorld, int maxBones, int boneMask, float currentTime) override;
	void BuildTransformations(Vector *pos, Quaternion *q, const Matrix3x4 &parentTransform, int boneMask,
							  StudioBoneSet_t &computed) override;

	// The correction the last bone build applied to every bone.
	const Vector &AttachedOffset() const { return m_vecAttachedOffset; }

	// Received: the attachment point in the parent bone's space and in the
	// attached element's, the element and the parent's bone.
	Vector m_attachmentPointBoneSpace{0.0f, 0.0f, 0.0f};
	Vector m_attachmentPointRagdollSpace{0.0f, 0.0f, 0.0f};
	int m_ragdollAttachedObjectIndex = 0;
	int m_boneIndexAttached = 0;

private:
	// The stored correction faded by the time since the parent went.
	Vector AttachedOffsetAt(float now) const;
	// The parent's bone point in the world; false without an animated parent.
	bool ParentAttachmentPoint(float now, Vector &point);

	Vector m_vecAttachedOffset{0.0f, 0.0f, 0.0f};
	float m_flParentLostTime = 0.0f;
	bool m_bHadParent = false;
};
