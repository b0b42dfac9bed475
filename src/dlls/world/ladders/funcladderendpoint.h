// CFuncLadderEndPoint ("func_ladderendpoint"): one end of a ladder given as two
// point entities; at level start the pair becomes a func_useableladder and
// both ends go away.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CFuncLadderEndPoint : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncLadderEndPoint, CBaseEntity);

	void Activate() override;

private:
	// The partner named by "target", when it is an endpoint.
	CFuncLadderEndPoint *FindPartner();
	void BuildLadder(CFuncLadderEndPoint *pOther);
};
