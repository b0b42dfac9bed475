/*
 * Sends clients a message describing an electric arc, repeatedly at random intervals while m_bOn
 * is set, or once on demand. Activate() starts a loop in which ShootArcThink() sends an arc and
 * ScheduleNextArc() picks the next time or parks the think. The on and off inputs change the flag
 * and reschedule, while the spark input sends without touching the loop. Beam count, thickness and
 * lifetime are drawn anew for each message.
 */
#include "dlls/effects/tesla.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/messagewriters.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/random.h"

#include <cstddef>
#include <cstdint>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(point_tesla, CTesla);

// In the paired arrays element 0 is the lower bound and element 1 the upper, the order in which
// the random calls take them.
DATADESC_BEGIN(CTesla)
	DATADESC_KEY(m_SourceEntityName, FIELD_STRING, "m_SourceEntityName"),
	DATADESC_KEY(m_SoundName, FIELD_STRING, "m_SoundName"),
	DATADESC_KEY(m_iszSpriteName, FIELD_STRING, "texture"),
	DATADESC_KEY(m_Color, FIELD_COLOR32, "m_Color"),
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "m_flRadius"),
	DATADESC_KEY(m_flThickness[0], FIELD_FLOAT, "thick_min"),
	DATADESC_KEY(m_flThickness[1], FIELD_FLOAT, "thick_max"),
	DATADESC_KEY(m_flTimeVisible[0], FIELD_FLOAT, "lifetime_min"),
	DATADESC_KEY(m_flTimeVisible[1], FIELD_FLOAT, "lifetime_max"),
	DATADESC_KEY(m_flArcInterval[0], FIELD_FLOAT, "interval_min"),
	DATADESC_KEY(m_flArcInterval[1], FIELD_FLOAT, "interval_max"),
	DATADESC_KEY(m_NumBeams[0], FIELD_INTEGER, "beamcount_min"),
	DATADESC_KEY(m_NumBeams[1], FIELD_INTEGER, "beamcount_max"),
	DATADESC_KEY(m_bOn, FIELD_BOOLEAN, "m_bOn"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DoSpark", InputDoSpark),
	DATADESC_THINK(ShootArcThink),
DATADESC_END(CTesla)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Tesla)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropPooledString("m_SoundName", offsetof(CTesla, m_SoundName)),
	SendPropPooledString("m_iszSpriteName", offsetof(CTesla, m_iszSpriteName)),
SEND_TABLE_END(DT_Tesla);

// Ends the warning exemption that offsetof needs on a class that is not standard-layout, so it
// covers the send table alone.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CTesla, DT_Tesla)

CTesla::CTesla()
{
	// The flag goes in first, so that the transmit state is updated with it already set.
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

void CTesla::Spawn()
{
	// Has to come before Precache(), which loads the sprite name without testing it for text; the
	// sound is optional and is tested there.
	if (!HasText(m_iszSpriteName))
		m_iszSpriteName = AllocPooledString(DEFAULT_SPRITE);
	Precache();
	BaseClass::Spawn();
}

void CTesla::Precache()
{
	PrecacheModel(STRING(m_iszSpriteName));
	if (HasText(m_SoundName))
		PrecacheScriptSound(STRING(m_SoundName));
}

void CTesla::Activate()
{
	BaseClass::Activate();
	SetThink(&CTesla::ShootArcThink);
	ScheduleNextArc();
}

// At time 10 with an interval of 0.5 to 2, the next arc falls between 10.5 and 12. Depends on
// m_bOn, so callers set the flag first.
void CTesla::ScheduleNextArc()
{
	if (m_bOn)
		SetNextThink(CurrentTime() + RandomFloat(m_flArcInterval[0], m_flArcInterval[1]));
	else
		SetNextThink(NEVER_THINK_TIME);
}

void CTesla::ShootArcThink()
{
	SendArcMessage();
	ScheduleNextArc();
}

// Looks the name up again for each message, so a source that appears or vanishes later is
// followed. Falls back to this entity and therefore never returns null.
CBaseEntity *CTesla::SourceEntity()
{
	if (!HasText(m_SourceEntityName))
		return this;
	CBaseEntity *pSource = gEntList.FindEntityByName(nullptr, STRING(m_SourceEntityName));
	return pSource ? pSource : this;
}

// The order and width of these writes form the message layout, so the receiving side must read
// them the same way. Position and index come from the source entity, although the message is begun
// for this one.
void CTesla::SendArcMessage()
{
	CBaseEntity *pSource = SourceEntity();
	MessageBegin(this, false);
	WriteVec3Coord(pSource->GetAbsOrigin());
	WRITE_SHORT(pSource->entindex());
	WriteFloat(m_flRadius);
	// Each byte as the character of the same bits, so components above 127 keep their top bit.
	WRITE_CHAR(static_cast<int8_t>(m_Color.r));
	// A component of 200 is written as -56, which has the same eight bits.
	WRITE_CHAR(static_cast<int8_t>(m_Color.g));
	WRITE_CHAR(static_cast<int8_t>(m_Color.b));
	WRITE_CHAR(static_cast<int8_t>(m_Color.a));
	// The count travels in one signed byte, so values from 0 to 127 arrive unchanged.
	WRITE_CHAR(static_cast<int8_t>(RandomInt(m_NumBeams[0], m_NumBeams[1])));
	WriteFloat(RandomFloat(m_flThickness[0], m_flThickness[1]));
	WriteFloat(RandomFloat(m_flTimeVisible[0], m_flTimeVisible[1]));
	MessageEnd();
}

// The first arc comes after a random interval, not at once. Repeating the input while already on
// draws a fresh delay from the present time.
void CTesla::InputTurnOn(inputparams_t &)
{
	m_bOn = true;
	ScheduleNextArc();
}

void CTesla::InputTurnOff(inputparams_t &)
{
	m_bOn = false;
	ScheduleNextArc();
}

// Works while the entity is off too, and leaves the time of the next scheduled arc as it was.
void CTesla::InputDoSpark(inputparams_t &)
{
	SendArcMessage();
}
