// The restore of a saved game's entities: the restoring flag, and the entities
// restored so far, which get their restore hook once every entity is back. The
// level start of a loaded game begins it; the first client entering the game
// ends it. Also the repair of restored text members.
#pragma once

#include <cstddef>

class CBaseEntity;

// Ends a fixed-size text member with a terminator after its entity's restore:
// saves keep such arrays byte for byte, so a broken or crafted save can fill one
// to the end and leave it without the terminator every reader of it expects.
template <std::size_t N> void TerminateRestoredText(char (&text)[N])
{
	text[N - 1] = '\0';
}

// Sets the restoring flag and forgets earlier restored entities. A restore still
// running is reported and its deleted entities freed first.
void BeginRestoreEntities();
// Keeps a restored entity for its restore hook; null is ignored.
void AddRestoredEntity(CBaseEntity *pEntity);
// Unless restoring, nothing. Runs the restore hooks of the kept entities that
// still exist and are not dormant, last kept first, then the game systems'
// restore hooks; clears the restoring flag, frees the deleted entities and
// activates the server's level.
void EndRestoreEntities();
// True between the two.
bool IsRestoringEntities();
