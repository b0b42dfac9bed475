/*
 * Turns discharge messages from the server into tesla bursts. ReceiveMessage decodes a message,
 * drops it if it is damaged, plays the sound at once and queues the discharge; ClientThink later
 * builds the bursts and empties the queue. The two share m_QueuedCommands, and thinking runs just
 * while there is something to play.
 */
#include "cl_dll/clienteffects/entities/c_tesla.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <cmath>
#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_Tesla, DT_BaseEntity)
	MakeRecvPropString("m_SoundName", static_cast<int>(offsetof(C_Tesla, m_SoundName)), C_Tesla::SOUND_NAME_SIZE),
	MakeRecvPropString("m_iszSpriteName", static_cast<int>(offsetof(C_Tesla, m_iszSpriteName)),
					   C_Tesla::SPRITE_NAME_SIZE),
RECEIVE_TABLE_END(DT_Tesla);

CLIENT_NETCLASS_REGISTER(C_Tesla, DT_Tesla, CTesla)

void C_Tesla::ReceiveMessage(int, CBitReader &msg)
{
	CTeslaInfo discharge;
	// The reads follow the order of the fields in the message, so none can be moved or left out.
	msg.ReadVectorCoord(discharge.m_vPos);
	discharge.m_vAngles.Init();
	discharge.m_nEntIndex = static_cast<int>(msg.ReadUInt16());
	discharge.m_flRadius = msg.ReadFloat();
	const auto red = static_cast<float>(msg.ReadUInt8());
	const auto green = static_cast<float>(msg.ReadUInt8());
	const auto blue = static_cast<float>(msg.ReadUInt8());
	discharge.m_vColor = Vector(red / 255.0f, green / 255.0f, blue / 255.0f);
	// This byte is not used, but it must be read for the beam count and the floats after it to
	// line up.
	msg.ReadUInt8();
	discharge.m_nBeams = static_cast<int>(msg.ReadUInt8());
	discharge.m_flBeamWidth = msg.ReadFloat();
	discharge.m_flTimeVisible = msg.ReadFloat();
	discharge.m_pszSpriteName = m_iszSpriteName;
	// Checked once after the last read and before anything is played or queued, so a short message
	// or a NaN or infinite size or time leaves no trace but the warning.
	if (msg.IsOverflowed() || !std::isfinite(discharge.m_flRadius) || !std::isfinite(discharge.m_flBeamWidth) ||
		!std::isfinite(discharge.m_flTimeVisible))
	{
		DevWarning("C_Tesla: a discharge message that does not read whole was dropped\n");
		return;
	}

	// A tesla given no sound (the server precaches none) discharges silently.
	if (m_SoundName[0] != '\0')
		EmitSound(m_SoundName);
	m_QueuedCommands.AddToTail(discharge);
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

void C_Tesla::ClientThink()
{
	for (auto i = m_QueuedCommands.Head(); i != m_QueuedCommands.InvalidIndex(); i = m_QueuedCommands.Next(i))
		FX_BuildTesla(m_QueuedCommands.Element(i));
	m_QueuedCommands.RemoveAll();
	// The queue is empty by now; the next message asks for thinking again.
	SetNextClientThink(CLIENT_THINK_REMOVE);
}
