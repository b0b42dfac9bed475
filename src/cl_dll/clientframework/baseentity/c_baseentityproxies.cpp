/*
 * Turns decoded network values into entity state. RecvProxy_Time writes its result through pOut,
 * while the other proxies ignore pOut and work on the entity behind pObject, so effect bits and
 * velocity pass through the entity's setters instead of being stored raw.
 */
#include "cl_dll/clientframework/baseentity/c_baseentityproxies.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clienttickinterval.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "interfaces/recvtable.h"

namespace
{
// The server's tick base is its tick count rounded down to a multiple of this.
constexpr int kTickBaseStep = 100;

C_BaseEntity *EntityOf(void *pObject)
{
	return static_cast<C_BaseEntity *>(pObject);
}
} // namespace

float TimeFromNetworkTickByte(int tickByte, int currentTick)
{
	// Example: at tick 1234 a byte of 250 gives 1200 + 250 = 1450, above 1234 + 127, so one step
	// of 256 takes it down to 1194.
	int tick = (tickByte & 0xFF) + (currentTick / kTickBaseStep) * kTickBaseStep;
	while (tick < currentTick - 127)
		tick += 256;
	while (tick > currentTick + 127)
		tick -= 256;
	return static_cast<float>(tick) * CLIENT_TICK_INTERVAL;
}

void RecvProxy_Time(const RecvValue *pValue, void *, void *pOut)
{
	// Without a frame state the byte is read around tick 0, where bytes above 127 become negative
	// times.
	int currentTick = g_pFrameState ? g_pFrameState->m_nTickCount : 0;
	*static_cast<float *>(pOut) = TimeFromNetworkTickByte(pValue->m_nInt, currentTick);
}

void RecvProxy_Effects(const RecvValue *pValue, void *pObject, void *)
{
	EntityOf(pObject)->SetEffects(pValue->m_nInt);
}

void RecvProxy_MoveType(const RecvValue *pValue, void *pObject, void *)
{
	if (!IsReceivedEnumValue(pValue, MOVETYPE_CUSTOM + 1))
		return;
	C_BaseEntity *pEntity = EntityOf(pObject);
	pEntity->m_MoveType = pValue->m_nInt;
	// A move type that arrives resets the collide mode, so a mode stored before this call is lost.
	pEntity->m_MoveCollide = MOVECOLLIDE_STANDARD;
}

void RecvProxy_MoveCollide(const RecvValue *pValue, void *pObject, void *)
{
	if (IsReceivedEnumValue(pValue, MOVECOLLIDE_SLIDE + 1))
		EntityOf(pObject)->m_MoveCollide = pValue->m_nInt;
}

void RecvProxy_LocalVelocity(const RecvValue *pValue, void *pObject, void *)
{
	EntityOf(pObject)->SetLocalVelocity(Vector(pValue->m_vecVector[0], pValue->m_vecVector[1], pValue->m_vecVector[2]));
}
