/*
 * Builds the console shared by the node editor tests, where each editor command is passed on to
 * its ConCommand's Dispatch and "disconnect" only raises a counter.
 */
#include "nodeeditorfixture.h"

#include "ostrum1/convar/convar.h"

extern ConCommand bz_create;
extern ConCommand bz_destroy;
extern ConCommand bz_destroy_undo;
extern ConCommand bz_air_node_edit;
extern ConCommand bz_air_edit_further;
extern ConCommand bz_air_edit_nearer;
extern ConCommand bz_link_edit;
extern ConCommand bz_update_entity;

CHostConsole &NodeEditorTest::Console()
{
	static CHostConsole s_Console;
	// Initializing this static runs the registration on the first call only, so later tests reuse
	// the console without registering the commands again.
	static const bool s_bRegistered = [] {
		for (ConCommand *pCommand : {&bz_create, &bz_destroy, &bz_destroy_undo, &bz_air_node_edit, &bz_air_edit_further,
									 &bz_air_edit_nearer, &bz_link_edit, &bz_update_entity})
			s_Console.RegisterCommand(pCommand->GetName(), "", [pCommand](const CCommandArgs &) { pCommand->Dispatch(); });
		s_Console.RegisterCommand("disconnect", "", [](const CCommandArgs &) { ++s_nDisconnects; });
		return true;
	}();
	(void)s_bRegistered;
	return s_Console;
}
