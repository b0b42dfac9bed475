// CFuncAreaPortalBase: an opening between two visibility areas of a level. The
// engine keeps an open flag per portal number; for each client whose visibility
// the server sets up, every portal entity, in the order they were made, decides
// from the viewer's eye whether it is open. The base closes a portal the viewer
// stands well behind; the portal kinds add their own rules.
#pragma once

#include "dlls/entities/base/baseentity.h"

#include <list>

class CFuncAreaPortalBase : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncAreaPortalBase, CBaseEntity);
	DATADESC_DECLARE();

	CFuncAreaPortalBase();
	~CFuncAreaPortalBase() override;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	int ObjectCaps() override;
	// Sets the engine's flag for the viewer and returns it (true: the viewer
	// may see through). A portal without a number changes nothing and is closed.
	virtual bool UpdatePortalForViewer(const Vector &vecOrigin, float flDistanceFactor);

	int m_portalNumber = -1;

private:
	std::list<CFuncAreaPortalBase *>::iterator m_ListEntry;
};

// Every portal entity, oldest first.
const std::list<CFuncAreaPortalBase *> &AreaPortalList();
// Grows whenever a portal is made, removed or given a key (its target among
// them): whoever keeps portals found by their target looks again when it moved.
int AreaPortalListGeneration();
// Some entity's target was set from outside its keys: the portals may have changed.
void NoteAreaPortalTargetsChanged();
// Each portal brings its engine flag up to date for a viewer at the origin.
void UpdateAreaPortalsForViewer(const Vector &vecOrigin, float flDistanceFactor);
