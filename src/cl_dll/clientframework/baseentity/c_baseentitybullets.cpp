// The client entity's bullet and impact answers. The client fires no bullets
// yet: these are the base entity's answers, with no effect.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

namespace
{
// The render mode of alpha-tested surfaces, which take no decals.
constexpr int kRenderModeTransAlpha = 4;
// The damage type of a slash.
constexpr int kDamageSlash = 0x4;
} // namespace

void C_BaseEntity::FireBullets(const bulletsdesc_t &) {}

bool C_BaseEntity::HandleShotImpactingWater(const bulletsdesc_t &, const Vector &, Vector *)
{
	return false;
}

void C_BaseEntity::DispatchTraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	TraceAttack(info, direction, pTrace);
}

void C_BaseEntity::TraceAttack(const CTakeDamageInfo &, const Vector &, traceresult_t *) {}

void C_BaseEntity::DoImpactEffect(traceresult_t &, int) {}

void C_BaseEntity::MakeTracer(const Vector &, const traceresult_t &, int) {}

void C_BaseEntity::ImpactTrace(traceresult_t *, int, const char *) {}

void C_BaseEntity::DecalTrace(traceresult_t *, const char *) {}

const char *C_BaseEntity::DamageDecal(int damageType, int gameMaterial)
{
	if (m_nRenderMode == kRenderModeTransAlpha)
		return "";
	if (m_nRenderMode != 0 && gameMaterial == 'G')
		return "BulletProof";
	if (damageType == kDamageSlash)
		return "RazorbotCut";
	return "Impact.Concrete";
}
