// Where an entity's shadow falls: a blob stretched over the caster's
// footprint, or the silhouette's frame looking along the light, and a
// flashlight's perspective into its texture.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/matrix4x4builders.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// How many units a shadow fades over past its falloff offset.
constexpr float SHADOW_FALLOFF_AMOUNT = 240.0f;
// The margins added to a blob's and a silhouette's extent.
constexpr float BLOB_MARGIN = 10.0f;
constexpr float SILHOUETTE_MARGIN = 4.0f;
// A flashlight's frustum lines are drawn raised this far.
constexpr float FRUSTUM_LINE_LIFT = 1.0f;

// The caster's axes: forward, left and up.
struct CasterAxes_t
{
	// Indexed like the x, y and z of a vector in the caster's space, which lets the box code loop
	// over axes.
	Vector m_Axis[3];
};

CasterAxes_t CasterAxesOf(const QAngle &angles)
{
	Vector forward, right, up;
	AnglesToVectors(angles, &forward, &right, &up);
	// Right is negated, so that axis 1 points along the caster's positive y, as its bounds are
	// measured.
	return {{forward, -right, up}};
}

// The caster axis the light runs most along.
int DominantAxis(const Vector &localDirection)
{
	// Signs do not matter. On a tie between x and y, y wins, and z wins only when strictly larger:
	// (0, 0, -1) gives 2.
	int nAxis = std::fabs(localDirection.x) > std::fabs(localDirection.y) ? 0 : 1;
	if (std::fabs(localDirection.z) > std::fabs(localDirection[nAxis]))
		nAxis = 2;
	return nAxis;
}

// The axis with its part along the light removed, normalised.
Vector AcrossLight(const Vector &axis, const Vector &direction)
{
	// Takes a unit direction. Callers pass an axis other than the dominant one; its part along the
	// light is then at most about 0.71, so what remains is long enough to normalise.
	Vector across = axis - direction * axis.Dot(direction);
	VectorNormalize(across);
	return across;
}

// Half units toward zero, so that slow movement keeps a blob where it is.
float SnapToHalfUnit(float flValue)
{
	// 10.7 becomes 10.5 and -10.7 becomes -10.5.
	return std::trunc(2.0f * flValue) / 2.0f;
}

// The texture matrix of a frame of that extent: x and y from -extent/2..extent/2 onto 0..1.
Matrix4x4 ShadowTextureMatrix(const Matrix4x4 &worldToShadow, float flWidth, float flHeight)
{
	// With a width of 40, x = -20 maps to 0 and x = 20 to 1. Depth along the light passes through
	// unscaled. The extents are divisors and must not be zero, which the callers' margins see to.
	Matrix4x4 scale(1.0f / flWidth, 0, 0, 0.5f, 0, 1.0f / flHeight, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1);
	return scale * worldToShadow;
}

// Turns a vector in the caster's space into a world one; the dot products with the same axes go
// the other way.
Vector CarryByAxes(const CasterAxes_t &axes, const Vector &local)
{
	return axes.m_Axis[0] * local.x + axes.m_Axis[1] * local.y + axes.m_Axis[2] * local.z;
}
} // namespace

// Finds where the projection starts: on the line through the box's centre, moved back toward the
// light. For a box from (-16, -16, 0) to (16, 16, 72) lit straight down at scale 1, the back
// corner lies at z 72, t is -36 and the point is (0, 0, 72). The distance is half the diagonal,
// 42.5, plus 36, so 78.5. At scale 2 the point rises to z 108 and the distance to 114.5.
CClientShadowMgr::ProjectionOffset_t CClientShadowMgr::ProjectionOffset(const Vector &mins, const Vector &maxs,
																		 const Vector &localDirection, float flScale)
{
	const Vector centre = (mins + maxs) * 0.5f;
	const float flHalfDiagonal = (maxs - mins).Length() * 0.5f;
	Vector backCorner;
	// On each axis, the side the light reaches first.
	for (int axis = 0; axis < 3; ++axis)
		backCorner[axis] = localDirection[axis] > 0.0f ? mins[axis] : maxs[axis];
	// Zero or negative for a proper box, since the back corner lies on the light's side of the
	// centre.
	const float t = flScale * (localDirection.Dot(backCorner) - localDirection.Dot(centre));
	return {centre + localDirection * t, flHalfDiagonal - t};
}

