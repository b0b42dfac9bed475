/*
 * Passes the Save input on to the engine as an optional new unit followed by a console command.
 */
#include "dlls/world/logic/logicautosave.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

ENTITY_FACTORY(logic_autosave, CLogicAutosave);

DATADESC_BEGIN(CLogicAutosave)
	DATADESC_KEY(m_bForceNewLevelUnit, FIELD_BOOLEAN, "NewLevelUnit"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Save", InputSave),
DATADESC_END(CLogicAutosave)

void CLogicAutosave::InputSave(inputparams_t &)
{
	// Comes before the command, so the save is requested with the new unit already started.
	if (m_bForceNewLevelUnit)
		g_pEngineServer->StartNewUnit();
	g_pEngineServer->ServerCommand("autosave\n");
}
