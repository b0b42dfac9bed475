// C_FuncOccluder: the client's mirror of "func_occluder" (network class
// "CFuncOccluder"). It draws nothing; after every update it tells the engine
// whether the level's occluder of its index hides what lies behind it.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_FuncOccluder : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_FuncOccluder, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_FuncOccluder"; }
	bool ShouldDraw() override { return false; }
	int DrawModel(int) override { return 0; }
	void OnDataChanged(DataUpdateType_t updateType) override;

	int m_nOccluderIndex = 0;
	bool m_bActive = false;
};
