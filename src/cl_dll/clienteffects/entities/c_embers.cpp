/*
 * Launches ember particles from random points within the bounds of the entity's model, using the
 * density, lifetime, speed and emit flag received from the server. The creation update sets the
 * timer's rate and looks up the material; after that each frame's update runs the timer, whose
 * callback adds an ember to the emitter made in the constructor.
 */
#include "cl_dll/clienteffects/entities/c_embers.h"

#include "cl_dll/clienteffects/entities/emberemitter.h"
#include "cl_dll/clienteffects/entities/emittimerloop.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/random.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_Embers, DT_BaseEntity)
	MakeRecvPropInt("m_nDensity", static_cast<int>(offsetof(C_Embers, m_nDensity))),
	MakeRecvPropInt("m_nLifetime", static_cast<int>(offsetof(C_Embers, m_nLifetime))),
	MakeRecvPropInt("m_nSpeed", static_cast<int>(offsetof(C_Embers, m_nSpeed))),
	MakeRecvPropBool("m_bEmit", static_cast<int>(offsetof(C_Embers, m_bEmit))),
RECEIVE_TABLE_END(DT_Embers);

CLIENT_NETCLASS_REGISTER(C_Embers, DT_Embers, CEmbers)

namespace
{
constexpr const char *kEmberMaterial = "particle/fire";
// Embers are launched with a spread of this fraction (integer division) of their speed.
constexpr int kEmberSpreadDivisor = 8;
constexpr float kEmberDimmest = 0.75f;

float EmberFrameTime()
{
	// Without a frame state no time passes for the timer.
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

Vector EmberPointIn(const Vector &mins, const Vector &maxs)
{
	Vector point;
	point.x = RandomFloat(mins.x, maxs.x);
	point.y = RandomFloat(mins.y, maxs.y);
	point.z = RandomFloat(mins.z, maxs.z);
	return point;
}

unsigned char DimmedEmberByte(unsigned char value, float flBrightness)
{
	return static_cast<unsigned char>(value * flBrightness);
}
} // namespace

C_Embers::C_Embers() : m_pEmitter(CEmberEmitter::Create("C_Embers"))
{
	m_pEmitter->SetSortOrigin(GetAbsOrigin());
}

CEmberEmitter &C_Embers::GetEmitter() const
{
	// The downcast holds because the constructor fills the pointer from CEmberEmitter::Create.
	return *static_cast<CEmberEmitter *>(m_pEmitter.Get());
}

void C_Embers::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// Rate and material are set up once, on creation; a density received later changes the member
	// but not the timer's rate.
	if (updateType != DATA_UPDATE_CREATED)
		return;
	m_EmberTimer.SetRate(static_cast<float>(m_nDensity));
	m_hMaterial = GetEmitter().FindOrAddMaterial(kEmberMaterial);
}

void C_Embers::UpdateFrameEffects()
{
	BaseClass::UpdateFrameEffects();
	if (!m_bEmit)
		return;
	RunEmitTimer(m_EmberTimer, EmberFrameTime(), [this](float) { AddEmber(); });
}

void C_Embers::AddEmber()
{
	// Without a model the bounds stay zero, so the ember's position is exactly (0, 0, 0).
	Vector mins(0.0f, 0.0f, 0.0f);
	Vector maxs(0.0f, 0.0f, 0.0f);
	if (g_pModelInfo && GetModel())
		g_pModelInfo->GetModelBounds(GetModel(), mins, maxs);
	const Vector position = EmberPointIn(mins, maxs);
	auto *pEmber =
		static_cast<SimpleParticle *>(GetEmitter().AddParticle(sizeof(SimpleParticle), m_hMaterial, position));
	if (!pEmber)
		return;
	// One factor scales all three channels, so embers differ in brightness but keep the render
	// colour's hue, apart from rounding down.
	const float flBrightness = RandomFloat(kEmberDimmest, 1.0f);
	pEmber->m_flDieTime = static_cast<float>(m_nLifetime);
	pEmber->m_flAge = 0.0f;
	pEmber->m_ucColor[0] = DimmedEmberByte(m_clrRender.r(), flBrightness);
	pEmber->m_ucColor[1] = DimmedEmberByte(m_clrRender.g(), flBrightness);
	pEmber->m_ucColor[2] = DimmedEmberByte(m_clrRender.b(), flBrightness);
	pEmber->m_ucStartAlpha = 255;
	pEmber->m_ucEndAlpha = 0;
	pEmber->m_ucStartSize = 1;
	pEmber->m_ucEndSize = 0;
	pEmber->m_flRoll = 0.0f;
	pEmber->m_flRollRate = 0.0f;
	pEmber->m_ucFlags = 0;
	Vector forward;
	AnglesToForward(GetAbsAngles(), forward);
	const float flSpeed = static_cast<float>(m_nSpeed);
	// The division is done on integers before the conversion: speed 100 gives a spread of 12, not
	// 12.5, and speeds below 8 give none. Each axis then draws its own offset, here from -12 to
	// 12, so both direction and speed vary a little.
	const float flSpread = static_cast<float>(m_nSpeed / kEmberSpreadDivisor);
	pEmber->m_vecVelocity = forward * flSpeed;
	pEmber->m_vecVelocity.x += RandomFloat(-flSpread, flSpread);
	pEmber->m_vecVelocity.y += RandomFloat(-flSpread, flSpread);
	pEmber->m_vecVelocity.z += RandomFloat(-flSpread, flSpread);
	UpdateVisibility();
}
