// The shared steps of every bullet impact the client plays: reading the impact
// out of an effect record, tracing into the entity that was hit and leaving its
// decal there, pushing a ragdoll lying along the shot, the debris of the hit
// surface's material and the surface's impact sound. Also the named effects
// "RagdollImpact", "ShellEject", "RifleShellEject" and "ShotgunShellEject".
#pragma once

#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class CEffectData;
class ConVar;

// Flags of TraceBulletImpact: trace only, leaving no decal; and report the hit
// even when a ragdoll along the way was pushed.
constexpr int kImpactTraceOnly = 0x1;
constexpr int kImpactReportThroughRagdoll = 0x2;
// Bit of DoSurfaceImpactEffects's flags: concrete, tile and wood give no flecks.
constexpr int kImpactNoFlecks = 0x1;

// "r_drawflecks": 0 keeps the dust of concrete, tile and wood impacts without
// their flecks.
extern ConVar r_drawflecks;

// Walks the entities along a ray and pushes the first ragdoll the ray really
// hits; at most one per ray.
class CRagdollEnumerator : public IPartitionEnumerator
{
public:
	CRagdollEnumerator(const raydesc_t &ray, int damageType);
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;
	bool IsHit() const { return m_bHit; }

private:
	raydesc_t m_Ray;
	int m_iDamageType;
	bool m_bHit = false;
};

// The entity the impact names (null when it is gone), with where it hit, where
// the shot came from and its direction, the surface, its game-material letter,
// the damage type and the hit box.
C_BaseEntity *ReadImpactData(const CEffectData &data, Vector &origin, Vector &start, Vector &shotDir,
							 short &surfaceProp, int &gameMaterial, int &damageType, int &hitbox);
// Traces the shot into the entity (a static prop when the entity is the world
// and the hit box is not 0) and, unless told to trace only, leaves the
// material's decal there. False when nothing was hit, when the material has no
// decal, or when a ragdoll along the shot was pushed and kImpactReportThroughRagdoll
// is clear.
bool TraceBulletImpact(const Vector &origin, const Vector &start, int gameMaterial, int damageType, int hitbox,
					   C_BaseEntity *pEntity, traceresult_t &trace, int flags = 0, int maxDecalLOD = 0);
// Pushes the first ragdoll lying on the line from start to origin; true when one was.
bool AffectRagdollsAlongRay(const Vector &origin, const Vector &start, int damageType);
// The debris of the hit surface by its game-material letter: flecks and dust,
// dust, burrower flecks, metal sparks or engine sparks; nothing on surfaces
// whose flags rule impacts out.
void DoSurfaceImpactEffects(const Vector &origin, const traceresult_t &trace, const Vector &shotDir,
							int gameMaterial, float scale, int flags);
// Plays the bullet-impact sound of the surface hit (or of surfaceProp when the
// trace missed or the entity itself was hit) at the trace's end, else at the
// hit position; nothing for a surface without one.
void PlayBulletImpactSound(C_BaseEntity *pEntity, const traceresult_t &trace, const Vector &hitPosition,
						   int surfaceProp);

// Receives impact sounds instead of their being played; null plays them again.
using ImpactSoundHook = void (*)(const char *pszSoundName, const Vector &position);
void SetImpactSoundHook(ImpactSoundHook hook);

// The decal a bullet of that damage type leaves on the entity's material
// ("Impact.Concrete" without an entity), translated for the material.
const char *GetImpactDecalName(C_BaseEntity *pEntity, int gameMaterial, int damageType);

// The named effects of this file.
void RagdollImpactCallback(const CEffectData &data);
void ShellEjectCallback(const CEffectData &data);
void RifleShellEjectCallback(const CEffectData &data);
void ShotgunShellEjectCallback(const CEffectData &data);
