// No dynamic link entity is made by this build: the list stays empty.
#include "dlls/ai/nodes/ai_dynamiclink.h"

CAI_DynamicLink *CAI_DynamicLink::m_pAllDynamicLinks = nullptr;
