// The named effects of a shot that pushes a ragdoll, and of a spent casing
// thrown from a gun.
#include "cl_dll/clienteffects/fx/fximpacts.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "game_shared/effectdata.h"

namespace
{
// The casing kinds the pool throws.
enum ShellKind_t
{
	// These numbers are handed to EjectBrass unchanged as the shell kind, so they must keep
	// matching what it expects.
	SHELL_PISTOL = 0,
	SHELL_RIFLE = 1,
	SHELL_SHOTGUN = 2,
};

// Shared by the three casing effects, which differ only in the kind. The entity named by the
// record supplies the second set of angles, so when it no longer exists on the client no casing is
// thrown.
void EjectShell(const CEffectData &data, int shellKind)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(data.m_nEntIndex);
	if (pEntity && g_pTempEnts)
		g_pTempEnts->EjectBrass(data.m_vOrigin, data.m_vAngles, pEntity->GetAbsAngles(), shellKind);
}

const CClientEffectRecord s_RagdollImpactEffect("RagdollImpact", RagdollImpactCallback);
const CClientEffectRecord s_ShellEjectEffect("ShellEject", ShellEjectCallback);
const CClientEffectRecord s_RifleShellEjectEffect("RifleShellEject", RifleShellEjectCallback);
const CClientEffectRecord s_ShotgunShellEjectEffect("ShotgunShellEject", ShotgunShellEjectCallback);
} // namespace

void RagdollImpactCallback(const CEffectData &data)
{
	// The record's origin is the far end of the ray and its start the near end. Whether a ragdoll
	// was hit is not needed here, so the result is dropped.
	AffectRagdollsAlongRay(data.m_vOrigin, data.m_vStart, data.m_nDamageType);
}

void ShellEjectCallback(const CEffectData &data)
{
	EjectShell(data, SHELL_PISTOL);
}

void RifleShellEjectCallback(const CEffectData &data)
{
	EjectShell(data, SHELL_RIFLE);
}

void ShotgunShellEjectCallback(const CEffectData &data)
{
	EjectShell(data, SHELL_SHOTGUN);
}