// Hands out a slot of a ring rather than a local, because a reference is returned. A slot is
// written again after 128 further calls, so a result kept longer must be copied.
const Vector &CClientShadowMgr::ShadowDirectionOf(IClientRenderable &caster, ShadowType_t kind)
{
	Vector &slot = m_DirectionRing[m_nDirectionRingIndex];
	// The mask wraps the index, 127 + 1 becoming 0, and relies on the ring's size being a power of
	// two.
	m_nDirectionRingIndex = (m_nDirectionRingIndex + 1) & (DIRECTION_RING_SIZE - 1);
	slot = GetShadowDirection();
	// A zero light (an "r_shadowdir 0 0 0") casts straight down.
	if (slot.LengthSqr() == 0.0f)
		slot.Init(0.0f, 0.0f, -1.0f);
	// Called last, so that the caster has the final say over the default.
	caster.GetShadowCastDirection(&slot, kind);
	return slot;
}

float CClientShadowMgr::ShadowDistanceOf(IClientRenderable &caster, ShadowType_t kind) const
{
	float flDistance = m_flShadowDistance;
	// The manager's distance is the default that the caster may replace.
	caster.GetShadowCastDistance(&flDistance, kind);
	return flDistance;
}

ShadowType_t CClientShadowMgr::ShadowBoundsWithChildren(C_BaseEntity &caster, ShadowType_t kind, Vector &mins,
														 Vector &maxs)
{
	caster.GetShadowRenderBounds(mins, maxs, kind);
	// A blob does not take in children, so their transforms need no work.
	if (kind == SHADOWTYPE_BLOB || !caster.FirstMoveChild())
		return kind;
	// The transform is brought up to date before it is inverted, as each child's is below.
	caster.CalcAbsolutePosition();
	Matrix3x4 worldToCaster;
	InvertMatrix3x4(caster.EntityToWorldTransform(), worldToCaster);
	// Depth first over the descendants, merging those that cast shadows.
	std::vector<C_BaseEntity *> pending = {caster.FirstMoveChild()};
	while (!pending.empty())
	{
		C_BaseEntity *pChild = pending.back();
		pending.pop_back();
		if (!pChild)
			continue;
		// Either may be null; the test after the pop drops it. Both are pushed before the shadow
		// test, so the descendants of a child without a shadow are still visited.
		pending.push_back(pChild->NextMovePeer());
		pending.push_back(pChild->FirstMoveChild());
		if (pChild->GetShadowHandle() == CLIENTSHADOW_INVALID_HANDLE)
			continue;
		pChild->CalcAbsolutePosition();
		Matrix3x4 childToCaster;
		// Child space to world, then world to caster, so that the boxes are merged in the caster's
		// space.
		ConcatMatrices3x4(worldToCaster, pChild->EntityToWorldTransform(), childToCaster);
		Vector childMins, childMaxs, localMins, localMaxs;
		pChild->GetShadowRenderBounds(childMins, childMaxs, SHADOWTYPE_SILHOUETTE);
		TransformBox(childToCaster, childMins, childMaxs, localMins, localMaxs);
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], localMins[axis]);
			maxs[axis] = std::max(maxs[axis], localMaxs[axis]);
		}
	}
	return kind;
}

void CClientShadowMgr::ProjectEntityShadow(ShadowRecord_t &record, IClientRenderable &caster)
{
	// The handle comes from the caster, and the bounds are asked for in the kind that it currently
	// casts.
	const ClientShadowHandle_t handle = caster.GetShadowHandle();
	IClientUnknown *pUnknown = caster.GetIClientUnknown();
	C_BaseEntity *pEntity = pUnknown ? pUnknown->GetBaseEntity() : nullptr;
	Vector mins, maxs;
	if (pEntity)
		ShadowBoundsWithChildren(*pEntity, ShadowKind(handle), mins, maxs);
	else
		caster.GetShadowRenderBounds(mins, maxs, ShadowKind(handle));
	if ((record.m_nFlags & SHADOWREC_RENDER_TO_TEXTURE) && m_bRenderToTextureActive)
		ProjectRenderToTextureShadow(record, caster, mins, maxs);
	else
		ProjectBlobShadow(record, caster, mins, maxs);
}

