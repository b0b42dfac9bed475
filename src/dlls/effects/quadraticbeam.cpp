#include "dlls/effects/quadraticbeam.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(env_quadraticbeam, CEnvQuadraticBeam);

DATADESC_BEGIN(CEnvQuadraticBeam)
	DATADESC_MEMBER(m_targetPosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_controlPosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_scrollRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_flWidth, FIELD_FLOAT),
DATADESC_END(CEnvQuadraticBeam)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_QuadraticBeam)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropVector("m_targetPosition", offsetof(CEnvQuadraticBeam, m_targetPosition), sizeof(Vector), 0,
					   SENDFLAG_COORD, 0.0f, 0.0f),
	MakeSendPropVector("m_controlPosition", offsetof(CEnvQuadraticBeam, m_controlPosition), sizeof(Vector), 0,
					   SENDFLAG_COORD, 0.0f, 0.0f),
	MakeSendPropFloat("m_scrollRate", offsetof(CEnvQuadraticBeam, m_scrollRate), sizeof(float), 8, 0, -4.0f, 4.0f),
	SendPropFloatNoScale("m_flWidth", offsetof(CEnvQuadraticBeam, m_flWidth), sizeof(float)),
SEND_TABLE_END(DT_QuadraticBeam);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEnvQuadraticBeam, DT_QuadraticBeam)

void CEnvQuadraticBeam::Spawn()
{
	BaseClass::Spawn();
	SetNetworked(m_nRenderMode, RENDER_MODE);
	SetRenderColorRGB(255, 255, 255);
}

void CEnvQuadraticBeam::SetSpline(const Vector &control, const Vector &target)
{
	SetNetworked(m_controlPosition, control);
	SetNetworked(m_targetPosition, target);
}

void CEnvQuadraticBeam::SetScrollRate(float flRate)
{
	SetNetworked(m_scrollRate, flRate);
}

void CEnvQuadraticBeam::SetWidth(float flWidth)
{
	SetNetworked(m_flWidth, flWidth);
}

CEnvQuadraticBeam *CreateQuadraticBeam(const char *pszSpriteName, const Vector &start, const Vector &control,
									   const Vector &end, float flWidth, CBaseEntity *pOwner)
{
	auto *pBeam = dynamic_cast<CEnvQuadraticBeam *>(
		CBaseEntity::Create("env_quadraticbeam", start, QAngle(0.0f, 0.0f, 0.0f), pOwner));
	if (!pBeam)
		return nullptr;
	pBeam->PrecacheModel(pszSpriteName);
	pBeam->SetModel(pszSpriteName);
	pBeam->SetSpline(control, end);
	pBeam->SetScrollRate(0.0f);
	pBeam->SetWidth(flWidth);
	return pBeam;
}
