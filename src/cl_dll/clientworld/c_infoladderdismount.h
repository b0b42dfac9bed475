// C_InfoLadderDismount: the client's mirror of a ladder's dismount point
// ("info_ladder_dismount", network class "CInfoLadderDismount"). It carries
// nothing beyond the entity's own place.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_InfoLadderDismount : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_InfoLadderDismount, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_InfoLadderDismount"; }
};
