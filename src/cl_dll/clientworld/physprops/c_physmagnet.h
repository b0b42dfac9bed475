// C_PhysMagnet: the client's mirror of a physics magnet (network class
// "CPhysMagnet"), whose shadow always falls straight down.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"

class C_PhysMagnet : public C_BaseAnimating
{
public:
	CLASS_ALIASES(C_PhysMagnet, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_PhysMagnet"; }
	bool GetShadowCastDirection(Vector *pDirection, ShadowType_t shadowType) const override;
};
