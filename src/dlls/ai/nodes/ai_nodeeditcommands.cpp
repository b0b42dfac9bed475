// The node editor's console commands. Each acts for the player whose client gave
// it, and only while the engine runs the level for the level editor.
#include "dlls/ai/nodes/ai_entityeditor.h"
#include "dlls/ai/nodes/ai_nodeeditor.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"

namespace
{
constexpr float UPDATE_ENTITY_REACH = 16384.0f;
// What the entity update's sight line stops at: solid shapes, characters,
// debris and hitboxes.
constexpr unsigned int MASK_UPDATE_ENTITY = 0x600400B;

// Null outside edit mode, which is how each command below does nothing in a normal game.
CBasePlayer *EditingPlayer()
{
	return NodeEditor().InEditMode() ? UTIL_GetCommandClient() : nullptr;
}

void CC_Create()
{
	// No test is needed here or in CC_Destroy, because the editor itself ignores a null player.
	NodeEditor().Create(EditingPlayer());
}

void CC_Destroy()
{
	NodeEditor().Destroy(EditingPlayer());
}

void CC_DestroyUndo()
{
	// The undo takes no player, so a command without an editing player has to be stopped here.
	if (EditingPlayer())
		NodeEditor().UndoDestroy();
}

void CC_AirNodeEdit()
{
	if (EditingPlayer())
		NodeEditor().ToggleAirNodeMode();
}

void CC_AirEditFurther()
{
	// The editor drops the step unless air node mode is on; the nearer command sends the same step
	// negated.
	if (EditingPlayer())
		NodeEditor().MoveAirNodePlacement(CAI_NodeEditor::AIR_NODE_DISTANCE_STEP);
}

void CC_AirEditNearer()
{
	if (EditingPlayer())
		NodeEditor().MoveAirNodePlacement(-CAI_NodeEditor::AIR_NODE_DISTANCE_STEP);
}

void CC_LinkEdit()
{
	if (EditingPlayer())
		NodeEditor().ToggleLinkEditMode();
}

// The entity the player's view line hits, not the world.
CBaseEntity *EntityInView(CBasePlayer *pPlayer)
{
	Vector eye, forward;
	pPlayer->EyePositionAndVectors(&eye, &forward, nullptr, nullptr);
	traceresult_t trace;
	UTIL_TraceLine(eye, eye + forward * UPDATE_ENTITY_REACH, MASK_UPDATE_ENTITY, pPlayer, 0, &trace);
	// A trace that begins inside something solid counts as a hit too, whatever its fraction says.
	const bool bHit = trace.m_flFraction < 1.0f || trace.m_bStartSolid;
	if (!bHit || !trace.m_pEntity || trace.m_pEntity->entindex() == 0)
		return nullptr;
	return trace.m_pEntity;
}

// With a name, updates each entity that bears it; without one, only the entity the player looks
// at.
void CC_UpdateEntity()
{
	CBasePlayer *pPlayer = EditingPlayer();
	if (!pPlayer)
		return;
	// Argument 0 is the command itself, so a count above 1 means a name was given.
	if (g_pEngineServer->CommandArgCount() > 1)
	{
		const char *pszName = g_pEngineServer->CommandArg(1);
		// A null start searches from the head of the list, and each further search goes on from
		// the entity just updated. That entity must therefore still be in the list when the update
		// returns.
		for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszName); pEntity;
			 pEntity = gEntList.FindEntityByName(pEntity, pszName))
			EntityEditor().UpdateEntityInEditor(pEntity);
		return;
	}
	// The view may hit nothing or only the world; the null then goes to the entity editor as it
	// is.
	EntityEditor().UpdateEntityInEditor(EntityInView(pPlayer));
}
} // namespace

// These objects register their commands when they are constructed, as the library loads, so
// nothing else in the code has to call them.
ConCommand bz_create("bz_create", CC_Create,
					 "When in BZ edit mode, creates a node where the player is looking if a node is allowed at that "
					 "location for the currently selected hull size (see ai_next_hull)",
					 FCVAR_CHEAT);
ConCommand bz_destroy("bz_destroy", CC_Destroy,
					  "When in BZ edit mode, destroys the node that the player is nearest to looking at.  (The node "
					  "will be highlighted by a red box).",
					  FCVAR_CHEAT);
ConCommand bz_destroy_undo("bz_destroy_undo", CC_DestroyUndo, "When in BZ edit mode restores the last deleted node",
						   FCVAR_CHEAT);
ConCommand bz_air_node_edit("bz_air_node_edit", CC_AirNodeEdit,
							"When in BZ edit mode, toggles laying down or air nodes instead of ground nodes",
							FCVAR_CHEAT);
ConCommand bz_air_edit_further("bz_air_edit_further", CC_AirEditFurther,
							   "When in BZ edit mode and editing air nodes,  moves position of air node crosshair and "
							   "placement location further away from player",
							   FCVAR_CHEAT);
ConCommand bz_air_edit_nearer("bz_air_edit_nearer", CC_AirEditNearer,
							  "When in BZ edit mode and editing air nodes,  moves position of air node crosshair and "
							  "placement location nearer to from player",
							  FCVAR_CHEAT);
// Registered without a help text. While the mode it toggles is on, bz_create and bz_destroy act on
// links instead of nodes.
ConCommand bz_link_edit("bz_link_edit", CC_LinkEdit, nullptr, FCVAR_CHEAT);
// Carries no cheat flag, unlike the commands above; the edit mode test in EditingPlayer is what
// limits it.
ConCommand bz_update_entity("bz_update_entity", CC_UpdateEntity,
							"Updates the entity's position/angles when in edit mode");
