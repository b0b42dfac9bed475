// CEngineEffects: the host's "QEngineEffects001". Dynamic lights live in
// MAX_DYNAMIC_LIGHTS slots until the client's clock passes their die time;
// the world's per-vertex lighting reads the live ones (LiveDynamicLights) and
// each 3-D view records them (RecordDynamicLights). A decal shot at a brush
// model becomes a quad on the model's face at that point, in the model's own
// space, kept for its entity (the newest MAX_DECALS_PER_ENTITY) while its
// level runs, and recorded each time the entity is drawn (RecordDecals), but
// not while the stub material system stands in ("mat_stub"). A player's logo
// is such a quad too, of the logo's material and tinted by its colour.
#pragma once

#include "engine/render/drawlist.h"
#include "engine/services/quadvertices.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

class CEngineEffects final : public IQEngineEffects
{
public:
	static constexpr int MAX_DYNAMIC_LIGHTS = 32;
	static constexpr size_t MAX_DECALS_PER_ENTITY = 64;
	// The side of a decal's quad in world units.
	static constexpr float DECAL_SIZE = 16.0f;

	// One decal on a face: its index in the decal table and its quad; a
	// player's logo has index -1 and its material's name.
	struct ShotDecal_t
	{
		int m_nDecalIndex;
		QuadCorners_t m_Quad;
		std::string m_strMaterial;
	};

	DynamicLight_t *AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) override;
	void ClearDynamicLights() override;
	// The live lights (LiveDynamicLights at the client's clock).
	int CopyActiveDynamicLights(DynamicLight_t *pLights, int nMaxLights) const override;
	// The flags are kept in the call's record; with an axis that does not stand
	// square to the face, the quad's width runs along it.
	void DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *pModel, const Vector &modelOrigin,
					const QAngle &modelAngles, const Vector &position, const Vector *pAxis, int nFlags) override;
	// A quad like DecalShoot's with the logo's material, tinted by the colour.
	void PlayerDecalShoot(IQMaterial *pMaterial, int nPlayerIndex, int nEntityIndex, const modeldata_t *pModel,
						  const Vector &modelOrigin, const QAngle &modelAngles, const Vector &position,
						  const Vector *pAxis, int nFlags, const unsigned char colour[4]) override;

	// The lights alive at that time of the client's clock, their radius shrunk
	// by their decay; a light whose radius is gone is not among them.
	std::vector<DynamicLight_t> LiveDynamicLights(float flTime) const;
	// Adds a DRAW_ITEM_DYNAMIC_LIGHT for each light alive now: its key as the
	// text, its origin as the bounds, and the values origin (3), radius, red,
	// green, blue, exponent, die time, flags and direction (3).
	void RecordDynamicLights() const;
	// Adds a DRAW_ITEM_DECAL for each pass of each decal of the entity, placed
	// with the entity's model at that origin and angles.
	void RecordDecals(int nEntityIndex, const Vector &modelOrigin, const QAngle &modelAngles) const;
	// The entity's decals, oldest first, in its model's space.
	const std::deque<ShotDecal_t> &Decals(int nEntityIndex) const;

private:
	struct LightSlot_t
	{
		DynamicLight_t m_Light;
		float m_flAllocTime = 0.0f;
		bool m_bUsed = false;
	};
	bool IsAlive(const LightSlot_t &slot, float flTime) const;
	int SlotFor(int nKey, float flTime) const;

	std::array<LightSlot_t, MAX_DYNAMIC_LIGHTS> m_Lights;
	// The quad on the model's face at the position, kept for the entity;
	// nothing when the model has no face there.
	void PlaceDecal(ShotDecal_t decal, int nEntityIndex, const modeldata_t *pModel, const Vector &modelOrigin,
					const QAngle &modelAngles, const Vector &position, const Vector *pAxis);
	// The decal's quad on the face, its width along the axis (in world space)
	// when the axis runs along the face.
	static QuadCorners_t DecalQuad(const Vector &onFace, const Vector &normal, const Vector *pAxis,
								   const Matrix3x4 &placement);
	// Forgets the decals when the running level is not the one they were shot in.
	void ForgetOtherLevelsDecals() const;

	mutable std::map<int, std::deque<ShotDecal_t>> m_Decals;
	// The serial number of the level the decals were shot in.
	mutable int m_nDecalLevel = -1;
};

CEngineEffects &EngineEffects();
