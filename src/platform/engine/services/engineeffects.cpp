/*
 * Keeps a fixed pool of timed lights and a queue of decal quads for each entity, and turns both
 * into draw-list items. Both kinds of decal shot end in PlaceDecal, which takes the hit position
 * into the model's space, finds the brush face there and stores a quad. RecordDecals later gives
 * that quad the entity's current placement, so a decal follows a model that moves. Lights are
 * timed on the engine client's clock, and an expired one stays in its slot, skipped by readers,
 * until the slot is reused. Const readers of the decals can still empty the map, because the level
 * check runs inside them.
 */
#include "engine/services/engineeffects.h"

#include "engine/level/hostlevel.h"
#include "engine/level/model.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "engine/services/modelinfo.h"
#include "engine/services/quadvertices.h"
#include "engine/services/standincalls.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace
{
constexpr const char *EFFECTS_SERVICE = QENGINEEFFECTS_INTERFACE_VERSION;
constexpr const char *DECAL_TEXTURE_GROUP = "Decal textures";
// A point this near a face's plane is on the face.
constexpr float FACE_TOLERANCE = 1.0f;
// A decal floats this far off its face, so that the face does not hide it.
constexpr float DECAL_LIFT = 0.1f;

CEngineEffects g_EngineEffects;

// The face of the brushes that the point (in their space) lies on, as a plane;
// none when it lies on no face.
std::optional<BrushSide_t> FaceAt(const CBrushModel &brushes, const Vector &point)
{
	std::optional<BrushSide_t> best;
	// Starting at the tolerance means that a point deeper inside a brush than this matches no
	// face. At 0.5 outside a face it matches; at 3 inside all of them it does not.
	float flBestDistance = FACE_TOLERANCE;
	for (const CBrush &brush : brushes.Brushes())
	{
		const auto &sides = brush.Sides();
		const auto outside = [&](const BrushSide_t &side) {
			return side.m_vecNormal.Dot(point) - side.m_flDist > FACE_TOLERANCE;
		};
		// Face planes are infinite, so a point level with a face but far off to its side would
		// match too. One plane with the point more than the tolerance outside it rules out the
		// whole brush.
		if (std::any_of(sides.begin(), sides.begin() + brush.FaceCount(), outside))
			continue;
		for (int nFace = 0; nFace < brush.FaceCount(); ++nFace)
		{
			const float flDistance = std::fabs(sides[nFace].m_vecNormal.Dot(point) - sides[nFace].m_flDist);
			// The nearest face over all the brushes wins, and on a tie the later one does.
			if (flDistance <= flBestDistance)
			{
				flBestDistance = flDistance;
				best = sides[nFace];
			}
		}
	}
	return best;
}

// The column-major matrix placing a model at the origin and angles.
void PlacementMatrix(const Vector &origin, const QAngle &angles, float flMatrix[16])
{
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(angles, origin, placement);
	for (int nColumn = 0; nColumn < 4; ++nColumn)
	{
		// Column 3 of the placement is the origin, so it lands in elements 12 to 14. The row that
		// a 3x4 matrix lacks is filled in as 0, 0, 0, 1.
		for (int nRow = 0; nRow < 3; ++nRow)
			flMatrix[nColumn * 4 + nRow] = placement[nRow][nColumn];
		flMatrix[nColumn * 4 + 3] = nColumn == 3 ? 1.0f : 0.0f;
	}
}

std::string DecalMaterialName(int nDecalIndex)
{
	// The table's null for an unnamed index becomes an empty name, since a std::string must not be
	// built from null.
	const char *pszName = EngineServer().DecalTable().Name(nDecalIndex);
	return pszName ? pszName : "";
}
} // namespace

CEngineEffects &EngineEffects()
{
	return g_EngineEffects;
}

// The die time itself still counts as alive, so a light allocated for 0 seconds can be read until
// the clock moves on.
bool CEngineEffects::IsAlive(const LightSlot_t &slot, float flTime) const
{
	return slot.m_bUsed && flTime <= slot.m_Light.m_flDieTime;
}

