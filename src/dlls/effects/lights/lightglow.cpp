/*
 * Fills a glow's sizes, distances and colour from map keys and describes to the network code how
 * each travels to the client. Spawn makes the entity eligible for sending, and Activate then
 * brings the two maximum distances into range and marks the state as changed. After that the Color
 * input is the one way shown here to alter the glow.
 */
#include "dlls/effects/lights/lightglow.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(env_lightglow, CLightGlow);

DATADESC_BEGIN(CLightGlow)
	DATADESC_KEY(m_nHorizontalSize, FIELD_INTEGER, "HorizontalGlowSize"),
	DATADESC_KEY(m_nVerticalSize, FIELD_INTEGER, "VerticalGlowSize"),
	DATADESC_KEY(m_nMinDist, FIELD_INTEGER, "MinDist"),
	DATADESC_KEY(m_nMaxDist, FIELD_INTEGER, "MaxDist"),
	DATADESC_KEY(m_nOuterMaxDist, FIELD_INTEGER, "OuterMaxDist"),
	DATADESC_KEY(m_flGlowProxySize, FIELD_FLOAT, "GlowProxySize"),
	DATADESC_INPUT_HANDLER(FIELD_COLOR32, "Color", InputColor),
DATADESC_END(CLightGlow)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_LightGlow)
	MakeSendPropInt("m_clrRender", offsetof(CLightGlow, m_clrRender), sizeof(Color), 32, SENDFLAG_UNSIGNED,
					NetProxy_ColorPacked),
	MakeSendPropInt("m_nHorizontalSize", offsetof(CLightGlow, m_nHorizontalSize), sizeof(int), 16,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nVerticalSize", offsetof(CLightGlow, m_nVerticalSize), sizeof(int), 16, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nMinDist", offsetof(CLightGlow, m_nMinDist), sizeof(int), 16, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nMaxDist", offsetof(CLightGlow, m_nMaxDist), sizeof(int), 16, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nOuterMaxDist", offsetof(CLightGlow, m_nOuterMaxDist), sizeof(int), 16, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_spawnflags", offsetof(CLightGlow, m_spawnflags), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_vecOrigin", offsetof(CLightGlow, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f,
					   0.0f),
	MakeSendPropAngles("m_angRotation", offsetof(CLightGlow, m_angRotation), sizeof(QAngle), 13),
	SendPropEHandle("moveparent", offsetof(CLightGlow, m_hMoveParent), SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flGlowProxySize", offsetof(CLightGlow, m_flGlowProxySize), sizeof(float), 6,
					  SENDFLAG_ROUNDUP, 0.0f, 64.0f),
SEND_TABLE_END(DT_LightGlow);

// The table takes offsetof of a class that is not standard-layout, which GCC warns about; the
// warning is silenced for the table alone and restored here.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CLightGlow, DT_LightGlow)

void CLightGlow::Spawn()
{
	// The glow sets no model, so this flag marks it as sendable without one. It goes on before the
	// transmit state is worked out, so that the result can take it into account.
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

void CLightGlow::Activate()
{
	BaseClass::Activate();
	// The field is sent as 16 unsigned bits, whose largest value is 65535. A key of 70000 does not
	// fit, so it is cut to 65535; the warning comes first to show the value as the map gave it.
	if (m_nMaxDist > MAX_GLOW_DISTANCE)
	{
		Warning("env_lightglow maxdist too large (%d should be %d).\n", m_nMaxDist, MAX_GLOW_DISTANCE);
		m_nMaxDist = MAX_GLOW_DISTANCE;
	}
	if (m_nOuterMaxDist > MAX_GLOW_DISTANCE)
	{
		Warning("env_lightglow outermaxdist too large (%d should be %d).\n", m_nOuterMaxDist, MAX_GLOW_DISTANCE);
		m_nOuterMaxDist = MAX_GLOW_DISTANCE;
	}
	// The clamps write the fields directly, so the change is reported by hand.
	NetworkStateChanged();
}

void CLightGlow::InputColor(inputparams_t &params)
{
	// Only red, green and blue are taken; the alpha of the input is dropped and the render alpha
	// stays as it was.
	const color32 colour = params.value.Color32();
	SetRenderColorRGB(colour.r, colour.g, colour.b);
}
