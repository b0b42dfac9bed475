// The "Templates" save block: the template registry's records and the current
// instance number, so that copies made after a restore go on numbering.
#pragma once

#include "game_shared/saverestore/saverestoreblockhandler.h"

// The block's version; a block of another version is not read.
constexpr short TEMPLATE_SAVE_RESTORE_VERSION = 1;

ISaveRestoreBlockHandler *GetTemplateSaveRestoreBlockHandler();