// Picks the slot for a new light: the live light with the same key, else the first dead slot, else
// a live one to replace. Key 0 matches no light, so unkeyed lights do not overwrite each other
// while a slot is free. The result is a valid index in each case.
int CEngineEffects::SlotFor(int nKey, float flTime) const
{
	if (nKey != 0)
	{
		for (int i = 0; i < MAX_DYNAMIC_LIGHTS; ++i)
			if (IsAlive(m_Lights[i], flTime) && m_Lights[i].m_Light.m_nKey == nKey)
				return i;
	}
	for (int i = 0; i < MAX_DYNAMIC_LIGHTS; ++i)
		if (!IsAlive(m_Lights[i], flTime))
			return i;
	// Reached when all the slots are alive: the light with the earliest die time gives way, the
	// lowest slot on a tie.
	const auto soonest = std::min_element(m_Lights.begin(), m_Lights.end(), [](const auto &a, const auto &b) {
		return a.m_Light.m_flDieTime < b.m_Light.m_flDieTime;
	});
	return static_cast<int>(soonest - m_Lights.begin());
}

// The pointer leads into the pool, so a colour or decay the caller writes through it shows in
// later reads. It must not be kept for long: once the light dies or is replaced, the same slot can
// hold another light.
DynamicLight_t *CEngineEffects::AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds)
{
	StandInCalls().RecordNumbers(EFFECTS_SERVICE, "AllocDynamicLight", "key %d", nKey);
	const float flNow = EngineClient().Time();
	LightSlot_t &slot = m_Lights[SlotFor(nKey, flNow)];
	// Resetting the slot first keeps the colour, decay and direction of its former light out of
	// the new one, also when a key is reused.
	slot = LightSlot_t();
	slot.m_bUsed = true;
	slot.m_flAllocTime = flNow;
	slot.m_Light.m_nKey = nKey;
	slot.m_Light.m_vecOrigin = origin;
	slot.m_Light.m_flRadius = flRadius;
	slot.m_Light.m_flDieTime = flNow + flSeconds;
	return &slot.m_Light;
}

void CEngineEffects::ClearDynamicLights()
{
	StandInCalls().Record(EFFECTS_SERVICE, "ClearDynamicLights");
	m_Lights.fill(LightSlot_t());
}

int CEngineEffects::CopyActiveDynamicLights(DynamicLight_t *pLights, int nMaxLights) const
{
	if (!pLights || nMaxLights <= 0)
		return 0;
	const std::vector<DynamicLight_t> lights = LiveDynamicLights(EngineClient().Time());
	// Lights come in slot order, not by distance or brightness; those beyond the caller's room are
	// left out.
	const int nCount = std::min(static_cast<int>(lights.size()), nMaxLights);
	std::copy_n(lights.begin(), nCount, pLights);
	return nCount;
}

std::vector<DynamicLight_t> CEngineEffects::LiveDynamicLights(float flTime) const
{
	std::vector<DynamicLight_t> lights;
	for (const LightSlot_t &slot : m_Lights)
	{
		if (!IsAlive(slot, flTime))
			continue;
		// The decay is applied to a copy. Shrinking the stored radius would take the decay off
		// again at each read.
		DynamicLight_t light = slot.m_Light;
		// With radius 200 and decay 100, the light has radius 150 after half a second and is gone
		// after two, even if its die time is later. A clock that stands before the allocation time
		// counts as no time passed.
		light.m_flRadius -= light.m_flDecay * std::max(flTime - slot.m_flAllocTime, 0.0f);
		if (light.m_flRadius > 0.0f)
			lights.push_back(light);
	}
	return lights;
}

void CEngineEffects::RecordDynamicLights() const
{
	for (const DynamicLight_t &light : LiveDynamicLights(EngineClient().Time()))
	{
		DrawItem_t item;
		item.m_eKind = DRAW_ITEM_DYNAMIC_LIGHT;
		item.m_strText = std::to_string(light.m_nKey);
		item.m_Values = {light.m_vecOrigin.x,
						 light.m_vecOrigin.y,
						 light.m_vecOrigin.z,
						 light.m_flRadius,
						 static_cast<float>(light.m_nRed),
						 static_cast<float>(light.m_nGreen),
						 static_cast<float>(light.m_nBlue),
						 static_cast<float>(light.m_nExponent),
						 light.m_flDieTime,
						 static_cast<float>(light.m_nFlags),
						 light.m_vecDirection.x,
						 light.m_vecDirection.y,
						 light.m_vecDirection.z};
		for (int axis = 0; axis < 3; ++axis)
			item.m_flMins[axis] = item.m_flMaxs[axis] = light.m_vecOrigin[axis];
		CDrawListRecorder::Get().Add(std::move(item));
	}
}