// Reads the matrix, width and height from the record, so callers must fill those in first. The
// engine and the leaf system get the same origin, direction, extent and reach.
void CClientShadowMgr::HandProjection(ShadowRecord_t &record, IClientRenderable &caster, const Vector &origin,
									  const Vector &direction, float flFalloffOffset)
{
	ShadowProjection_t projection;
	projection.m_vecOrigin = origin;
	projection.m_vecDirection = direction;
	projection.m_WorldToTexture = ShadowTextureMatrix(record.m_WorldToShadow, record.m_flWidth, record.m_flHeight);
	projection.m_flWidth = record.m_flWidth;
	projection.m_flHeight = record.m_flHeight;
	// The reach is counted from the origin, which lies back toward the light, so the offset is
	// added to keep the caster's distance whole. A distance of 50 with an offset of 78.5 gives
	// 128.5.
	projection.m_flMaxDistance = ShadowDistanceOf(caster, ShadowKind(caster.GetShadowHandle())) + flFalloffOffset;
	projection.m_flFalloffOffset = flFalloffOffset;
	projection.m_flFalloffAmount = SHADOW_FALLOFF_AMOUNT;
	projection.m_vecCasterOrigin = caster.GetDrawOrigin();
	if (g_pShadowMgr)
		g_pShadowMgr->ProjectShadow(record.m_hEngineShadow, projection);
	ClientLeafSystem().ProjectShadow(record.m_hLeafShadow, origin, direction,
									 Vector2D(record.m_flWidth, record.m_flHeight), projection.m_flMaxDistance);
}

void CClientShadowMgr::ProjectBlobShadow(ShadowRecord_t &record, IClientRenderable &caster, const Vector &mins,
										 const Vector &maxs)
{
	const CasterAxes_t axes = CasterAxesOf(caster.GetDrawAngles());
	// Copied out of the ring, so that later calls cannot change it.
	const Vector direction = ShadowDirectionOf(caster, ShadowKind(caster.GetShadowHandle()));
	const Vector local(direction.Dot(axes.m_Axis[0]), direction.Dot(axes.m_Axis[1]), direction.Dot(axes.m_Axis[2]));
	const int nDominant = DominantAxis(local);
	// The two axes after the dominant one, in cyclic order: 2 gives 0 and 1. They span the face
	// the light meets most squarely.
	const int nFirst = (nDominant + 1) % 3;
	const int nSecond = (nDominant + 2) % 3;
	const Vector textureX = AcrossLight(axes.m_Axis[nFirst], direction);
	const Vector textureY = AcrossLight(axes.m_Axis[nSecond], direction);
	const Vector size = maxs - mins;
	// The box's side and its depth along the dominant axis are both measured across the light, so
	// a slanting light widens the blob. A box 32 wide and 72 high lit straight down gives 32 + 0 +
	// 10 = 42.
	const float flWidth = size[nFirst] * std::fabs(textureX.Dot(axes.m_Axis[nFirst])) +
						  size[nDominant] * std::fabs(textureX.Dot(axes.m_Axis[nDominant])) + BLOB_MARGIN;
	const float flHeight = size[nSecond] * std::fabs(textureY.Dot(axes.m_Axis[nSecond])) +
						   size[nDominant] * std::fabs(textureY.Dot(axes.m_Axis[nDominant])) + BLOB_MARGIN;
	// A blob starts twice as far back from the centre as a silhouette does.
	const ProjectionOffset_t offset = ProjectionOffset(mins, maxs, local, 2.0f);
	Vector origin = caster.GetDrawOrigin() + CarryByAxes(axes, offset.m_vecPoint);
	for (int axis = 0; axis < 3; ++axis)
		origin[axis] = SnapToHalfUnit(origin[axis]);
	// The columns are the two texture axes, the light and the origin, which takes the shadow's
	// frame to the world. The texture axes need not be at right angles to each other, so the
	// general inverse is used.
	Matrix4x4 shadowToWorld(textureX.x, textureY.x, direction.x, origin.x, textureX.y, textureY.y, direction.y,
							origin.y, textureX.z, textureY.z, direction.z, origin.z, 0, 0, 0, 1);
	// A frame that cannot be inverted falls back to the identity rather than leaving an old matrix
	// in use.
	if (!InvertMatrix4x4General(shadowToWorld, record.m_WorldToShadow))
		record.m_WorldToShadow.SetIdentity();
	// Bounds with maxs below mins could shrink the sum, but the extent never drops below the
	// margin.
	record.m_flWidth = std::max(flWidth, BLOB_MARGIN);
	record.m_flHeight = std::max(flHeight, BLOB_MARGIN);
	// Planes left from an earlier silhouette must not be handed out for a blob.
	record.m_nCasterClipPlanes = 0;
	HandProjection(record, caster, origin, direction, offset.m_flDistance);
}

