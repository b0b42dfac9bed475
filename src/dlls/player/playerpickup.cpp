// The player's carrying of objects. Carrying needs the player's physics shadow
// and a carry controller, which do not exist yet: a request to carry is
// refused with a developer message naming the object.
#include "dlls/player/baseplayer.h"

#include "ostrum0/dbg.h"

void CBasePlayer::PickupObject(CBaseEntity *pObject, bool)
{
	if (pObject)
		DevMsg(2, "%s cannot carry %s: the player carries nothing yet\n", GetPlayerName(), pObject->GetClassname());
}
