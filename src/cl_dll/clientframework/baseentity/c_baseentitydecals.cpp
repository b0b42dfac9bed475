// The client entity's decals and its model-render instance: decals shot onto
// a brush model through the engine's effects, onto a studio model through the
// model renderer's instance, which the entity creates on demand, frees and can
// hand to another renderable (a character's instance goes to its ragdoll).
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqengineeffects.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// Studio-model decals are added only while this is set.
ConVar r_drawmodeldecals("r_drawmodeldecals", "1", 0);

// A decal's ray reaches this much past the point it was aimed at.
constexpr float kDecalRayStretch = 1.1f;
// What a decal ray is clipped against.
constexpr unsigned int kMaskDecalTrace = 0x46004003;

} // namespace

void C_BaseEntity::AddDecal(const Vector &rayStart, const Vector &rayEnd, const Vector &decalCenter, int, int decalIndex,
							bool doTrace, traceresult_t &trace, int maxLODToDecal)
{
	raydesc_t ray;
	ray.Init(rayStart, rayStart + (rayEnd - rayStart) * kDecalRayStretch);
	switch (ClientModelType(m_pModelRef))
	{
	case MODELKIND_BRUSH:
		if (doTrace)
		{
			if (!g_pEngineTrace)
				return;
			g_pEngineTrace->ClipRayToEntity(ray, kMaskDecalTrace, this, &trace);
			if (trace.m_flFraction == 1.0f)
				return;
		}
		if (g_pEngineEffects)
			g_pEngineEffects->DecalShoot(decalIndex, m_nIndex, m_pModelRef, GetAbsOrigin(), GetAbsAngles(),
										 decalCenter, nullptr, 0);
		break;
	case MODELKIND_STUDIO:
	{
		if (doTrace && g_pEngineTrace)
			g_pEngineTrace->ClipRayToEntity(ray, kMaskDecalTrace, this, &trace);
		if (!r_drawmodeldecals.GetBool() || !g_pModelRender)
			return;
		const ModelInstanceHandle_t hInstance = CreateModelInstance();
		bool noPokeThru = false;
		if (doTrace && g_pEngineTrace && m_Collision.GetSolid() == SOLIDTYPE_PHYSICS && !trace.m_bStartSolid &&
			!trace.m_bAllSolid)
		{
			// A physics model's hit point is exact: the decal goes onto that surface alone.
			ray.Init(trace.m_vecEndPos, trace.m_vecEndPos - trace.m_Plane.m_vecNormal);
			noPokeThru = true;
		}
		g_pModelRender->AddDecal(hInstance, ray, Vector(0, 0, 1), decalIndex, GetBody(), noPokeThru, maxLODToDecal);
		break;
	}
	default:
		trace.m_flFraction = 1.0f;
		break;
	}
}

void C_BaseEntity::RemoveAllDecals()
{
	if (ClientModelType(m_pModelRef) != MODELKIND_STUDIO || !g_pModelRender)
		return;
	g_pModelRender->RemoveAllDecals(CreateModelInstance());
}

unsigned short C_BaseEntity::CreateModelInstance()
{
	if (m_hModelInstance == MODEL_INSTANCE_INVALID && g_pModelRender)
		m_hModelInstance = g_pModelRender->CreateInstance(this);
	return m_hModelInstance;
}

void C_BaseEntity::TouchModelInstance()
{
	if (ClientModelType(m_pModelRef) == MODELKIND_STUDIO)
		CreateModelInstance();
}

void C_BaseEntity::DestroyModelInstance()
{
	if (m_hModelInstance == MODEL_INSTANCE_INVALID)
		return;
	if (g_pModelRender)
		g_pModelRender->DestroyInstance(m_hModelInstance);
	m_hModelInstance = MODEL_INSTANCE_INVALID;
}

void C_BaseEntity::SnatchModelInstance(C_BaseEntity *pToEntity)
{
	if (!pToEntity || pToEntity == this || !g_pModelRender)
		return;
	if (!g_pModelRender->ChangeInstance(m_hModelInstance, pToEntity))
		return;
	pToEntity->DestroyModelInstance();
	pToEntity->m_hModelInstance = m_hModelInstance;
	m_hModelInstance = MODEL_INSTANCE_INVALID;
}
