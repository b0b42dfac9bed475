/*
 * Feeds the client what it needs to draw a plasma fire. The constructor loads the two sprites and
 * keeps their model indices, and DT_Plasma sends these with the scale, scale time and flags. The
 * indices are not in the data description, so they come from the constructor and never from a
 * save.
 */
#include "dlls/effects/plasma.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(_plasma, CPlasma);

DATADESC_BEGIN(CPlasma)
	DATADESC_MEMBER(m_flScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_flScaleTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_nFlags, FIELD_INTEGER),
DATADESC_END(CPlasma)

extern SendPropTable DT_BaseEntity;

// offsetof on a class with bases and virtual functions makes GCC warn, hence the push and pop. The
// flags go out as 8 unsigned bits, so a flag above 0x80 would not reach the client;
// FIREFLAG_PLASMA_OF_FIRE, 0x2, fits.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Plasma)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropFloat("m_flScale", offsetof(CPlasma, m_flScale), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flScaleTime", offsetof(CPlasma, m_flScaleTime), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nFlags", offsetof(CPlasma, m_nFlags), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nPlasmaModelIndex", offsetof(CPlasma, m_nPlasmaModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_nPlasmaModelIndex2", offsetof(CPlasma, m_nPlasmaModelIndex2), sizeof(int), 11),
	MakeSendPropInt("m_nGlowModelIndex", offsetof(CPlasma, m_nGlowModelIndex), sizeof(int), 11),
SEND_TABLE_END(DT_Plasma);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPlasma, DT_Plasma)

CPlasma::CPlasma()
{
	// Without a model of its own it would never be sent, and a plasma fire would not show.
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	m_nPlasmaModelIndex = PrecacheModel(PLASMA_SPRITE);
	// Both plasma indices name the same sprite.
	m_nPlasmaModelIndex2 = m_nPlasmaModelIndex;
	m_nGlowModelIndex = PrecacheModel(GLOW_SPRITE);
}

// Loads the same two sprites as the constructor but leaves the stored indices alone.
void CPlasma::Precache()
{
	PrecacheModel(PLASMA_SPRITE);
	PrecacheModel(GLOW_SPRITE);
}