void CClientShadowMgr::ProjectRenderToTextureShadow(ShadowRecord_t &record, IClientRenderable &caster,
													const Vector &mins, const Vector &maxs)
{
	const CasterAxes_t axes = CasterAxesOf(caster.GetDrawAngles());
	const Vector direction = ShadowDirectionOf(caster, ShadowKind(caster.GetShadowHandle()));
	const Vector local(direction.Dot(axes.m_Axis[0]), direction.Dot(axes.m_Axis[1]), direction.Dot(axes.m_Axis[2]));
	const int nFirst = (DominantAxis(local) + 1) % 3;
	const Vector v = AcrossLight(axes.m_Axis[nFirst], direction);
	// Taken from v and the light, so the three are at right angles and of unit length.
	const Vector u = CrossProduct(v, direction);
	const Vector size = maxs - mins;
	float flExtent[2] = {SILHOUETTE_MARGIN, SILHOUETTE_MARGIN};
	for (int axis = 0; axis < 3; ++axis)
	{
		// Each side of the box adds its length as seen along u or v. A box of 32 by 16 by 72,
		// unturned and lit straight down, has u along y and v along x, giving 20 and 36 with the
		// margin.
		flExtent[0] += std::fabs(u.Dot(axes.m_Axis[axis])) * size[axis];
		flExtent[1] += std::fabs(v.Dot(axes.m_Axis[axis])) * size[axis];
	}
	const ProjectionOffset_t offset = ProjectionOffset(mins, maxs, local, 1.0f);
	const Vector origin = caster.GetDrawOrigin() + CarryByAxes(axes, offset.m_vecPoint);
	// The inverse of a frame at right angles is its transpose, so the rows can be written
	// directly. The last column moves the origin to zero.
	record.m_WorldToShadow = Matrix4x4(u.x, u.y, u.z, -u.Dot(origin), v.x, v.y, v.z, -v.Dot(origin), direction.x,
									   direction.y, direction.z, -direction.Dot(origin), 0, 0, 0, 1);
	record.m_flWidth = flExtent[0];
	record.m_flHeight = flExtent[1];
	HandProjection(record, caster, origin, direction, offset.m_flDistance);
	// The silhouette stops at the caster's own faces that look toward the light.
	Vector point = caster.GetDrawOrigin();
	for (int axis = 0; axis < 3; ++axis)
	{
		// The light travels toward positive on this axis, so it meets the mins side first and the
		// plane faces negative. Lit straight down, the z axis takes maxs and faces up.
		const bool bLit = local[axis] >= 0.0f;
		point += axes.m_Axis[axis] * (bLit ? mins[axis] : maxs[axis]);
		CasterClipPlane_t &plane = record.m_CasterClipPlanes[axis];
		plane.m_vecNormal = bLit ? -axes.m_Axis[axis] : axes.m_Axis[axis];
		// The point is still short of its corner until the last axis, but the steps to come run at
		// right angles to this normal and do not change the distance.
		plane.m_flDistance = plane.m_vecNormal.Dot(point);
	}
	record.m_nCasterClipPlanes = static_cast<int>(record.m_CasterClipPlanes.size());
	HandCasterClipPlanes(record);
}

void CClientShadowMgr::HandCasterClipPlanes(const ShadowRecord_t &record)
{
	if (!g_pShadowMgr)
		return;
	// Cleared first, so repeated calls do not pile up planes. A record with none ends up with none
	// in the engine.
	g_pShadowMgr->ClearExtraClipPlanes(record.m_hEngineShadow);
	for (int i = 0; i < record.m_nCasterClipPlanes; ++i)
	{
		const CasterClipPlane_t &plane = record.m_CasterClipPlanes[i];
		g_pShadowMgr->AddExtraClipPlane(record.m_hEngineShadow, plane.m_vecNormal, plane.m_flDistance);
	}
}

