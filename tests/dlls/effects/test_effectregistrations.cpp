// The registrations of the environment effect entities: every map class name
// makes its class through the entity factory and reaches clients through the
// network class it should (none for the server-only ones, which never get an
// edict), and every level precaches the effects' own sound entries.
#include "dlls/effects/soundtestfixture.h"

#include "dlls/entities/util/precacheregistration.h"
#include "interfaces/serverclass.h"
#include "ostrum1/network/sendprop.h"

#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace
{
// A table pairs each map class name with the C++ class it must create and the network class and
// send table that carry it to clients. The first test creates an entity for each row, compares its
// run-time type with the row, and then checks either its registration or the signs of a
// server-only entity. The second test loads a small sound script, runs the precache list and
// checks that the wave behind each entry was precached. A new effect entity is covered by adding a
// row; the loop needs no change.
struct FactoryRow
{
	// Several names may lead to one class, as light, light_spot and light_glspot do with CLight.
	const char *m_pszMapClass;
	// Must match the demangled name of the most derived type exactly, so a base class name does
	// not pass.
	const char *m_pszClass;
	// The network class and its table; null for a server-only class.
	const char *m_pszNetworkClass;
	// Read only when the network class is set, so the two are null together.
	const char *m_pszTable;
};

// The network class is often not the C++ class. One without a registration of its own goes out
// through a base class: env_laser makes a CEnvLaser but is sent as CBeam with DT_Beam. A change to
// a class's network registration therefore has to be followed here, also in the rows of classes
// derived from it.
const FactoryRow FACTORY_ROWS[] = {
	{"info_target", "CPointEntity", "CBaseEntity", "DT_BaseEntity"},
	{"beam", "CBeam", "CBeam", "DT_Beam"},
	{"light_dynamic", "CDynamicLight", "CDynamicLight", "DT_DynamicLight"},
	{"env_bubbles", "CBubbling", "CBaseEntity", "DT_BaseEntity"},
	{"env_tracer", "CEnvTracer", "CBaseEntity", "DT_BaseEntity"},
	{"gibshooter", "CGibShooter", "CBaseEntity", "DT_BaseEntity"},
	{"env_shooter", "CEnvShooter", "CBaseEntity", "DT_BaseEntity"},
	{"env_rotorshooter", "CRotorWashShooter", "CBaseEntity", "DT_BaseEntity"},
	{"test_effect", "CTestEffect", "CBaseEntity", "DT_BaseEntity"},
	{"env_blood", "CBlood", "CBaseEntity", "DT_BaseEntity"},
	{"env_funnel", "CEnvFunnel", "CBaseEntity", "DT_BaseEntity"},
	{"env_beverage", "CEnvBeverage", "CBaseEntity", "DT_BaseEntity"},
	{"item_sodacan", "CItemSoda", "CBaseAnimating", "DT_BaseAnimating"},
	{"func_precipitation", "CPrecipitation", "CPrecipitation", "DT_Precipitation"},
	{"env_wind", "CEnvWind", "CEnvWind", "DT_EnvWind"},
	{"env_embers", "CEmbers", "CEmbers", "DT_Embers"},
	{"env_physwire", "CPhysicsWire", "CBaseEntity", "DT_BaseEntity"},
	{"env_muzzleflash", "CEnvMuzzleFlash", "CBaseEntity", "DT_BaseEntity"},
	{"env_splash", "CEnvSplash", "CBaseEntity", "DT_BaseEntity"},
	{"env_gunfire", "CEnvGunfire", "CBaseEntity", "DT_BaseEntity"},
	{"env_quadraticbeam", "CEnvQuadraticBeam", "CEnvQuadraticBeam", "DT_QuadraticBeam"},
	{"entity_blocker", "CEntityBlocker", "CBaseEntity", "DT_BaseEntity"},
	{"env_entity_dissolver", "CEntityDissolve", "CEntityDissolve", "DT_EntityDissolve"},
	{"entityflame", "CEntityFlame", "CEntityFlame", "DT_EntityFlame"},
	{"env_entity_igniter", "CEntityFlame", "CEntityFlame", "DT_EntityFlame"},
	{"env_particle_trail", "CEntityParticleTrail", "CEntityParticleTrail", "DT_EntityParticleTrail"},
	{"env_effectscript", "CEnvEffectsScript", "CBaseAnimating", "DT_BaseAnimating"},
	{"env_particlescript", "CEnvParticleScript", "CEnvParticleScript", "DT_EnvParticleScript"},
	{"env_player_surface_trigger", "CEnvPlayerSurfaceTrigger", "CBaseEntity", "DT_BaseEntity"},
	{"env_screenoverlay", "CEnvScreenOverlay", "CEnvScreenOverlay", "DT_EnvScreenOverlay"},
	{"env_texturetoggle", "CTextureToggle", "CBaseEntity", "DT_BaseEntity"},
	{"env_terrainmorph", "CTerrainMorph", "CBaseEntity", "DT_BaseEntity"},
	{"tectonic", "CTerrainMorph", "CBaseEntity", "DT_BaseEntity"},
	{"env_zoom", "CEnvZoom", "CBaseEntity", "DT_BaseEntity"},
	{"env_beam", "CEnvBeam", "CBeam", "DT_Beam"},
	{"env_fade", "CEnvFade", nullptr, nullptr},
	{"env_hudhint", "CEnvHudHint", "CBaseEntity", "DT_BaseEntity"},
	{"env_laser", "CEnvLaser", "CBeam", "DT_Beam"},
	{"env_message", "CMessage", "CBaseEntity", "DT_BaseEntity"},
	{"env_credits", "CCredits", "CBaseEntity", "DT_BaseEntity"},
	{"env_microphone", "CEnvMicrophone", "CBaseEntity", "DT_BaseEntity"},
	{"env_shake", "CEnvShake", "CBaseEntity", "DT_BaseEntity"},
	{"env_spark", "CEnvSpark", "CBaseEntity", "DT_BaseEntity"},
	{"spark_shower", "CShower", "CBaseEntity", "DT_BaseEntity"},
	{"env_explosion", "CEnvExplosion", "CBaseEntity", "DT_BaseEntity"},
	{"env_fire", "CFire", "CBaseEntity", "DT_BaseEntity"},
	{"env_firesource", "CEnvFireSource", "CBaseEntity", "DT_BaseEntity"},
	{"env_firesensor", "CEnvFireSensor", "CBaseEntity", "DT_BaseEntity"},
	{"_firesmoke", "CFireSmoke", "CFireSmoke", "DT_FireSmoke"},
	{"env_fog_controller", "CFogController", nullptr, nullptr},
	{"env_lightglow", "CLightGlow", "CLightGlow", "DT_LightGlow"},
	{"light", "CLight", "CBaseEntity", "DT_BaseEntity"},
	{"light_spot", "CLight", "CBaseEntity", "DT_BaseEntity"},
	{"light_glspot", "CLight", "CBaseEntity", "DT_BaseEntity"},
	{"light_environment", "CEnvLight", "CBaseEntity", "DT_BaseEntity"},
	{"material_modify_control", "CMaterialModifyControl", "CMaterialModifyControl", "DT_MaterialModifyControl"},
	{"point_message", "CMessageEntity", "CBaseEntity", "DT_BaseEntity"},
	{"env_particlelight", "CParticleLight", nullptr, nullptr},
	{"point_camera", "CPointCamera", "CPointCamera", "DT_PointCamera"},
	{"point_spotlight", "CPointSpotlight", "CBaseEntity", "DT_BaseEntity"},
	{"move_rope", "CRopeKeyframe", "CRopeKeyframe", "DT_RopeKeyframe"},
	{"keyframe_rope", "CRopeKeyframe", "CRopeKeyframe", "DT_RopeKeyframe"},
	{"shadow_control", "CShadowControl", "CShadowControl", "DT_ShadowControl"},
	{"sky_camera", "CSkyCamera", nullptr, nullptr},
	{"ambient_generic", "CAmbientGeneric", "CBaseEntity", "DT_BaseEntity"},
};

// Takes a reference to a polymorphic type, so typeid gives the type of the object that was really
// made and not CBaseEntity.
std::string ClassOf(CBaseEntity &entity)
{
	int status = 0;
	// The demangler returns a buffer from malloc, so it has to be released with free and not with
	// delete. On failure it returns null, and the deleter is then not called.
	std::unique_ptr<char, void (*)(void *)> pName(
		abi::__cxa_demangle(typeid(entity).name(), nullptr, nullptr, &status), std::free);
	// Falls back to the raw type name when demangling fails, so a row then shows up as a mismatch
	// instead of reading a null pointer. The std::string is built before pName releases its
	// buffer.
	return status == 0 && pName ? pName.get() : typeid(entity).name();
}

// Adds nothing to SoundTest; it gives these tests a suite name of their own.
class EffectRegistrationTest : public SoundTest
{
};
} // namespace

