#include "cl_dll/clientframework/player/localplayer.h"

C_BaseEntity *GetLocalPlayerEntity()
{
	return nullptr;
}
