// C_WaterLODControl: the client's mirror of a level's water detail control
// (network class "CWaterLODControl"): after every update it hands its two
// distances to the view renderer, which draws water cheaply beyond them. It
// is never drawn.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_WaterLODControl : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_WaterLODControl, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_WaterLODControl"; }
	bool ShouldDraw() override { return false; }
	void OnDataChanged(DataUpdateType_t updateType) override;

	float m_flCheapWaterStartDistance = 0.0f;
	float m_flCheapWaterEndDistance = 0.0f;
};
