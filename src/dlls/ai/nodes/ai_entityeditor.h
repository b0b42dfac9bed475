// Moving placed entities in the level editor from the running game: where each
// editable entity stood in the map source, remembered as the level spawns it,
// and the editor commands that move and turn it there to where it stands now.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

class CBaseEntity;

class CAI_EntityEditor
{
public:
	// Entities with this object capability may have their position edited.
	static constexpr int FCAP_EDITOR_POSITION = 0x40000000;
	static constexpr int MAX_REMEMBERED = 4096;

	// Remembers an editable entity's position, angles and class name under its
	// entity index.
	void RememberEntityPosition(CBaseEntity *pEntity);
	// Prints the entity's position; in edit mode, for an editable entity, sends
	// the editor its angles (a turn for brush entities) and its origin, and boxes
	// it green when the editor took both, else red.
	void UpdateEntityInEditor(CBaseEntity *pEntity);

private:
	struct RememberedEntity_t
	{
		// The entity remembered: its index may go to another entity later,
		// whose update must not move this one in the map source.
		EHANDLE m_hEntity;
		Vector m_vecOrigin;
		QAngle m_angAngles;
		std::string m_ClassName;
	};
	// Sends the angles and the origin; true when the editor took them.
	bool SendToEditor(CBaseEntity *pEntity, const RememberedEntity_t &remembered) const;

	// Made on first use, one entry per entity index; an empty handle: none.
	std::vector<RememberedEntity_t> m_Remembered;
};

// The server's entity editor.
CAI_EntityEditor &EntityEditor();
