// The client view model: its model and sequences from the weapon, the restart
// of its sequence on a new parity, its network table and prediction
// description.
#include "cl_dll/animation/c_baseviewmodel.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/baseentity/c_baseentityproxies.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "game_shared/animation/sequencequeries.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/weapons/viewmodelparity.h"
#include "game_shared/weapons/viewmodelweaponmodel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

ENTITY_FACTORY(viewmodel, C_BaseViewModel);

namespace
{
// The render group of view models, drawn over the world.
constexpr int VIEWMODEL_RENDER_GROUP = 3;
// A normal render, which shows the view model to the player.
constexpr int VIEWMODEL_DRAW_NORMAL = 0x1;
// The last cycle a sequence that does not loop holds.
constexpr float VIEWMODEL_LAST_CYCLE = 0.999f;

float ViewModelClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// A new sequence from the server starts from its beginning.
void RecvProxy_ViewModelSequence(const RecvValue *pValue, void *pObject, void *)
{
	C_BaseViewModel *pViewModel = static_cast<C_BaseViewModel *>(pObject);
	// A number that arrives again unchanged must not restart the animation; a deliberate replay of
	// the same sequence is signalled by the parity instead.
	if (pValue->m_nInt == pViewModel->GetSequence())
		return;
	pViewModel->SetSequence(pValue->m_nInt);
	// Interpolate derives the cycle from the time since m_flAnimTime, so clearing the cycle alone
	// would last only until the next frame. Both have to be reset together.
	pViewModel->m_flAnimTime = ViewModelClientTime();
	pViewModel->SetCycle(0.0f);
}

// Another weapon in the view model starts its sequence from the beginning.
void RecvProxy_ViewModelWeapon(const RecvValue *pValue, void *pObject, void *pOut)
{
	C_BaseViewModel *pViewModel = static_cast<C_BaseViewModel *>(pObject);
	// The old weapon must be read before the next call writes the new handle through pOut, or
	// there would be nothing left to compare. The entities are compared, not the raw received
	// values.
	C_BaseEntity *pOld = pViewModel->m_hWeapon.Get();
	RecvProxy_IntToEHandle(pValue, pObject, pOut);
	if (pViewModel->m_hWeapon.Get() == pOld)
		return;
	pViewModel->SetCycle(0.0f);
	pViewModel->m_flAnimTime = ViewModelClientTime();
}

} // namespace

#define VIEWMODEL_OFFSET(member) static_cast<int>(offsetof(C_BaseViewModel, member))

// The array entry at the end gives only a count and a stride; its place comes from the element
// entry directly before it, so the two must stay adjacent and in this order.
RECEIVE_TABLE_BEGIN(DT_BaseViewModel)
	MakeRecvPropInt("m_nModelIndex", VIEWMODEL_OFFSET(m_nModelIndex)),
	MakeRecvPropInt("m_nSkin", VIEWMODEL_OFFSET(m_nSkin)),
	MakeRecvPropInt("m_nBody", VIEWMODEL_OFFSET(m_nBody)),
	MakeRecvPropInt("m_nSequence", VIEWMODEL_OFFSET(m_nSequence), sizeof(int), 0, RecvProxy_ViewModelSequence),
	MakeRecvPropInt("m_nViewModelIndex", VIEWMODEL_OFFSET(m_nViewModelIndex)),
	MakeRecvPropFloat("m_flPlaybackRate", VIEWMODEL_OFFSET(m_flPlaybackRate)),
	MakeRecvPropInt("m_fEffects", VIEWMODEL_OFFSET(m_fEffects), sizeof(int), 0, RecvProxy_Effects),
	MakeRecvPropInt("m_nAnimationParity", VIEWMODEL_OFFSET(m_nAnimationParity)),
	MakeRecvPropEHandle("m_hWeapon", VIEWMODEL_OFFSET(m_hWeapon), RecvProxy_ViewModelWeapon),
	MakeRecvPropEHandle("m_hOwner", VIEWMODEL_OFFSET(m_hOwner)),
	MakeRecvPropInt("m_nNewSequenceParity", VIEWMODEL_OFFSET(m_nNewSequenceParity)),
	MakeRecvPropInt("m_nResetEventsParity", VIEWMODEL_OFFSET(m_nResetEventsParity)),
	MakeRecvPropInt("m_nMuzzleFlashParity", VIEWMODEL_OFFSET(m_nMuzzleFlashParity), 1),
	MakeRecvPropFloat("m_flPoseParameter_element", VIEWMODEL_OFFSET(m_flPoseParameter)),
	MakeRecvPropArray(MAXSTUDIOPOSEPARAM, sizeof(float), "m_flPoseParameter"),
RECEIVE_TABLE_END(DT_BaseViewModel);

#undef VIEWMODEL_OFFSET

CLIENT_NETCLASS_REGISTER(C_BaseViewModel, DT_BaseViewModel, CBaseViewModel)

