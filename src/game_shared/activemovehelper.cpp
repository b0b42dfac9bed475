// The library's current move helper, which the shared movement calls back
// through; each library's helper names itself here when it is made.
#include "game_shared/movement/imovehelper.h"

IMoveHelper *g_pActiveMoveHelper = nullptr;