TEST_F(EffectRegistrationTest, EveryEffectClassNameMakesItsClassSentThroughItsNetworkClass)
{
	for (const FactoryRow &row : FACTORY_ROWS)
	{
		// The checks below do not name the row themselves, so the trace tells which map class
		// failed.
		SCOPED_TRACE(row.m_pszMapClass);
		// The entity is created but not spawned, so its edict and flags must already be right
		// after creation.
		CBaseEntity *pEntity = CreateEntityByName(row.m_pszMapClass);
		ASSERT_NE(pEntity, nullptr);
		EXPECT_EQ(ClassOf(*pEntity), row.m_pszClass);
		// A null network class is what marks a row as server-only. Such a row ends with the
		// continue, because it has no class or table name to compare with.
		if (!row.m_pszNetworkClass)
		{
			EXPECT_EQ(pEntity->edict(), nullptr) << "a server-only entity is never sent";
			EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_SERVER_ONLY));
			continue;
		}
		ASSERT_NE(pEntity->edict(), nullptr);
		// For a class that is sent as its base, this gives the base's registration, which is what
		// the row names.
		const ClassTableRegistration *pClass = pEntity->GetServerClass();
		ASSERT_NE(pClass, nullptr);
		EXPECT_STREQ(pClass->m_pNetworkName, row.m_pszNetworkClass);
		ASSERT_NE(pClass->m_pTable, nullptr);
		EXPECT_STREQ(pClass->m_pTable->m_pszName, row.m_pszTable);
	}
}

