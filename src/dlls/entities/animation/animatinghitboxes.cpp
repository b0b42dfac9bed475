// The animated entity's hitboxes: ray tests against the current set in the
// cached bone matrices, the sets' boxes in the world and in entity space, the
// debug overlay of the boxes and the collision box fitted to a sequence.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiohitbox.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cfloat>
#include <cmath>
#include <strings.h>

namespace
{
// The surface a hitbox hit reports, and its surface flag.
constexpr const char *HITBOX_SURFACE_NAME = "**studio**";
constexpr int HITBOX_SURFACE_FLAGS = 0x8000;

// The hitbox's name; empty when it has none.
const char *HitboxName(const StudioHitbox_t &hitbox)
{
	// The offset counts from the hitbox record itself, and 0 marks a box without a name.
	const int nameOffset = hitbox.m_nUnread32[0];
	return nameOffset ? StudioText(&hitbox, nameOffset) : "";
}

// Where the fitted box starts before its corners grow it.
constexpr float FIT_BOX_START = 9999.0f;
} // namespace

// Gives null when the set number is outside the model's range, so callers test one pointer for
// both cases.
const StudioHitboxSet_t *CBaseAnimating::CurrentHitboxSet(const StudioHeader_t &model) const
{
	if (m_nHitboxSet < 0 || m_nHitboxSet >= model.m_nHitboxSets)
		return nullptr;
	return &model.HitboxSet(m_nHitboxSet);
}

// The result tells whether the test could run, not whether it hit: a miss also returns true. The
// hit itself is read from the trace.
bool CBaseAnimating::TestHitboxes(const raydesc_t &ray, unsigned int mask, traceresult_t &trace)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return false;
	const StudioHitboxSet_t *pSet = CurrentHitboxSet(*pStudioHdr);
	if (!pSet || pSet->m_nHitboxes == 0)
		return false;
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	if (CachedBonePointers(*pStudioHdr, bones) == 0)
		return false;
	if (Studio_TraceHitboxes(ray, *pStudioHdr, m_nHitboxSet, bones, static_cast<int>(mask), trace))
	{
		// On a hit the trace holds an index into the current set, which leads to the bone and so
		// to its surface property.
		const int bone = pSet->Hitbox(trace.m_nHitbox).m_nBone;
		trace.m_pszSurfaceName = HITBOX_SURFACE_NAME;
		trace.m_nSurfaceFlags = HITBOX_SURFACE_FLAGS;
		// The bone number comes from model data, so it is checked before it is used as an index.
		if (g_pPhysicsSurfaceProps && bone >= 0 && bone < pStudioHdr->m_nBones)
		{
			const char *pszSurface = Studio_BoneSurfacePropName(*pStudioHdr, pStudioHdr->Bone(bone));
			trace.m_nSurfaceProps = static_cast<short>(g_pPhysicsSurfaceProps->GetSurfaceIndex(pszSurface));
		}
	}
	return true;
}

bool CBaseAnimating::TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace)
{
	// Rays and swept boxes are enabled by separate solid flags, so an entity can take the custom
	// test for one and not the other.
	const int solidFlag = ray.m_bIsRay ? SOLIDFLAG_CUSTOM_RAY_TEST : SOLIDFLAG_CUSTOM_BOX_TEST;
	if (!CollisionProp()->IsSolidFlagSet(solidFlag))
		return false;
	if (!TestHitboxes(ray, mask, trace))
		return true;
	// A fraction of 0.4 is a hit, and 1.0 is a miss unless the trace began in or stayed within a
	// solid.
	return trace.m_flFraction < 1.0f || trace.m_bAllSolid || trace.m_bStartSolid;
}

int CBaseAnimating::GetHitboxBone(int hitbox)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? CurrentHitboxSet(*pStudioHdr) : nullptr;
	if (!pSet || hitbox < 0 || hitbox >= pSet->m_nHitboxes)
		return 0;
	return pSet->Hitbox(hitbox).m_nBone;
}

bool CBaseAnimating::FindHitbox(const char *pszName, int &set, int &hitbox)
{
	// Set first, so that a failed search leaves -1 in both outputs.
	set = -1;
	hitbox = -1;
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || !pszName)
		return false;
	// Searches all the model's sets, not just the current one, and takes the first name that
	// matches in any letter case.
	for (int s = 0; s < pStudioHdr->m_nHitboxSets; ++s)
	{
		const StudioHitboxSet_t &hitboxSet = pStudioHdr->HitboxSet(s);
		for (int h = 0; h < hitboxSet.m_nHitboxes; ++h)
		{
			if (strcasecmp(HitboxName(hitboxSet.Hitbox(h)), pszName) == 0)
			{
				set = s;
				hitbox = h;
				return true;
			}
		}
	}
	return false;
}

bool CBaseAnimating::GetHitboxWorldBox(Vector &mins, Vector &maxs)
{
	return UnionOfHitboxBoxes(nullptr, mins, maxs);
}

