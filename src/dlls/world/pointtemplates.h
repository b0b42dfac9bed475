// Point templates: entities that keep the level text of other entities so they
// can be spawned again later. Each registers itself while the level is parsed
// and captures its templates once every entity exists. The "Templates" save
// block keeps the captured texts; no template entity exists yet, so it
// carries no data.
#pragma once

#include "game_shared/saverestore/saverestoreblockhandler.h"

class IPointTemplate
{
public:
	// Finds the entities the template names and keeps their level text.
	virtual void CaptureEntityTemplates() = 0;

protected:
	~IPointTemplate() = default;
};

// Adds a template to the list of those registered while the level is parsed.
void PointTemplates_Register(IPointTemplate *pTemplate);
// Lets every registered template capture its templates, then empties the list.
void PointTemplates_CaptureRegistered();

ISaveRestoreBlockHandler *GetTemplateSaveRestoreBlockHandler();
