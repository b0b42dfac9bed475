// CPlatTrigger ("plat_trigger"): the invisible volume over a plat's whole
// travel that calls the plat up when a living player steps in and holds it at
// the top while the player stays. Its plat makes it again; it is never saved.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CFuncPlat;

class CPlatTrigger : public CBaseEntity
{
public:
	CLASS_ALIASES(CPlatTrigger, CBaseEntity);

	// A plat wider than this on an axis gets the plat's own extent there.
	static constexpr float NARROW_PLAT_WIDTH = 50.0f;

	// Makes the volume for the plat, which stands at its top position.
	static CPlatTrigger *Create(CFuncPlat *pPlat);

	int ObjectCaps() override;
	void Touch(CBaseEntity *pOther) override;

	CHandle<CFuncPlat> m_hPlatform;
};