void CEngineEffects::DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *pModel,
								const Vector &modelOrigin, const QAngle &modelAngles, const Vector &position,
								const Vector *pAxis, int nFlags)
{
	char detail[256];
	Q_snprintf(detail, sizeof(detail), "decal %d entity %d model %s at %.1f %.1f %.1f flags %d%s", nDecalIndex,
			   nEntityIndex, ModelInfo().GetModelName(pModel), position.x, position.y, position.z, nFlags,
			   pAxis ? " with axis" : "");
	StandInCalls().Record(EFFECTS_SERVICE, "DecalShoot", detail);
	// The quad is still empty here apart from its default colour, which PlaceDecal carries over to
	// the finished quad.
	PlaceDecal({nDecalIndex, {}, {}}, nEntityIndex, pModel, modelOrigin, modelAngles, position, pAxis);
}

void CEngineEffects::PlayerDecalShoot(IQMaterial *pMaterial, int nPlayerIndex, int nEntityIndex,
									  const modeldata_t *pModel, const Vector &modelOrigin, const QAngle &modelAngles,
									  const Vector &position, const Vector *pAxis, int nFlags,
									  const unsigned char colour[4])
{
	const char *pszMaterial = pMaterial ? pMaterial->GetName() : "";
	char detail[256];
	Q_snprintf(detail, sizeof(detail), "player %d material %s entity %d at %.1f %.1f %.1f flags %d", nPlayerIndex,
			   pszMaterial, nEntityIndex, position.x, position.y, position.z, nFlags);
	StandInCalls().Record(EFFECTS_SERVICE, "PlayerDecalShoot", detail);
	// Index -1 tells RecordDecals to use the stored name instead of the decal table. The name is
	// copied, so the material itself is not held.
	ShotDecal_t decal{-1, {}, pszMaterial};
	// The tint travels in the unfinished quad. Bytes become fractions: 255 gives 1.0 and 51 gives
	// 0.2. The caller must pass four bytes.
	for (int i = 0; i < 4; ++i)
		decal.m_Quad.m_flColour[i] = colour[i] / 255.0f;
	PlaceDecal(std::move(decal), nEntityIndex, pModel, modelOrigin, modelAngles, position, pAxis);
}

void CEngineEffects::PlaceDecal(ShotDecal_t decal, int nEntityIndex, const modeldata_t *pModel,
								const Vector &modelOrigin, const QAngle &modelAngles, const Vector &position,
								const Vector *pAxis)
{
	// A model without brushes has no faces to carry a quad, so the shot leaves no decal.
	if (!pModel || !pModel->m_pBrushes)
		return;
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(modelAngles, modelOrigin, placement);
	Vector local;
	// Brush planes are in the model's space, so the hit has to be taken there before the faces are
	// searched.
	InverseTransformPoint(position, placement, local);
	const std::optional<BrushSide_t> face = FaceAt(*pModel->m_pBrushes, local);
	if (!face)
		return;
	// Drops the hit straight onto the plane. With normal (0, 0, 1) and distance 64, a hit at
	// height 64.6 moves down by 0.6 to 64.
	const Vector onFace = local - face->m_vecNormal * (face->m_vecNormal.Dot(local) - face->m_flDist);
	// DecalQuad returns a whole new quad, so the colour is saved here and put back afterwards.
	const float colour[4] = {decal.m_Quad.m_flColour[0], decal.m_Quad.m_flColour[1], decal.m_Quad.m_flColour[2],
							 decal.m_Quad.m_flColour[3]};
	decal.m_Quad = DecalQuad(onFace, face->m_vecNormal, pAxis, placement);
	std::copy_n(colour, 4, decal.m_Quad.m_flColour);
	// This has to come before the new decal is stored. Otherwise the next read would see an old
	// level number and throw the new decal away with the old ones.
	ForgetOtherLevelsDecals();
	std::deque<ShotDecal_t> &decals = m_Decals[nEntityIndex];
	if (decals.size() >= MAX_DECALS_PER_ENTITY)
		decals.pop_front();
	decals.push_back(std::move(decal));
}

