/*
 * Holds the state of an overlay sequence and networks it to the clients: names, times, start time,
 * chosen slot and whether it is active. The server does not step through the overlays itself; the
 * inputs only change these fields. Starting one sequence switches off each other active one in the
 * level, and all three inputs first check that the overlay they need has a name.
 */
#include "dlls/effects/screen/envscreenoverlay.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>
#include <cstdlib>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(env_screenoverlay, CEnvScreenOverlay);

// The keys count from 1 and the arrays from 0, so "OverlayName1" and "OverlayTime1" fill slot 0.
DATADESC_BEGIN(CEnvScreenOverlay)
	DATADESC_KEY(m_iszOverlayNames[0], FIELD_STRING, "OverlayName1"),
	DATADESC_KEY(m_iszOverlayNames[1], FIELD_STRING, "OverlayName2"),
	DATADESC_KEY(m_iszOverlayNames[2], FIELD_STRING, "OverlayName3"),
	DATADESC_KEY(m_iszOverlayNames[3], FIELD_STRING, "OverlayName4"),
	DATADESC_KEY(m_iszOverlayNames[4], FIELD_STRING, "OverlayName5"),
	DATADESC_KEY(m_iszOverlayNames[5], FIELD_STRING, "OverlayName6"),
	DATADESC_KEY(m_iszOverlayNames[6], FIELD_STRING, "OverlayName7"),
	DATADESC_KEY(m_iszOverlayNames[7], FIELD_STRING, "OverlayName8"),
	DATADESC_KEY(m_iszOverlayNames[8], FIELD_STRING, "OverlayName9"),
	DATADESC_KEY(m_iszOverlayNames[9], FIELD_STRING, "OverlayName10"),
	DATADESC_KEY(m_flOverlayTimes[0], FIELD_FLOAT, "OverlayTime1"),
	DATADESC_KEY(m_flOverlayTimes[1], FIELD_FLOAT, "OverlayTime2"),
	DATADESC_KEY(m_flOverlayTimes[2], FIELD_FLOAT, "OverlayTime3"),
	DATADESC_KEY(m_flOverlayTimes[3], FIELD_FLOAT, "OverlayTime4"),
	DATADESC_KEY(m_flOverlayTimes[4], FIELD_FLOAT, "OverlayTime5"),
	DATADESC_KEY(m_flOverlayTimes[5], FIELD_FLOAT, "OverlayTime6"),
	DATADESC_KEY(m_flOverlayTimes[6], FIELD_FLOAT, "OverlayTime7"),
	DATADESC_KEY(m_flOverlayTimes[7], FIELD_FLOAT, "OverlayTime8"),
	DATADESC_KEY(m_flOverlayTimes[8], FIELD_FLOAT, "OverlayTime9"),
	DATADESC_KEY(m_flOverlayTimes[9], FIELD_FLOAT, "OverlayTime10"),
	DATADESC_MEMBER(m_flStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_iDesiredOverlay, FIELD_INTEGER),
	DATADESC_MEMBER(m_bIsActive, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartOverlays", InputStartOverlays),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopOverlays", InputStopOverlays),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SwitchOverlay", InputSwitchOverlay),
DATADESC_END(CEnvScreenOverlay)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EnvScreenOverlay)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropPooledString("m_iszOverlayNames", offsetof(CEnvScreenOverlay, m_iszOverlayNames)),
	MakeSendPropArray(CEnvScreenOverlay::MAX_SCREEN_OVERLAYS, sizeof(string_t), "m_iszOverlayNames"),
	MakeSendPropFloat("m_flOverlayTimes", offsetof(CEnvScreenOverlay, m_flOverlayTimes), sizeof(float), 11,
					  SENDFLAG_ROUNDDOWN, -1.0f, 63.0f),
	MakeSendPropArray(CEnvScreenOverlay::MAX_SCREEN_OVERLAYS, sizeof(float), "m_flOverlayTimes"),
	SendPropFloatNoScale("m_flStartTime", offsetof(CEnvScreenOverlay, m_flStartTime), sizeof(float)),
	MakeSendPropInt("m_iDesiredOverlay", offsetof(CEnvScreenOverlay, m_iDesiredOverlay), sizeof(int), 5),
	SendPropBool("m_bIsActive", offsetof(CEnvScreenOverlay, m_bIsActive), sizeof(bool)),
SEND_TABLE_END(DT_EnvScreenOverlay);

// The suppression covers the send table because offsetof is applied to a class with virtual
// functions. In that table the overlay times get 11 bits over -1 to 63, steps of about 0.03, so a
// time beyond 63 cannot be carried. The chosen slot gets 5 bits, enough for 0 to 9; a larger
// MAX_SCREEN_OVERLAYS must still fit.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEnvScreenOverlay, DT_EnvScreenOverlay)

int CEnvScreenOverlay::UpdateTransmitState()
{
	// The overlay covers the screen wherever the player stands, so the state is not tied to the
	// entity's place.
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

bool CEnvScreenOverlay::HasOverlay(int index) const
{
	// The range is tested before the array is read, so callers may pass -1 for a slot that does
	// not exist.
	if (index >= 0 && index < MAX_SCREEN_OVERLAYS && m_iszOverlayNames[index] != STRING_NONE)
		return true;
	Warning("env_screenoverlay %s has no overlays to display.\n", STRING(GetEntityName()));
	return false;
}

void CEnvScreenOverlay::SetActive(bool bActive)
{
	// Goes through SetNetworked, not a plain assignment, because m_bIsActive is part of the send
	// table.
	SetNetworked(m_bIsActive, bActive);
}

void CEnvScreenOverlay::InputStartOverlays(inputparams_t &)
{
	// Slot 0 stands for the whole sequence: with its name empty nothing starts, even if later
	// slots are filled.
	if (!HasOverlay(0))
		return;
	SetNetworked(m_flStartTime, CurrentTime());
	SetActive(true);
	// Each search continues from the entity found before. Sequences already inactive are left
	// alone, which spares them a networked write.
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "env_screenoverlay"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "env_screenoverlay"))
	{
		auto *pOther = dynamic_cast<CEnvScreenOverlay *>(pEntity);
		if (pOther && pOther != this && pOther->m_bIsActive)
			pOther->SetActive(false);
	}
}

void CEnvScreenOverlay::InputStopOverlays(inputparams_t &)
{
	if (!HasOverlay(0))
		return;
	// The chosen slot is not reset, so a later start still carries it.
	SetNetworked(m_flStartTime, -1.0f);
	SetActive(false);
}

void CEnvScreenOverlay::InputSwitchOverlay(inputparams_t &params)
{
	// Widening to 64 bits before subtracting keeps the smallest int from overflowing. Inputs 1 and
	// 10 give slots 0 and 9, input -3 gives 4, and 11 gives 10, which becomes -1 and is refused.
	const long long index = std::llabs(static_cast<long long>(params.value.Int()) - 1);
	const int slot = index < MAX_SCREEN_OVERLAYS ? static_cast<int>(index) : -1;
	if (!HasOverlay(slot))
		return;
	// Switching renews the start time but does not activate the sequence; an idle one stays idle.
	SetNetworked(m_iDesiredOverlay, slot);
	SetNetworked(m_flStartTime, CurrentTime());
}