TEST_F(EffectRegistrationTest, EveryLevelPrecachesTheEffectSoundEntriesAndTheFlame)
{
	// The chat sound only comes with more than one client slot.
	m_Globals.m_nMaxClients = 2;
	// The script must be loaded before the precache list runs, since the list can turn an entry
	// name into its wave only when the entry is known. The first text names the script and the
	// second is its content.
	ASSERT_NO_FATAL_FAILURE(StartSounds("\"file\" \"scripts/sounds.txt\"",
										"\"Underwater.BulletImpact\" { \"wave\" \"fx/underwater_hit.wav\" }\n"
										"\"Physics.WaterSplash\" { \"wave\" \"fx/water_splash.wav\" }\n"
										"\"Splash.SplashSound\" { \"wave\" \"fx/splash.wav\" }\n"
										"\"HudChat.Message\" { \"wave\" \"ui/chat.wav\" }\n"
										"\"General.BurningObject\" { \"wave\" \"fx/burning.wav\" }\n"));
	// This test creates no entity, so the waves checked below come from the precache list and not
	// from an effect's own spawn.
	RunPrecacheList();
	// The wave files are checked rather than the entry names, which shows that each entry was
	// resolved through the script.
	for (const char *pszWave :
		 {"fx/underwater_hit.wav", "fx/water_splash.wav", "fx/splash.wav", "ui/chat.wav", "fx/burning.wav"})
		EXPECT_TRUE(EngineSoundServer().IsSoundPrecached(pszWave)) << pszWave;
}
