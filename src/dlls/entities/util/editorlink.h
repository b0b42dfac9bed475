// The level editor's link to the running game. The editor has no Linux
// counterpart: every call reports failure and changes nothing.
#pragma once

class CBaseEntity;

// Records the entity's spawn position for the editor; false here.
bool EditorLink_RecordSpawnPosition(CBaseEntity *pEntity);
