#include "dlls/ai/nodes/ai_hint.h"

// No hint entity exists yet: there is no target to fix up.
void CAI_HintSearch::FixupAllTargets()
{
}
