// C_BoneFollower: the client's mirror of a physics body that follows a bone of
// an animated entity (network class "CBoneFollower"): which model's collision
// data it stands for and which solid of that data.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_BoneFollower : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_BoneFollower, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_BoneFollower"; }
	static RecvPropTable *GetRecvTable();

	int m_modelIndex = 0;
	int m_solidIndex = 0;
};
