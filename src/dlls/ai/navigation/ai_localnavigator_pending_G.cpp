/*
 * Defines the steering reset as a no-op: calling it changes no state.
 */
#include "dlls/ai/navigation/ai_localnavigator.h"

void CAI_LocalNavigator::ResetSteering() {}