// Stores the state and builds the matrix from world to texture, but does not project the light;
// that waits for UpdateFlashlight.
void CClientShadowMgr::UpdateFlashlightState(ClientShadowHandle_t handle, const FlashlightState_t &state)
{
	ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (!pRecord)
		return;
	pRecord->m_Flashlight = state;
	const Vector &forward = state.m_vecDirection;
	// The helper must not be parallel to the light, or the cross product would vanish. Beyond 0.9
	// in z it switches to the y axis: a light along (0, 0, -1) gets right (-1, 0, 0) and up (0, 1,
	// 0).
	const Vector up0 = std::fabs(forward.z) > 0.9f ? Vector(0.0f, 1.0f, 0.0f) : Vector(0.0f, 0.0f, 1.0f);
	Vector right = CrossProduct(up0, forward);
	VectorNormalize(right);
	Vector up = CrossProduct(forward, right);
	VectorNormalize(up);
	const Vector &origin = state.m_vecOrigin;
	// The rows are right, up and forward, so depth grows along the beam and the light's origin
	// lands on zero.
	const Matrix4x4 view(right.x, right.y, right.z, -right.Dot(origin), up.x, up.y, up.z, -up.Dot(origin), forward.x,
						 forward.y, forward.z, -forward.Dot(origin), 0, 0, 0, 1);
	Matrix4x4 projection;
	// The vertical field of view serves both ways, which makes the beam's section square.
	BuildPerspectiveToTexture(state.m_flVerticalFov, state.m_flVerticalFov, state.m_flNearDistance,
							  state.m_flFarDistance, projection);
	// The right-hand matrix acts first: world to the light's view, then perspective onto the
	// texture.
	pRecord->m_WorldToShadow = projection * view;
	if (g_pShadowMgr)
		g_pShadowMgr->UpdateFlashlightState(pRecord->m_hEngineShadow, state);
}

// Uses the matrix UpdateFlashlightState left in the record. Without the engine's shadow manager
// the leaf system is not told either.
void CClientShadowMgr::UpdateFlashlight(ShadowRecord_t &record)
{
	if (!g_pShadowMgr)
		return;
	g_pShadowMgr->SetShadowEnabled(record.m_hEngineShadow, true);
	if (r_flashlightdrawfrustum.GetBool())
		DrawFlashlightFrustum(record);
	g_pShadowMgr->ProjectFlashlight(record.m_hEngineShadow, record.m_WorldToShadow);
	// With the variable off, the leaf system gets no projection for the light, while the engine
	// still does.
	if (r_flashlightmodels.GetBool())
		ClientLeafSystem().ProjectFlashlight(record.m_hLeafShadow, record.m_WorldToShadow);
}

void CClientShadowMgr::DrawFlashlightFrustum(const ShadowRecord_t &record)
{
	Matrix4x4 textureToWorld;
	// Needs the way back from texture to world, so a matrix with no inverse draws nothing.
	if (!g_pDebugOverlay || !InvertMatrix4x4General(record.m_WorldToShadow, textureToWorld))
		return;
	// The cube's corners are numbered by their bits: x 1, y 2, z 4; an edge
	// joins two corners one bit apart.
	Vector corners[8];
	for (int nCorner = 0; nCorner < 8; ++nCorner)
	{
		// Corner 5 has bits 1 and 4 set and becomes (1, 0, 1).
		const Vector texturePoint(static_cast<float>(nCorner & 1), static_cast<float>((nCorner >> 1) & 1),
								  static_cast<float>((nCorner >> 2) & 1));
		// The perspective has to be undone with a divide by w, which a plain transform would leave
		// out.
		Matrix4x4TransformPointProjective(textureToWorld, texturePoint, corners[nCorner]);
		corners[nCorner].z += FRUSTUM_LINE_LIFT;
	}
	for (int nCorner = 0; nCorner < 8; ++nCorner)
	{
		for (int nBit = 1; nBit < 8; nBit <<= 1)
		{
			// Drawn only from the end whose bit is clear, so each of the 12 edges appears once:
			// corner 1 leads to 3 and 5.
			if (!(nCorner & nBit))
				g_pDebugOverlay->AddLineOverlay(corners[nCorner], corners[nCorner | nBit], 255, 0, 0, false, 0.0f);
		}
	}
}