RecvPropTable *C_BaseViewModel::GetRecvTable()
{
	return &DT_BaseViewModel;
}

PREDDESC_BEGIN(C_BaseViewModel)
	PREDDESC_MEMBER(m_nModelIndex, FIELD_INTEGER, FIELDFLAG_NETWORKED | FIELDFLAG_MODEL_NUMBER),
	PREDDESC_MEMBER(m_nSkin, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nBody, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nSequence, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nViewModelIndex, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER_TOLERANT(m_flPlaybackRate, FIELD_FLOAT, FIELDFLAG_NETWORKED, 0.125f),
	PREDDESC_MEMBER(m_fEffects, FIELD_INTEGER, FIELDFLAG_NETWORKED | FIELDFLAG_OVERRIDE),
	PREDDESC_MEMBER(m_nAnimationParity, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_hWeapon, FIELD_EHANDLE, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flAnimTime, FIELD_FLOAT, 0),
	DATADESC_MEMBER(m_hOwner, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flTimeWeaponIdle, FIELD_FLOAT),
	DATADESC_MEMBER(m_Activity, FIELD_INTEGER),
	DATADESC_MEMBER(m_flCycle, FIELD_FLOAT),
PREDDESC_END(C_BaseViewModel)

C_BaseViewModel::C_BaseViewModel()
{
	SetRenderColor(255, 255, 255, 255);
}

C_BaseViewModel::~C_BaseViewModel() = default;

void C_BaseViewModel::Spawn()
{
	Precache();
	CollisionProp()->SetCollisionBounds(Vector(-8.0f, -4.0f, -2.0f), Vector(8.0f, 4.0f, 2.0f));
	// The bounds give the view model a size, but it is not solid, so it does not collide with the
	// world it is drawn over.
	CollisionProp()->SetSolid(SOLIDTYPE_NONE);
}

int C_BaseViewModel::ComputeRenderGroup()
{
	return VIEWMODEL_RENDER_GROUP;
}

void C_BaseViewModel::PlaySequence(int sequence)
{
	SetSequence(sequence);
	// Advancing the parity marks a restart even if the sequence number is the same as before. The
	// drawn parity is set equal to it because the restart is done right here; otherwise
	// Interpolate would do it a second time with a different start time.
	m_nAnimationParity = NextAnimationParity(m_nAnimationParity);
	m_nDrawnParity = m_nAnimationParity;
	m_flAnimTime = ViewModelClientTime();
	SetCycle(0.0f);
	ResetSequenceInfo();
}

void C_BaseViewModel::AssignWeaponModel(const char *pszModelName, C_BaseCombatWeapon *pWeapon)
{
	// The weapon handle is updated on every call, even when the model name is unchanged and
	// ShowWeaponModel has nothing to do.
	m_hWeapon = pWeapon;
	ShowWeaponModel(*this, m_pszWeaponModel, pszModelName);
}

bool C_BaseViewModel::Interpolate(float currentTime)
{
	// The parities stay different until DrawModel has made a normal render, so the start time
	// keeps moving forward and the player sees the sequence from its first frame. A predicted view
	// model is left out, since PlaySequence has already set its times.
	if (m_nAnimationParity != m_nDrawnParity && !GetPredictable())
	{
		SetCycle(0.0f);
		C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
		m_flAnimTime = pLocal ? pLocal->GetFinalPredictedTime() : currentTime;
	}
	// The base class runs first because the cycle it leaves is replaced by the one computed below.
	const bool bResult = BaseClass::Interpolate(currentTime);
	// The start time can lie ahead of currentTime, for instance when it was taken from the
	// predicted time; the sequence then waits at cycle 0 instead of running backwards.
	const float elapsed = std::max(currentTime - m_flAnimTime, 0.0f);
	float cycle = GetSequenceCycleRate(GetSequence()) * elapsed;
	// At 0.5 cycles a second, 3 seconds give 1.5: a looping sequence continues at 0.5, while one
	// that does not loop holds its last pose at 0.999. A cycle of 1 is avoided there.
	if (cycle >= 1.0f)
	{
		const bool bLoops = (GetSequenceFlags(GetStudioHeader(), GetSequence()) & STUDIO_LOOPING) != 0;
		cycle = bLoops ? cycle - std::floor(cycle) : VIEWMODEL_LAST_CYCLE;
	}
	SetCycle(cycle);
	return bResult;
}

int C_BaseViewModel::DrawModel(int flags)
{
	const int drawn = BaseClass::DrawModel(flags);
	// Other render passes must not mark the parity, or a restart would count as shown before the
	// player had seen it. The weapon that is told is the local player's active one, not the one in
	// m_hWeapon.
	if (flags & VIEWMODEL_DRAW_NORMAL)
	{
		m_nDrawnParity = m_nAnimationParity;
		if (C_BaseCombatWeapon *pWeapon = GetLocalPlayerActiveWeapon())
			pWeapon->ViewModelDrawn(this);
	}
	return drawn;
}
