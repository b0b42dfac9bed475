#include "dlls/ai/navigation/ai_localnavigator.h"

// This form of the local navigator steers round nothing and so remembers
// nothing to forget.
void CAI_LocalNavigator::ResetSteering() {}
