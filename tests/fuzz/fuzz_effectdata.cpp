// Bytes played as an effect record through each named effect of the client's
// gunfire, explosions, water, blood and smoke: the first byte picks the
// effect, the rest fill the record's fields as raw values (any float, any
// integer); the entity index names, more often than chance would, one of the
// few entities there are, among them a gun with two attachments. What the
// effect makes (particles, lines, quads, overlays, local temporary entities)
// is advanced one frame and cleared. Whatever the bytes, nothing reads
// outside what it holds and no value is converted out of range.
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "engine/services/engineeffects.h"
#include "engine/services/materialsystem.h"
#include "game_shared/effectdata.h"
#include "interfaces/globalvars.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace fuzzeffectdata
{
constexpr const char *EFFECTS[] = {
	"MuzzleFlash",		  "Impact",				 "ImpactJeep",		 "ImpactGauss",		 "AirboatGunImpact",
	"HelicopterImpact",	  "GunshipTracer",		 "StriderTracer",	 "GaussTracer",		 "AirboatGunHeavyTracer",
	"AirboatGunTracer",	  "HelicopterTracer",	 "AR2Tracer",		 "AR2Impact",		 "AR2Explosion",
	"AirboatMuzzleFlash", "ChopperMuzzleFlash", "GunshipMuzzleFlash", "BoltImpact",	 "Tracer",
	"TracerSound",		  "RagdollImpact",		 "ShellEject",		 "RifleShellEject",	 "ShotgunShellEject",
	"GlassImpact",
	"Explosion",
	"WaterSurfaceExplosion",
	"HelicopterMegaBomb",
	"waterripple",
	"watersplash",
	"gunshotsplash",
	"bloodspray",
	"BloodImpact",
	"RPGShotDown",
	"Smoke",
	"GunshipImpact",
	"CommandPointer",
};

constexpr int GUN_INDEX = 1;

// A gun whose attachments 1 and 2 sit a little apart, looking along x and y.
class C_FuzzGun final : public C_BaseEntity
{
public:
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		if (number < 1 || number > 2)
			return false;
		origin = Vector(static_cast<float>(number) * 16.0f, 0.0f, 64.0f);
		angles = QAngle(0.0f, static_cast<float>(number - 1) * 90.0f, 0.0f);
		return true;
	}
};

struct EffectStage
{
	EffectStage()
	{
		m_FrameState.m_flFrameTime = 0.015f;
		m_FrameState.m_flCurTime = 10.0f;
		m_FrameState.m_nMaxClients = 1;
		g_pFrameState = &m_FrameState;
		g_pEngineEffects = &m_Effects;
		g_pSpatialPartition =
			static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		C_BaseEntity::SetAbsQueriesValid(true);
		g_ParticleMgr.Init(2048, &MaterialSystem());
		m_Gun.Init(GUN_INDEX, 1);
	}

	CSharedFrameState m_FrameState;
	CEngineEffects m_Effects;
	C_FuzzGun m_Gun;
};

// Reads the next raw value, or leaves it when the bytes ran out.
class CFieldReader
{
public:
	CFieldReader(const uint8_t *pData, size_t nBytes) : m_pData(pData), m_nLeft(nBytes) {}
	template <class T> void Read(T &value)
	{
		if (m_nLeft < sizeof(T))
			return;
		std::memcpy(&value, m_pData, sizeof(T));
		m_pData += sizeof(T);
		m_nLeft -= sizeof(T);
	}

private:
	const uint8_t *m_pData;
	size_t m_nLeft;
};

CEffectData RecordOf(const uint8_t *pData, size_t nBytes)
{
	CFieldReader reader(pData, nBytes);
	CEffectData data;
	reader.Read(data.m_vOrigin);
	reader.Read(data.m_vStart);
	reader.Read(data.m_vNormal);
	reader.Read(data.m_vAngles);
	reader.Read(data.m_fFlags);
	uint8_t entitySelector = 0;
	reader.Read(entitySelector);
	reader.Read(data.m_nEntIndex);
	// Three times in four one of the indices -1 to 3, the gun among them.
	if ((entitySelector & 3) != 0)
		data.m_nEntIndex = static_cast<int>(entitySelector >> 2) % 5 - 1;
	reader.Read(data.m_flScale);
	reader.Read(data.m_flMagnitude);
	reader.Read(data.m_flRadius);
	reader.Read(data.m_nAttachmentIndex);
	reader.Read(data.m_nSurfaceProp);
	reader.Read(data.m_nMaterial);
	reader.Read(data.m_nDamageType);
	reader.Read(data.m_nHitBox);
	reader.Read(data.m_nColor);
	return data;
}
} // namespace fuzzeffectdata

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	using namespace fuzzeffectdata;
	static EffectStage s_Stage;
	if (size < 1)
		return 0;
	const char *pszEffect = EFFECTS[pData[0] % std::size(EFFECTS)];
	DispatchEffectByName(pszEffect, RecordOf(pData + 1, size - 1));
	g_ParticleMgr.Update(s_Stage.m_FrameState.m_flFrameTime);
	g_pTempEnts->Update();
	g_ParticleMgr.RemoveAllEffects();
	g_pTempEnts->Clear();
	g_pEffectsList->ClearEffects();
	g_GlowOverlaySystem.LevelShutdownPostEntity();
	return 0;
}
