// Material proxies: any bytes read as "materials/fuzz.qmt" (the seeds name
// each of the client's proxies with keys of every kind) give a material whose
// proxies the client makes, sets up, binds with nothing and with an entity
// (a child control of the material among its children), and releases,
// without crashing, reading out of bounds or leaking. "ParticleSphereProxy"
// is bound only with the particle manager, as the particle code binds it.
#include "fuzzgame.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/materials/modify/c_materialmodifycontrol.h"
#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "interfaces/globalvars.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
SpewRetval_t ProxiesQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSharedFrameState g_ProxiesGlobals;
constexpr int PROXIES_ENTITY_INDEX = 5;
constexpr int PROXIES_CONTROL_INDEX = 6;

// The client's proxies but the particle sphere.
void *EntityBoundProxies(const char *pszName, int *pReturnCode)
{
	if (std::strcmp(pszName, "ParticleSphereProxy_IMaterialProxy003") == 0)
		return nullptr;
	return CreateInterface(pszName, pReturnCode);
}

// The particle sphere alone.
void *ParticleBoundProxies(const char *pszName, int *pReturnCode)
{
	if (std::strcmp(pszName, "ParticleSphereProxy_IMaterialProxy003") != 0)
		return nullptr;
	return CreateInterface(pszName, pReturnCode);
}

// The entity an input draws, in the client's entity list.
C_BaseEntity *MakeDrawnEntity()
{
	C_BaseEntity::SetAbsQueriesValid(true);
	if (!g_pSpatialPartition)
		g_pSpatialPartition =
			static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	auto *pEntity = new C_BaseEntity;
	pEntity->Init(PROXIES_ENTITY_INDEX, 1);
	pEntity->SetLocalOrigin(Vector(10.0f, 20.0f, 30.0f));
	pEntity->SetLocalVelocity(Vector(1.0f, 2.0f, 3.0f));
	pEntity->m_flProxyRandomValue = 0.5f;
	pEntity->m_iTextureFrameIndex = 7;
	return pEntity;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(ProxiesQuietSpew);
	static const CFuzzGame s_Game("fuzz_proxies");
	static const bool s_bMade = std::filesystem::create_directories(s_Game.GameDir() / "materials");
	(void)s_bMade;
	{
		std::ofstream out(s_Game.GameDir() / "materials" / "fuzz.qmt", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(size));
	}
	g_ProxiesGlobals.m_flCurTime = 12.5f;
	g_ProxiesGlobals.m_flFrameTime = 0.015f;
	g_ProxiesGlobals.m_nTickCount = 1000;
	g_pFrameState = &g_ProxiesGlobals;
	CMaterialSystem materials;
	materials.SetFileSystem(s_Game.FileSystem());
	g_pMaterialSystem = &materials;
	IQMaterial *pMaterial = materials.FindMaterial("fuzz", "Other textures");
	if (!pMaterial)
		__builtin_trap();
	C_BaseEntity *pEntity = MakeDrawnEntity();
	auto *pControl = new C_MaterialModifyControl;
	pControl->Init(PROXIES_CONTROL_INDEX, 1);
	std::strcpy(pControl->m_szMaterialName, "fuzz");
	std::strcpy(pControl->m_szMaterialVar, "$alpha");
	std::strcpy(pControl->m_szMaterialVarValue, "0.5");
	pControl->OnDataChanged(DATA_UPDATE_CREATED);
	pControl->SetParent(pEntity);

	materials.SetClientFactory(EntityBoundProxies);
	for (int nDraw = 0; nDraw < 2; ++nDraw)
	{
		ShadeMaterial(pMaterial, nullptr);
		ShadeMaterial(pMaterial, static_cast<IClientRenderable *>(pEntity));
		g_ProxiesGlobals.m_flCurTime += 0.5f;
	}
	materials.SetClientFactory(ParticleBoundProxies);
	ShadeMaterial(pMaterial, nullptr);
	ShadeMaterial(pMaterial, &g_ParticleMgr);
	materials.SetClientFactory(nullptr);

	pControl->Release();
	pEntity->Release();
	g_pMaterialSystem = nullptr;
	return 0;
}
