#include "dlls/entities/util/editorlink.h"

bool EditorLink_RecordSpawnPosition(CBaseEntity *)
{
	return false;
}
