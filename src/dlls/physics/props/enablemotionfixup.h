// CEnableMotionFixup ("point_enable_motion_fixup"): a point parented to a stuck
// physics prop whose absolute origin and angles are where the prop goes back
// to when it is freed.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CEnableMotionFixup : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnableMotionFixup, CBaseEntity);
};
