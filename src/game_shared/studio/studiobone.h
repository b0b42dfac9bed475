// The bones of a model file, their controllers and the data of procedural bones.
#pragma once

#include "game_shared/studio/studiorecord.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/radianangles.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>

// The most bones posed at once: the size of the fixed pose arrays.
constexpr int MAX_POSED_BONES = 128;

// Bone flags. The usage bits (those a bone mask holds) say what needs the
// bone; a pose operation touches a bone only when its flags share a bit with
// the operation's mask.
// Procedural: the bone's matrix comes from its procedural data, not from the pose.
constexpr int BONE_IS_PROCEDURAL = 0x4;
// Usage: a hitbox hangs on the bone.
constexpr int BONE_NEEDED_FOR_HITBOX = 0x100;
// Usage: an attachment hangs on the bone.
constexpr int BONE_NEEDED_FOR_ATTACHMENT = 0x200;
// Usage: a bone-merged follower copies the bone.
constexpr int BONE_NEEDED_FOR_MERGE = 0x40000;
// Every usage bit: a bone setup with this mask builds all bones.
constexpr int BONE_NEEDED_FOR_ANY = 0x7FF00;
// Fixed alignment: rotations are aligned to the bone's alignment rotation and blend unaligned.
constexpr int BONE_KEEPS_ALIGNMENT = 0x100000;

// Procedural bone kinds (StudioBone_t::m_nProceduralType).
// Blends six poses by the direction of an axis of the control bone (StudioAxisInterp_t).
constexpr int STUDIO_PROCEDURAL_AXIS_BLEND = 1;
// Blends trigger poses by how near the control bone's rotation is to each (StudioQuatInterp_t).
constexpr int STUDIO_PROCEDURAL_ROTATION_BLEND = 2;

struct StudioBone_t
{
	int m_nNameOffset;
	int m_nParent; // -1 for a root bone; always below the bone's own number
	int m_nUnread8[6];
	Vector m_vecPosition;
	Quaternion m_qRotation;
	RadianAngles m_angRotation; // base of the animated rotation channels
	Vector m_vecPositionScale;
	Vector m_vecRotationScale;
	Matrix3x4 m_matPoseToBone; // inverse of the bind pose
	Quaternion m_qAlignment;
	int m_nFlags;
	int m_nProceduralType;
	int m_nProceduralOffset; // 0 for none
	int m_nPhysicsBone;		 // read as a short
	int m_nUnread176;
	int m_nContents;
	int m_nUnused[8];

	const char *Name() const { return StudioText(this, m_nNameOffset); }
	const void *ProceduralData() const { return m_nProceduralOffset ? StudioOffset<void>(this, m_nProceduralOffset) : nullptr; }
};
static_assert(sizeof(StudioBone_t) == 216);
static_assert(offsetof(StudioBone_t, m_nParent) == 4);
static_assert(offsetof(StudioBone_t, m_vecPosition) == 32);
static_assert(offsetof(StudioBone_t, m_qRotation) == 44);
static_assert(offsetof(StudioBone_t, m_angRotation) == 60);
static_assert(offsetof(StudioBone_t, m_vecPositionScale) == 72);
static_assert(offsetof(StudioBone_t, m_vecRotationScale) == 84);
static_assert(offsetof(StudioBone_t, m_matPoseToBone) == 96);
static_assert(offsetof(StudioBone_t, m_qAlignment) == 144);
static_assert(offsetof(StudioBone_t, m_nFlags) == 160);
static_assert(offsetof(StudioBone_t, m_nProceduralType) == 164);
static_assert(offsetof(StudioBone_t, m_nProceduralOffset) == 168);
static_assert(offsetof(StudioBone_t, m_nPhysicsBone) == 172);
static_assert(offsetof(StudioBone_t, m_nContents) == 180);

// Bone controller kinds (the low 18 bits of StudioController_t::m_nType).
// Moves the bone along x.
constexpr int STUDIO_CONTROLLER_X = 0x1;
// Moves the bone along y.
constexpr int STUDIO_CONTROLLER_Y = 0x2;
// Moves the bone along z.
constexpr int STUDIO_CONTROLLER_Z = 0x4;
// Turns the bone about x.
constexpr int STUDIO_CONTROLLER_X_TURN = 0x8;
// Turns the bone about y.
constexpr int STUDIO_CONTROLLER_Y_TURN = 0x10;
// Turns the bone about z.
constexpr int STUDIO_CONTROLLER_Z_TURN = 0x20;
// The turning kinds, whose values wrap around.
constexpr int STUDIO_CONTROLLER_ROTATING = 0x38;
// The bits of the type that hold the kind.
constexpr int STUDIO_CONTROLLER_TYPES = 0x3FFFF;

struct StudioController_t
{
	int m_nBone;
	int m_nType;
	float m_flStart;
	float m_flEnd;
	int m_nRest;
	int m_nInputField; // which of the entity's four encoded controller values drives it
	int m_nUnused[8];
};
static_assert(sizeof(StudioController_t) == 56);
static_assert(offsetof(StudioController_t, m_nInputField) == 20);

struct StudioQuatInterpTrigger_t
{
	float m_flInverseTolerance;
	Quaternion m_qTrigger;
	Vector m_vecPosition;
	Quaternion m_qRotation;
};
static_assert(sizeof(StudioQuatInterpTrigger_t) == 48);
static_assert(offsetof(StudioQuatInterpTrigger_t, m_vecPosition) == 20);
static_assert(offsetof(StudioQuatInterpTrigger_t, m_qRotation) == 32);

struct StudioQuatInterp_t
{
	int m_nControlBone;
	int m_nTriggers;
	int m_nTriggerOffset;

	const StudioQuatInterpTrigger_t &Trigger(int i) const
	{
		return StudioArrayRecord<StudioQuatInterpTrigger_t>(this, m_nTriggerOffset, m_nTriggers, i);
	}
};
static_assert(sizeof(StudioQuatInterp_t) == 12);

// Six directions: +x, -x, +y, -y, +z, -z.
struct StudioAxisInterp_t
{
	int m_nControlBone;
	int m_nAxis;
	Vector m_vecPosition[6];
	Quaternion m_qRotation[6];
};
static_assert(sizeof(StudioAxisInterp_t) == 176);
static_assert(offsetof(StudioAxisInterp_t, m_qRotation) == 80);