bool CBaseAnimating::GetHitboxLocalBox(Vector &mins, Vector &maxs)
{
	// The entity's transform must be current before it is inverted, or the box would be placed
	// relative to an old position.
	CalcAbsolutePosition();
	Matrix3x4 worldToEntity;
	InvertMatrix3x4(EntityToWorldTransform(), worldToEntity);
	return UnionOfHitboxBoxes(&worldToEntity, mins, maxs);
}

// A null matrix leaves the box in world space; otherwise the matrix carries it into the wanted
// space. Without a usable set it returns false and leaves the bounds unwritten.
bool CBaseAnimating::UnionOfHitboxBoxes(const Matrix3x4 *pWorldToSpace, Vector &mins, Vector &maxs)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? CurrentHitboxSet(*pStudioHdr) : nullptr;
	if (!pSet || pSet->m_nHitboxes == 0)
		return false;
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	CachedBonePointers(*pStudioHdr, bones);
	Studio_HitboxSetBounds(*pSet, bones, pWorldToSpace, mins, maxs);
	return true;
}

// Lists the hitboxes whose centres lie on or beyond a plane. With normal (0, 0, 1) and distance
// 40, a centre at height 50 is listed and one at 30 is not.
int CBaseAnimating::GetHitboxesInFront(int *pList, int capacity, const Vector &normal, float distance)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? CurrentHitboxSet(*pStudioHdr) : nullptr;
	if (!pSet)
		return 0;
	int count = 0;
	for (int i = 0; i < pSet->m_nHitboxes; ++i)
	{
		const StudioHitbox_t &hitbox = pSet->Hitbox(i);
		// Gives a box with a bad bone number a defined place, as GetBoneToWorld would leave the
		// matrix alone.
		Matrix3x4 bone = EntityToWorldTransform();
		GetBoneToWorld(hitbox.m_nBone, bone);
		Vector centre;
		TransformPoint((hitbox.m_vecMin + hitbox.m_vecMax) * 0.5f, bone, centre);
		// Once the list is full further matches are dropped, so the returned count does not exceed
		// the capacity.
		if (normal.Dot(centre) >= distance && count < capacity)
			pList[count++] = i;
	}
	return count;
}

void CBaseAnimating::DrawHitboxOverlay(float duration, bool bOneColour)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? CurrentHitboxSet(*pStudioHdr) : nullptr;
	if (!pSet)
		return;
	for (int i = 0; i < pSet->m_nHitboxes; ++i)
	{
		const StudioHitbox_t &hitbox = pSet->Hitbox(i);
		// The entity's own place stands in when GetBonePosition rejects the bone and writes
		// nothing.
		Vector origin = GetAbsOrigin();
		QAngle angles = GetAbsAngles();
		GetBonePosition(hitbox.m_nBone, origin, angles);
		// Blue is used for every box when one colour is asked for; otherwise the hit group sets
		// the colour.
		int r = 0;
		int g = 0;
		int b = 255;
		if (!bOneColour)
		{
			Studio_HitGroupColour(hitbox.m_nGroup, r, g, b);
		}
		DebugDrawBoxAngles(origin, hitbox.m_vecMin, hitbox.m_vecMax, angles, r, g, b, 0, duration);
	}
}

void CBaseAnimating::FitBoxToSequence()
{
	Vector boxMins;
	Vector boxMaxs;
	if (!GetSequenceBox(m_nSequence, boxMins, boxMaxs))
		return;
	// Only the yaw is used, turned from degrees to radians, so pitch and roll do not affect the
	// box.
	const float yaw = GetLocalAngles().y * static_cast<float>(M_PI) / 180.0f;
	const float c = std::cos(yaw);
	const float s = std::sin(yaw);
	// The box starts inside out, so the first corner replaces both bounds. This holds for corners
	// within 9999 units of the origin.
	Vector mins(FIT_BOX_START, FIT_BOX_START, FIT_BOX_START);
	Vector maxs(-FIT_BOX_START, -FIT_BOX_START, -FIT_BOX_START);
	for (int corner = 0; corner < 8; ++corner)
	{
		// The three bits of the corner number choose the x, y and z sides: corner 5, binary 101,
		// takes the largest x, the smallest y and the largest z.
		const Vector point((corner & 1) ? boxMaxs.x : boxMins.x, (corner & 2) ? boxMaxs.y : boxMins.y,
						   (corner & 4) ? boxMaxs.z : boxMins.z);
		// Turns the corner about the vertical axis: at a yaw of 90 degrees the point (10, 0) goes
		// to (0, 10).
		const Vector turned(point.x * c - point.y * s, point.x * s + point.y * c, point.z);
		mins = mins.Min(turned);
		maxs = maxs.Max(turned);
	}
	// The height is fixed at 0 to 1 whatever the sequence's box holds, so only the width and depth
	// are fitted.
	mins.z = 0.0f;
	maxs.z = 1.0f;
	UTIL_SetSize(this, mins, maxs);
}
