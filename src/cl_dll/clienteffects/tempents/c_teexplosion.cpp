/*
 * Plays a blast on arrival in a fixed sequence: ragdoll push, optional flash, explosion effect.
 * The receive table fills the static receiver, with the origin coming from the parent table. One
 * test of the contents at that origin decides both whether a flash is possible and which effect
 * object is used.
 */
#include "cl_dll/clienteffects/tempents/c_teexplosion.h"

#include "cl_dll/clienteffects/fx/explosions/baseexplosioneffect.h"
#include "cl_dll/clienteffects/fx/explosions/waterexplosioneffect.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/tempents/ragdollexplosionenumerator.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/explosionoverlay.h"
#include "interfaces/contents.h"

#include <cstddef>

namespace
{
C_TEExplosion s_TEExplosionReceiver;

// The bit of the flags that asks for no flash (the effect reads it as no fireball).
constexpr int EXPLOSION_NO_FLASH = 0x40;
// The flash's one sprite.
constexpr float EXPLOSION_FLASH_HORZ_SIZE = 0.05f;
constexpr float EXPLOSION_FLASH_VERT_SIZE = 0.025f;
} // namespace

C_TEExplosion &TEExplosionReceiver()
{
	return s_TEExplosionReceiver;
}

// m_chMaterialType is a single byte, so its property is given a size of 1; a full integer write
// would spill past the field.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEExplosion, DT_TEParticleSystem)
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEExplosion, m_nModelIndex))),
	MakeRecvPropFloat("m_fScale", static_cast<int>(offsetof(C_TEExplosion, m_fScale))),
	MakeRecvPropInt("m_nFrameRate", static_cast<int>(offsetof(C_TEExplosion, m_nFrameRate))),
	MakeRecvPropInt("m_nFlags", static_cast<int>(offsetof(C_TEExplosion, m_nFlags))),
	MakeRecvPropVector("m_vecNormal", static_cast<int>(offsetof(C_TEExplosion, m_vecNormal))),
	MakeRecvPropInt("m_chMaterialType", static_cast<int>(offsetof(C_TEExplosion, m_chMaterialType)), 1),
	MakeRecvPropInt("m_nRadius", static_cast<int>(offsetof(C_TEExplosion, m_nRadius))),
	MakeRecvPropInt("m_nMagnitude", static_cast<int>(offsetof(C_TEExplosion, m_nMagnitude))),
RECEIVE_TABLE_END(DT_TEExplosion);

CLIENT_TEMPENTITY_REGISTER(C_TEExplosion, DT_TEExplosion, CTEExplosion, TEExplosionReceiver)

void C_TEExplosion::PostDataUpdate(DataUpdateType_t)
{
	// The push depends on neither the water test nor the flags, so a blast without a flash still
	// moves ragdolls.
	PushRagdollsFromExplosion(m_vecOrigin, m_nRadius, m_nMagnitude);
	// Tests the water bit alone, so a point that has other contents bits as well still counts as
	// water.
	const bool bUnderWater = (ClientPointContents(m_vecOrigin) & CONTENTS_WATER) != 0;
	// Both conditions must hold: out of water, flags of 0x04 flash and 0x44 do not, since 0x44
	// includes 0x40.
	if (!bUnderWater && !(m_nFlags & EXPLOSION_NO_FLASH))
		ActivateExplosionFlash(m_vecOrigin, EXPLOSION_FLASH_HORZ_SIZE, EXPLOSION_FLASH_VERT_SIZE);
	// Both effects are used through the base type, so a single Create call serves either one.
	C_BaseExplosionEffect &effect = bUnderWater ? GetWaterExplosionEffect() : GetBaseExplosionEffect();
	effect.Create(m_vecOrigin, static_cast<float>(m_nMagnitude), m_fScale, m_nFlags);
}

void C_TEExplosion::RemoveExplosionParticles(ParticleSimulateIterator &iterator)
{
	RemoveEveryParticle(iterator);
}