QuadCorners_t CEngineEffects::DecalQuad(const Vector &onFace, const Vector &normal, const Vector *pAxis,
										const Matrix3x4 &placement)
{
	// Below this length of the axis on the face the decal keeps its usual orientation.
	constexpr float LEAST_AXIS_ON_FACE = 0.001f;
	Vector right(0.0f, 0.0f, 0.0f);
	if (pAxis)
	{
		// The axis is a direction, so it is rotated into the model's space without the origin.
		// Taking off its part along the normal leaves what lies in the face: with normal (0, 0,
		// 1), an axis (3, 0, 4) becomes (3, 0, 0).
		InverseRotateVector(*pAxis, placement, right);
		right -= normal * normal.Dot(right);
	}
	// A missing axis has length 0 here and so takes the same way out as one square to the face.
	// The check also keeps the division below away from lengths near zero.
	const float flLength = right.Length();
	if (flLength < LEAST_AXIS_ON_FACE)
		return QuadOnPlane(onFace, normal, DECAL_SIZE / 2, DECAL_SIZE / 2, DECAL_LIFT);
	return QuadOnPlaneAlong(onFace, normal, right / flLength, DECAL_SIZE / 2, DECAL_SIZE / 2, DECAL_LIFT);
}

// A level change is noticed at the next shot or read by comparing serial numbers, so the level's
// end need not be announced here.
void CEngineEffects::ForgetOtherLevelsDecals() const
{
	if (m_nDecalLevel == HostLevel().LevelSerial())
		return;
	m_Decals.clear();
	m_nDecalLevel = HostLevel().LevelSerial();
}

void CEngineEffects::RecordDecals(int nEntityIndex, const Vector &modelOrigin, const QAngle &modelAngles) const
{
	if (IsMaterialStubStandingIn())
		return;
	float flPlacement[16];
	PlacementMatrix(modelOrigin, modelAngles, flPlacement);
	for (const ShotDecal_t &decal : Decals(nEntityIndex))
	{
		// The material is looked up at each recording, by the stored name for a logo and through
		// the decal table otherwise.
		const std::string material =
			decal.m_nDecalIndex == -1 ? decal.m_strMaterial : DecalMaterialName(decal.m_nDecalIndex);
		for (const DrawShading_t &shading :
			 ShadeMaterial(MaterialSystem().FindMaterial(material.c_str(), DECAL_TEXTURE_GROUP, false), nullptr))
		{
			DrawItem_t item;
			item.m_eKind = DRAW_ITEM_DECAL;
			item.m_nEntity = nEntityIndex;
			item.m_strMaterial = material;
			item.m_strText = std::to_string(decal.m_nDecalIndex);
			// The vertices stay in the model's space; the item's matrix takes them into the world.
			AppendQuad(item.m_Vertices, decal.m_Quad);
			item.m_Shading = shading;
			item.m_bHasModelMatrix = true;
			std::copy_n(flPlacement, 16, item.m_flModelMatrix);
			CDrawListRecorder::Get().Add(std::move(item));
		}
	}
}

const std::deque<CEngineEffects::ShotDecal_t> &CEngineEffects::Decals(int nEntityIndex) const
{
	// Gives a reference to return for an entity without decals, without adding an empty queue to
	// the map. A reference into the map itself does not outlast a level change.
	static const std::deque<ShotDecal_t> s_NoDecals;
	ForgetOtherLevelsDecals();
	const auto found = m_Decals.find(nEntityIndex);
	return found == m_Decals.end() ? s_NoDecals : found->second;
}

PUBLISH_INTERFACE_OBJECT(CEngineEffects, IQEngineEffects, QENGINEEFFECTS_INTERFACE_VERSION, g_EngineEffects);
